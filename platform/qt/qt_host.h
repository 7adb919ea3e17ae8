// The Qt 6 Widgets host: shows the layer's windows, controls, menus, prompts and timers as real
// widgets, and turns what a person does with them into the layer's person calls. It holds no rule
// of the program; everything it shows comes from the layer's records.
#pragma once

#include "platform/host.h"

class QFont;
class QWidget;

namespace qt {

// Installs the window, dialog, loop and desktop hosts. Needs a live QApplication made by the caller.
void Install();

// The widget that stands for a window: a top-level window's main window, a dialog's widget, a
// control's own widget; nullptr for a window the host does not show.
QWidget* WidgetOf(HWND window);

// The font every dialog of the program is laid out in: the application's font at the dialogs'
// point size, standing in for 8-point "MS Sans Serif".
QFont DialogFont();

// Dialog base units measured from the dialog font as Windows measures them: the average width of
// the 52 letters, rounded, and the font's height, both in pixels.
struct DialogBaseUnits {
  int averageWidth;
  int height;
};
DialogBaseUnits BaseUnits();

// Dialog units to pixels: x * averageWidth / 4 across, y * height / 8 down, rounded.
int DialogXToPixels(int x);
int DialogYToPixels(int y);

}  // namespace qt
