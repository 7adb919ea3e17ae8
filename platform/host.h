// Everything a host provides and may use, in one place. A host (Qt, Win32, headless) fills one Host
// record and installs it; it reads the layer's records through the headers below, tells the layer
// what a person did through the person calls, and leaves every decision to the layer and to
// platform/mirror_kit.h. The program never includes this.
#pragma once

#include "platform/accessible_names.h"  // AccessibleName, HoldsAllTemplateItems
#include "platform/dialogs.h"           // DialogHost, FileDialogRequest
#include "platform/drop_files.h"        // PersonDropsFiles
#include "platform/graphics.h"          // WindowPixels, WindowDrawCount
#include "platform/menus.h"             // GetMenu, PersonChoosesMenuCommand
#include "platform/message_loop.h"      // RunningTimers, TimerElapsed, DispatchMessageA
#include "platform/person.h"            // PersonTypesText, PersonClicksButton, PersonPicksListEntry
#include "platform/tab_control.h"       // PersonSelectsTab
#include "platform/window_classes.h"    // ClassIconOf
#include "platform/windows.h"
#include "platform/windows_internal.h"  // IsTopLevelWindow, IsPopupDialog, IsTabControlWindow
#include "platform/xpm.h"               // DecodeXpm, for a host whose toolkit reads no XPM
#include "resources/art.h"              // IconXpm, BitmapXpm: the art a host draws with

#include <string>
#include <string_view>

// The desktop's size where no host reports one, and a host's answer when its screen tells none.
constexpr int DefaultDesktopWidth = 1024;
constexpr int DefaultDesktopHeight = 768;

// Windows: told after a window is created (a dialog before its controls), after any change of a
// window's state, and when a window is about to go (after its WM_DESTROY and its children, while
// the handle is still valid; its timers are gone by then). Any member may be nullptr.
struct WindowHost {
  void (*created)(HWND window);
  void (*destroying)(HWND window);
  void (*changed)(HWND window);
  void (*menuChanged)(HMENU menu) = nullptr;  // after an item of the menu was enabled or grayed
};

// Modal prompts: DialogHost, next to the requests it answers (platform/dialogs.h).

// The loop: waitForInput is called whenever GetMessageA finds the queue empty; it runs the host's
// own events (which may send messages or post to the queue) and returns false when no input will
// ever come again, after which GetMessageA makes the loop end as if the main window had been
// closed (a WM_CLOSE to each top-level window).
struct LoopHost {
  bool (*waitForInput)();
  void (*timerStarted)(HWND window, UINT_PTR id, UINT intervalMs);
  void (*timerStopped)(HWND window, UINT_PTR id);
};

// The work area a host reports, the screen less its task bars, with its origin (the headless
// host's is set by tests); the default, at (0, 0), without one. The desktop window's client area is
// the work area's size, so the program's top-level places start at the work area's corner.
struct DesktopHost {
  void (*workArea)(RECT* area);
};

// One host: any part may be nullptr (a part not there, as for no host at all: no notices, prompts
// unanswered (boxes return IDOK or IDNO, dialogs cancel), no input, the default desktop).
struct Host {
  const WindowHost* windows = nullptr;
  const DialogHost* dialogs = nullptr;
  const LoopHost* loop = nullptr;
  const DesktopHost* desktop = nullptr;
};

// Installs every part of the host at once, for every following event.
void InstallHost(const Host& host);

// One part alone, as the layer's own tests install a recording stand-in for it.
void SetWindowHost(const WindowHost* host);
void SetDialogHost(const DialogHost* host);
void SetLoopHost(const LoopHost* host);
void SetDesktopHost(const DesktopHost* host);
