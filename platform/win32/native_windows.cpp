// The frame and its panes: the real windows of the Win32 host and what they report.
//   Wide, Utf8               the layer's UTF-8 and Windows' UTF-16
//   MetricsAt                the dialog font and its units at each resolution
//   ControlCommand ...       the program's window procedures: a person's doing, to the mirror
//   RegisterClasses          the frame's, the panes' and the icon control's classes
//   CreateNative ...         making, placing, sizing and raising windows; the frame's menu bar
//   FitNativeClient ...      frame sizes, resolutions and dialog units at the window's resolution
//   WorkArea, ShowNative     the desktop's work area; the frame shown as the program was started
#include "platform/win32/native_internal.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace win32 {
namespace detail {

const NativeEvents* events = nullptr;
int muted = 0;

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), wide);
  return result;
}

std::string Utf8(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
  return result;
}

namespace {

// The dialog font at one resolution and its units, as MapDialogRect takes them from a dialog's font:
// the average width of the 52 letters, rounded, and the font's height.
struct DialogMetrics {
  HFONT font;
  int baseX, baseY;
};

DialogMetrics MakeMetrics(int dpi) {
  DialogMetrics made{
      CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"),
      0, 0};
  if (made.font == nullptr) made.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, made.font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  constexpr wchar_t Letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32W(screen, Letters, 52, &extent);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  made.baseX = static_cast<int>((extent.cx / 26 + 1) / 2);
  made.baseY = static_cast<int>(metrics.tmHeight);
  if (made.baseX <= 0 || made.baseY <= 0) {
    const LONG units = GetDialogBaseUnits();
    made.baseX = MulDiv(LOWORD(units), dpi, 96);
    made.baseY = MulDiv(HIWORD(units), dpi, 96);
  }
  return made;
}

// Kept for the whole process: a window moved back to a resolution finds its font again.
const DialogMetrics& MetricsAt(int dpi) {
  static std::map<int, DialogMetrics> made;
  const auto found = made.find(dpi);
  if (found != made.end()) return found->second;
  return made.emplace(dpi, MakeMetrics(dpi)).first->second;
}

}  // namespace

HFONT DialogFont(int dpi) { return MetricsAt(dpi).font; }

}  // namespace detail

using namespace detail;

namespace {

// ---------------------------------------------------------------------------------------------
// The program's own windows: what their controls report goes to the mirror.

void ControlCommand(HWND control, WORD code) {
  if (events == nullptr || muted > 0) return;
  const LayerWindow layer = LayerOf(control);
  if (layer == nullptr) return;
  wchar_t className[32] = {};
  GetClassNameW(control, className, 32);
  const std::wstring name = className;
  if (name == WC_EDITW && code == EN_CHANGE) {
    events->typed(layer, NativeText(control));
  } else if (name == WC_BUTTONW && code == BN_CLICKED) {
    events->clicked(layer);
  } else if (name == WC_COMBOBOXW && code == CBN_SELCHANGE) {
    events->picked(layer, static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
  }
}

LRESULT CommonMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) {
        ControlCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
      }
      if (HIWORD(wParam) == 0 && events != nullptr && LayerOf(window) != nullptr)
        events->command(LayerOf(window), LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == static_cast<UINT>(TCN_SELCHANGE) && events != nullptr && muted == 0 &&
          LayerOf(header->hwndFrom) != nullptr)
        events->pickedTab(LayerOf(header->hwndFrom), TabCtrl_GetCurSel(header->hwndFrom));
      return 0;
    }
    case WM_CLOSE:
      if (events != nullptr && LayerOf(window) != nullptr) events->closed(LayerOf(window));
      return 0;
    case WM_LBUTTONDOWN:
      // A click beside the controls gives the focus to the window itself, so that a key typed
      // next reaches the main window as the program expects, not the control last clicked.
      SetFocus(GetAncestor(window, GA_ROOT));
      return 0;
    case WM_CHAR:
      if (events != nullptr && LayerOf(window) != nullptr)
        events->character(LayerOf(window), static_cast<unsigned>(wParam));
      return 0;
    case WM_DPICHANGED: {
      const auto* r = reinterpret_cast<const RECT*>(lParam);
      // Sent to each top-level window, the frame and an owned popup (whose GetParent is its owner).
      if (events != nullptr && events->dpiChanged != nullptr && LayerOf(window) != nullptr && r != nullptr &&
          (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0)
        events->dpiChanged(LayerOf(window), HIWORD(wParam), {r->left, r->top, r->right - r->left, r->bottom - r->top});
      return 0;
    }
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::string> paths;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        const UINT length = DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
        paths.push_back(Utf8(path.c_str(), static_cast<int>(length)));
      }
      DragFinish(drop);
      if (events != nullptr && LayerOf(window) != nullptr && !paths.empty()) events->dropped(LayerOf(window), paths);
      return 0;
    }
    default: *handled = false; return 0;
  }
}

LRESULT CALLBACK ProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT result = CommonMessages(window, message, wParam, lParam, &handled);
  return handled ? result : DefWindowProcW(window, message, wParam, lParam);
}

// The tab control's own procedure, with the pages' notices (they are its children) passed on.
WNDPROC tabControlProc = nullptr;
LRESULT CALLBACK TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam != 0) {
    ControlCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    return 0;
  }
  return CallWindowProcW(tabControlProc, window, message, wParam, lParam);
}

constexpr const wchar_t* FrameClass = L"Skaldrun";
constexpr const wchar_t* PaneClass = L"SkaldrunPane";
constexpr const wchar_t* IconClass = L"SkaldrunIcon";

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = ProgramWindowProc;
  frame.hInstance = Instance();
  frame.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frame.lpszClassName = FrameClass;
  const auto icons = Icons().find(102);
  if (icons != Icons().end()) {
    frame.hIcon = icons->second.first;
    frame.hIconSm = icons->second.second;
  }
  RegisterClassExW(&frame);

  WNDCLASSEXW pane = frame;
  pane.hIcon = nullptr;
  pane.hIconSm = nullptr;
  pane.lpszClassName = PaneClass;
  RegisterClassExW(&pane);

  WNDCLASSEXW icon = pane;
  icon.lpfnWndProc = IconProc;
  icon.cbWndExtra = sizeof(void*);
  icon.lpszClassName = IconClass;
  RegisterClassExW(&icon);
}

// Button types a person's click must not change by itself: the layer checks and unchecks them.
DWORD ButtonStyle(DWORD style) {
  const DWORD type = style & 0xF;
  const DWORD rest = style & ~DWORD{0xF};
  if (type == BS_AUTOCHECKBOX) return rest | BS_CHECKBOX;
  if (type == BS_AUTORADIOBUTTON) return rest | BS_RADIOBUTTON;
  return style;
}

}  // namespace

NativeWindow CreateNative(NativeClass kind, NativeWindow parent, LayerWindow layer, int id, std::uint32_t style,
                          std::uint32_t exStyle, NativeRect rect, std::string_view text, int dpi) {
  RegisterClasses();
  // Windows come hidden, and the host shows them; a control comes as its style says, shown and
  // enabled or not, so that it is not changed again at once: every change of a window is a trip to
  // the Wine server and more.
  const bool control = kind != NativeClass::Frame && kind != NativeClass::Popup && kind != NativeClass::Pane;
  const DWORD hidden = control ? style : style & ~DWORD{WS_VISIBLE};
  // No clipping of siblings or children: a group box's inside is painted by the dialog under it.
  const DWORD child = (hidden & ~DWORD{WS_POPUP}) | WS_CHILD;
  const wchar_t* className = PaneClass;
  DWORD shown = child;
  HMENU childId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  switch (kind) {
    case NativeClass::Frame:
      className = FrameClass;
      shown = hidden | WS_CLIPCHILDREN;
      childId = nullptr;
      break;
    case NativeClass::Popup:
      shown = WS_POPUP | ((hidden & DS_MODALFRAME) != 0 ? WS_DLGFRAME : WS_BORDER);
      exStyle |= (hidden & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0;
      if ((hidden & DS_SYSMODAL) != 0) exStyle |= WS_EX_TOPMOST;
      childId = nullptr;
      break;
    case NativeClass::Pane: shown = child & ~DWORD{0xFFFF}; break;
    case NativeClass::Static: className = WC_STATICW; break;
    case NativeClass::Edit:
      className = WC_EDITW;
      shown = child | ES_AUTOHSCROLL;
      break;  // the template's border only
    case NativeClass::Button:
      className = WC_BUTTONW;
      shown = ButtonStyle(child);
      break;
    case NativeClass::ComboBox:
      className = WC_COMBOBOXW;
      shown = child | WS_VSCROLL;
      break;
    // Focused by a click, so that the arrow keys then move between the tabs as a person expects.
    case NativeClass::TabControl:
      className = WC_TABCONTROLW;
      shown = child | TCS_FOCUSONBUTTONDOWN;
      break;
    case NativeClass::Icon:
      className = IconClass;
      shown = child & ~DWORD{0xFFFF};
      break;
  }
  const std::wstring caption = Wide(text);
  HWND window = CreateWindowExW(exStyle, className, kind == NativeClass::Icon ? L"" : caption.c_str(), shown, rect.x,
                                rect.y, rect.width, rect.height, AsWindow(parent), childId, Instance(), nullptr);
  if (window == nullptr) return nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(layer));
  if (kind != NativeClass::Frame) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont(dpi)), FALSE);
  if (kind == NativeClass::TabControl)
    tabControlProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabControlProc)));
  if (kind == NativeClass::Icon) AttachIconControl(window, std::atoi(std::string(text).c_str()));
  return window;
}

void DestroyNative(NativeWindow window) {
  if (IsWindow(AsWindow(window))) DestroyWindow(AsWindow(window));
}

void SetNativeAcceptsFiles(NativeWindow frame, bool accept) {
  DragAcceptFiles(static_cast<HWND>(frame), accept ? TRUE : FALSE);
}

NativeRect NativeBounds(NativeWindow window) {
  RECT r{};
  GetWindowRect(AsWindow(window), &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(AsWindow(window)), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

NativeRect NativeClientSize(NativeWindow window) {
  RECT r{};
  GetClientRect(AsWindow(window), &r);
  return {0, 0, r.right, r.bottom};
}

void MoveNative(NativeWindow window, NativeRect rect) {
  SetWindowPos(AsWindow(window), nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void RaiseNative(NativeWindow window) {
  SetWindowPos(AsWindow(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SetNativeMenu(NativeWindow frame, const std::vector<NativeMenuPopup>& popups) {
  HMENU bar = CreateMenu();
  for (const NativeMenuPopup& popup : popups) {
    HMENU shown = CreatePopupMenu();
    for (const NativeMenuItem& item : popup.items) {
      if (item.separator) {
        AppendMenuW(shown, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      AppendMenuW(shown, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.command),
                  Wide(item.text).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(shown), Wide(popup.text).c_str());
  }
  HMENU old = GetMenu(AsWindow(frame));
  SetMenu(AsWindow(frame), bar);
  if (old != nullptr) DestroyMenu(old);
}

void EnableNativeMenuItem(NativeWindow frame, int command, bool enabled) {
  HMENU menu = GetMenu(AsWindow(frame));
  if (menu != nullptr)
    EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

namespace {

// Windows 10's own call, found at run time: older Windows and Wine's may lack it.
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using DpiForWindow = UINT(WINAPI*)(HWND);

template <class Function>
Function User32(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

void FitNativeClient(NativeWindow frame, int width, int height, int dpi) {
  HWND window = AsWindow(frame);
  static const AdjustForDpi adjust = User32<AdjustForDpi>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, width, height};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL menu = GetMenu(window) != nullptr ? TRUE : FALSE;
  if (adjust == nullptr || !adjust(&outer, style, menu, exStyle, static_cast<UINT>(dpi))) {
    RECT now{}, client{};
    GetWindowRect(window, &now);
    GetClientRect(window, &client);
    outer = {0, 0, width + (now.right - now.left) - client.right, height + (now.bottom - now.top) - client.bottom};
  }
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps onto a second line takes the client area's height: what is still missing.
  RECT client{};
  GetClientRect(window, &client);
  if (client.bottom < height || client.right < width) {
    RECT now{};
    GetWindowRect(window, &now);
    SetWindowPos(window, nullptr, 0, 0, (now.right - now.left) + std::max(0L, width - client.right),
                 (now.bottom - now.top) + std::max(0L, height - client.bottom),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int NativeDpi(NativeWindow window) {
  static const DpiForWindow query = User32<DpiForWindow>("GetDpiForWindow");
  if (window != nullptr && query != nullptr) {
    const UINT dpi = query(AsWindow(window));
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

NativeRect DialogUnitsToPixels(int x, int y, int cx, int cy, int dpi) {
  const DialogMetrics& units = MetricsAt(dpi);
  const int left = MulDiv(x, units.baseX, 4);
  const int top = MulDiv(y, units.baseY, 8);
  return {left, top, MulDiv(x + cx, units.baseX, 4) - left, MulDiv(y + cy, units.baseY, 8) - top};
}

void SetNativeFont(NativeWindow window, int dpi) {
  SendMessageW(AsWindow(window), WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont(dpi)), TRUE);
}

bool WorkArea(NativeRect* area) {
  RECT r{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return false;
  *area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return true;
}

void ShowNative(NativeWindow frame, int command) { ShowWindow(AsWindow(frame), command); }

int StartupShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : -1;
}

void SetNativeEvents(const NativeEvents* table) { events = table; }

}  // namespace win32
