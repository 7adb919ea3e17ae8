// What the layer's own source files share about windows; the program never includes this.
#pragma once

#include "platform/windows.h"

// Performs a message sent to a control on the control's state.
LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Tells the host that the window's state changed.
void NotifyChanged(HWND window);
