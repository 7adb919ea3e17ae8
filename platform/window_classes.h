// Window classes, top-level windows, the default window procedure, client rectangles and the
// desktop: what start-up and the main window need beyond dialogs and controls.
#pragma once

#include "platform/pixels.h"
#include "platform/windows.h"

#include <optional>

struct Menu;
using HMENU = Menu*;
class Icon;
using HICON = Icon*;
using ATOM = WORD;

struct RECT {
  int left, top, right, bottom;
};

// Window styles of top-level windows.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;

constexpr int COLOR_BTNFACE = 15;
constexpr int SW_SHOWDEFAULT = 10;

// The frame a top-level window with WS_CAPTION | WS_THICKFRAME and a menu bar puts around its
// client area, in pixels; a host with a real window system reports its own through the host.
constexpr int FrameWidth = 4;  // each side, and the bottom
constexpr int CaptionHeight = 19;
constexpr int MenuBarHeight = 19;

// Windows' record less cbSize, its version stamp, which the layer has only one version of and
// never read.
struct WNDCLASSEXA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  void* hCursor = nullptr;
  std::uintptr_t hbrBackground = 0;  // a system colour + 1
  int lpszMenuName = 0;              // menu resource ID, 0 for none
  const char* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

// Registers a class by name; 0 when a class of that name exists or the class has no procedure.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// Forgets a registered class, so that a program run again in the same process can register it
// anew. FALSE when no class has that name. Windows of the class keep their procedure.
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// Creates a window of a registered class, or of the built-in class "SysTabControl32". A window of
// a registered class gets the class menu when menu is nullptr, and receives WM_CREATE before this
// returns; nullptr when the class is unknown or WM_CREATE answers -1 or destroys the window.
// Positions and sizes are pixels: the screen for a top-level window, the parent's client area for
// a child. A tab control takes id as its control ID.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param, int id = 0);

// The default handling: WM_CLOSE destroys the window; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The client rectangle in pixels (left and top 0). For a top-level window it is the window's size
// less the frame, caption and menu bar; for the desktop window, the desktop's size as the host tells.
BOOL GetClientRect(HWND window, RECT* rect);
HWND GetDesktopWindow();

// Icon resources IDI_PROGRAM and IDI_SPARE (resources/resource.h).
HICON LoadIconA(HINSTANCE instance, int iconId);

// An icon resource, kept for the whole process; alpha 0 outside the picture. Each picture is
// decoded on its first use and kept: a start that never shows the icon (skaldrun-cli's, or a
// headless one) does not decode it.
class Icon {
 public:
  explicit Icon(int iconId) : id(iconId) {}
  const Bitmap& Large() const;  // 32 x 32
  const Bitmap& Small() const;  // 16 x 16

  const int id;

 private:
  mutable std::optional<Bitmap> large_;
  mutable std::optional<Bitmap> small_;
};

// The icon the window's class was registered with (hIcon); nullptr for none, for a window of no
// registered class, or for a class no longer registered.
HICON ClassIconOf(HWND window);

BOOL UpdateWindow(HWND window);

// The common-controls initialisation the program makes; the tab control class is always there.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_TAB_CLASSES = 0x8;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// The class sets InitCommonControlsEx was given since start-up (headless::Install clears them), so
// a test can see that the program made the call.
DWORD InitialisedControlClasses();
