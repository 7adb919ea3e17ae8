// What the layer's own source files (and its hosts) share about windows; the program never
// includes this.
#pragma once

#include "platform/windows.h"

#include <vector>

// Performs a message sent to a control on the control's state.
LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlMessage(HWND tabControl, UINT message, WPARAM wParam, LPARAM lParam);

// Tells the host that the window's state changed, or that it was made.
void NotifyChanged(HWND window);
void NotifyCreated(HWND window);
void NotifyMenuChanged(HMENU menu);

// Makes a live record and hangs it under parent, last of its children; tells no host.
HWND NewWindow(WindowKind kind, HWND parent);

// Every live window; records are reused, so this is not creation order.
std::vector<HWND> LiveWindows();

// How many window records exist, live or waiting to be reused.
std::size_t WindowRecordCount();

// The desktop window is never destroyed, closed or reset.
bool IsDesktopWindow(HWND window);

// What goes with a window when it is destroyed, after its children: its timers, then (after the
// host has heard of it) its menu.
void KillWindowTimers(HWND window);
void ReleaseWindowMenu(HWND window);

// Makes room for the pixels of a window that is made to be drawn on, so that the first copy onto
// it allocates nothing.
void ReserveWindowPixels(HWND window);

// A fresh start for a host that runs the program more than once in one process: destroys every
// window but the desktop, empties the message queue and the timers, and forgets the common-controls
// initialisation.
void DestroyAllWindows();
void ClearMessageQueue();
void ClearInitialisedControlClasses();

// Binds a menu to a top-level window as its menu bar (nothing for nullptr or a menu that is gone).
void AttachMenu(HWND window, HMENU menu);
