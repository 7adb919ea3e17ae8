// The shell's process-wide values, and the operations of the program's entry, main window and
// About box. The shell owns the process and its one thread; everything else happens inside the
// procedures declared here and the pages' procedures, called from the one message loop.
#pragma once

#include "platform/graphics.h"        // HDC, HBITMAP, HIMAGELIST
#include "platform/menus.h"           // HMENU, EnableMenuItem
#include "platform/window_classes.h"  // the main window's class, CreateWindowExA, GetClientRect
#include "platform/windows.h"         // HWND, HINSTANCE, messages and the window calls
#include "resources/resource.h"       // the menu commands IDM_* and the other resource numbers
#include "shell/page_host.h"

#include <optional>
#include <string>
#include <string_view>

// The main window holds the pages: instance, tabControl, currentPage and currentTab are its page
// host's record (page_host.h).
struct ShellState : PageHost {
  HWND mainWindow = nullptr;
  HMENU mainMenu = nullptr;
  std::optional<std::string> captionText;  // the caption once a file is open
  HIMAGELIST logoImages = nullptr;         // five 32 x 32 frames
  HDC logoSurface = nullptr;               // memory surface the frames are drawn into
  HBITMAP logoBitmap = nullptr;            // 32 x 32, selected into the surface until exit
  int exitCode = 0;                        // 1 once the file named at start has failed to load
};

ShellState& Shell();

// The About box's animation; there is at most one box.
struct AboutState {
  int frameIndex = 0;  // the frame the next drawing tick draws, 0..4
  int frameStep = 0;   // +1 or -1; 0 before the first tick of the process
  int pauseTicks = 0;  // ticks still to skip before the next drawing tick, 0..25
};

AboutState& About();

inline constexpr const char* ProgramName = "Skaldrun";

// The program: start-up, the message loop and the exit code (0 on every path). commandLine is the
// text behind the program's name; a non-empty one names the file to open.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

// Gives back everything the editor still holds; registered to run at exit.
void ReleaseAll();

// Puts the program's own records back as at start (ReleaseAll, the editing state, the shell and
// About box state, the window class), so that one process can run WinMain again: the command-line
// tool and the tests do. The host's windows and queue are the host's to reset first.
void ResetProgramState(HINSTANCE instance);

struct WindowPlacement {
  int x, y;
};

// Where the 422 x 389 main window goes on a desktop whose client area is width x height: centred
// across, its top 163 pixels above the middle, and never at a negative coordinate.
WindowPlacement PlaceMainWindow(int width, int height);

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the caption to "Skaldrun - [name]". Returns nonzero when the caption was set, 0 when the
// text could not be made (shown as "Not enough memory.").
BOOL UpdateTitle(HWND window, std::string_view name);

LRESULT AboutBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
