// What the layer's own source files (and its hosts) share about windows; the program never
// includes this. Each declaration names the file that defines it.
#pragma once

#include "platform/window_classes.h"  // RECT
#include "platform/windows.h"

#include <vector>

// Performs a message sent to a control on the control's state.
LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);        // controls.cpp
LRESULT TabControlMessage(HWND tabControl, UINT message, WPARAM wParam, LPARAM lParam);  // tab_control.cpp

// Tells the host that the window's state changed, or that it was made. In windows.cpp.
void NotifyChanged(HWND window);
void NotifyCreated(HWND window);
void NotifyMenuChanged(HMENU menu);

// Makes a live record and hangs it under parent, last of its children; tells no host. In windows.cpp.
HWND NewWindow(WindowKind kind, HWND parent);

// Every live window; records are reused, so this is not creation order. In windows.cpp.
std::vector<HWND> LiveWindows();

// How many window records exist, live or waiting to be reused. In windows.cpp.
std::size_t WindowRecordCount();

// The desktop window is never destroyed, closed or reset. In window_classes.cpp.
bool IsDesktopWindow(HWND window);
// The work area the host reports (DesktopHost), or the default desktop at (0, 0). In window_classes.cpp.
RECT DesktopWorkArea();

// What goes with a window when it is destroyed, after its children: its timers, then (after the
// host has heard of it) its menu.
void KillWindowTimers(HWND window);   // message_loop.cpp
void ReleaseWindowMenu(HWND window);  // menus.cpp

// Makes room for the pixels of a window that is made to be drawn on, so that the first copy onto
// it allocates nothing. In graphics.cpp.
void ReserveWindowPixels(HWND window);

// A fresh start for a host that runs the program more than once in one process: destroys every
// window but the desktop, empties the message queue and the timers, and forgets the common-controls
// initialisation.
void DestroyAllWindows();               // windows.cpp
void ClearMessageQueue();               // message_loop.cpp
void ClearInitialisedControlClasses();  // window_classes.cpp

// Binds a menu to a top-level window as its menu bar (nothing for nullptr or a menu that is gone).
// In menus.cpp.
void AttachMenu(HWND window, HMENU menu);

// What kind of window a host is looking at, read from its record alone (a host mirrors each kind
// its own way): a top-level window, a popup dialog (the About box), a tab control.
inline bool IsTopLevelWindow(HWND window) {
  return window != nullptr && window->kind == WindowKind::Plain && window->parent == nullptr;
}
inline bool IsPopupDialog(HWND window) {
  return window != nullptr && window->kind == WindowKind::Dialog && (window->style & WS_POPUP) != 0;
}
inline bool IsTabControlWindow(HWND window) {
  return window != nullptr && window->kind == WindowKind::Control && window->control == ControlKind::TabControl;
}
