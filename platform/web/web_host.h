// The web host: shows the layer's windows, controls, menus, prompts and timers as the elements of
// a web page (platform/web/site/page.js draws them), and turns what a person does on the page into
// the layer's person calls. It holds no rule of the program; everything it shows comes from the
// layer's records.
#pragma once

namespace web {

// Installs the window, dialog, loop and desktop hosts. Needs the page's part loaded.
void Install();

// Tells the page that the program has ended with code, so that it shows the editing as over.
void ProgramEnded(int code);

}  // namespace web
