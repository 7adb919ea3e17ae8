// Window classes by name and the windows made from them, the built-in tab control class, the
// default window procedure, client rectangles, the desktop window, the icons and the
// common-controls initialisation. Class names compare without regard to case, as on the platform.
#include "platform/window_classes.h"
#include "platform/host.h"

#include "platform/menus.h"
#include "platform/tab_control.h"
#include "platform/windows_internal.h"
#include "platform/xpm.h"
#include "resources/art.h"
#include "resources/resource.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct WindowClass {
  std::string name;  // as registered
  WNDPROC proc;
  int menuId;  // 0 for none
  HICON icon;  // nullptr for none
  ATOM atom;
};

struct ClassState {
  std::vector<WindowClass> classes;
  ATOM nextAtom = 0xC000;  // where the platform numbers registered classes from
  const DesktopHost* desktopHost = nullptr;
  HWND desktop = nullptr;
  DWORD initialisedClasses = 0;
};

ClassState& Classes() {
  // Never destroyed: the program's exit handler still gives back what it holds here after
  // static destructors have begun to run.
  static ClassState& state = *new ClassState;
  return state;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

const WindowClass* FindClass(std::string_view name) {
  const std::vector<WindowClass>& classes = Classes().classes;
  const auto found =
      std::find_if(classes.begin(), classes.end(), [name](const WindowClass& c) { return SameName(c.name, name); });
  return found != classes.end() ? &*found : nullptr;
}

void Place(HWND window, const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y, int width,
           int height) {
  window->className = className;
  window->text = text != nullptr ? text : "";
  window->style = style;
  window->exStyle = exStyle;
  window->enabled = (style & WS_DISABLED) == 0;
  window->visible = (style & WS_VISIBLE) != 0;
  window->showCommand = window->visible ? SW_SHOW : SW_HIDE;
  window->pixelX = x;
  window->pixelY = y;
  window->pixelWidth = width;
  window->pixelHeight = height;
}

}  // namespace

const Bitmap& Icon::Large() const {
  if (!large_) large_ = DecodeXpm(IconXpm(id, 32));
  return *large_;
}

const Bitmap& Icon::Small() const {
  if (!small_) small_ = DecodeXpm(IconXpm(id, 16));
  return *small_;
}

bool IsDesktopWindow(HWND window) { return window != nullptr && window == Classes().desktop; }

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr) return 0;
  const std::string_view name = windowClass->lpszClassName;
  if (name.empty() || SameName(name, WC_TABCONTROLA) || FindClass(name) != nullptr) return 0;
  ClassState& state = Classes();
  const ATOM atom = state.nextAtom++;
  state.classes.push_back(
      {std::string(name), windowClass->lpfnWndProc, windowClass->lpszMenuName, windowClass->hIcon, atom});
  return atom;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  if (className == nullptr) return FALSE;
  std::vector<WindowClass>& classes = Classes().classes;
  return std::erase_if(classes, [className](const WindowClass& c) { return SameName(c.name, className); }) != 0 ? TRUE
                                                                                                                : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void*, int id) {
  if (className == nullptr) return nullptr;
  if (parent != nullptr && !IsWindow(parent)) return nullptr;

  // Built in, so that it exists before the program initialises the common controls.
  if (SameName(className, WC_TABCONTROLA)) {
    HWND tabControl = NewWindow(WindowKind::Control, parent);
    tabControl->control = ControlKind::TabControl;
    tabControl->id = id;
    Place(tabControl, WC_TABCONTROLA, windowName, style, exStyle, x, y, width, height);
    NotifyCreated(tabControl);
    return tabControl;
  }

  const WindowClass* found = FindClass(className);
  if (found == nullptr) return nullptr;
  // Copied out: WM_CREATE may register further classes and move the table.
  const WindowClass windowClass = *found;

  HWND window = NewWindow(WindowKind::Plain, parent);
  Place(window, windowClass.name.c_str(), windowName, style, exStyle, x, y, width, height);
  window->proc = windowClass.proc;
  if (parent != nullptr) {
    window->id = id;
  } else {
    // Only a top-level window has a menu bar.
    if (menu == nullptr && windowClass.menuId != 0) menu = LoadMenuA(instance, windowClass.menuId);
    AttachMenu(window, menu);
  }
  NotifyCreated(window);
  if (SendMessageA(window, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return IsWindow(window) ? window : nullptr;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr || !IsWindow(window)) return FALSE;
  int width = window->pixelWidth;
  int height = window->pixelHeight;
  if (IsDesktopWindow(window)) {
    const RECT area = DesktopWorkArea();
    width = area.right - area.left;
    height = area.bottom - area.top;
  } else if (window->kind == WindowKind::Plain && window->parent == nullptr) {
    width -= 2 * FrameWidth;
    height -= 2 * FrameWidth + CaptionHeight + (window->menu != nullptr ? MenuBarHeight : 0);
  }
  *rect = {0, 0, std::max(width, 0), std::max(height, 0)};
  return TRUE;
}

HWND GetDesktopWindow() {
  ClassState& state = Classes();
  if (state.desktop == nullptr) {
    state.desktop = NewWindow(WindowKind::Plain, nullptr);
    state.desktop->className = "#32769";  // the platform's own name for the desktop's class
    state.desktop->visible = true;
  }
  return state.desktop;
}

void SetDesktopHost(const DesktopHost* host) { Classes().desktopHost = host; }

RECT DesktopWorkArea() {
  RECT area{0, 0, DefaultDesktopWidth, DefaultDesktopHeight};
  const DesktopHost* host = Classes().desktopHost;
  if (host != nullptr && host->workArea != nullptr) host->workArea(&area);
  return area;
}

HICON ClassIconOf(HWND window) {
  if (!IsWindow(window)) return nullptr;
  const WindowClass* found = FindClass(window->className);
  return found != nullptr ? found->icon : nullptr;
}

HICON LoadIconA(HINSTANCE, int iconId) {
  // Kept: an icon handle is never given back. Its pictures are decoded when first shown.
  static Icon icons[] = {Icon(IDI_PROGRAM), Icon(IDI_SPARE)};
  for (Icon& icon : icons)
    if (icon.id == iconId) return &icon;
  return nullptr;
}

BOOL UpdateWindow(HWND) { return TRUE; }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  Classes().initialisedClasses |= init->dwICC;
  return TRUE;
}

DWORD InitialisedControlClasses() { return Classes().initialisedClasses; }

void ClearInitialisedControlClasses() { Classes().initialisedClasses = 0; }
