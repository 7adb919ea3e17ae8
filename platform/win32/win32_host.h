// The Win32 host: shows the layer's windows, controls, menus, prompts and timers as real Windows
// windows, and turns what a person does with them into the layer's person calls. It holds no rule
// of the program; everything it shows comes from the layer's records.
#pragma once

#include <string>
#include <vector>

namespace win32 {

// Installs the window, dialog, loop and desktop hosts and makes the program's icons.
void Install();

// The real window (HWND of <windows.h>) that shows a layer window, or nullptr; for tests, which
// look at the real controls from a source file of their own.
void* RealWindowOf(const void* layerWindow);

// The program's arguments after its own name, in UTF-8.
std::vector<std::string> ProgramArguments();

// Shows what an option such as --help answers: on the standard output the program was given, else
// on the console it was started from, else in a message box.
void ShowOptionText(const std::string& text);

}  // namespace win32
