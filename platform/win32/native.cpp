// The real windows of the Win32 host: window classes, controls in the dialog font, the menu bar,
// the icon control's painting, timers, the message pump and the common prompts. Everything a person
// does comes back to the mirror through NativeEvents; what the host itself shows (a text, a
// selection) is set with the notifications muted, so only a person's doing is ever reported.
#include "platform/win32/native.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <map>

namespace win32 {
namespace {

// Wraps Win32 windows and controls for a layer that knows them only by handle. CreateNative stores
// the layer's own window pointer in the native window's user data; the window procedures read it
// back through LayerOf and call the matching entry of the events table. Calls the other way, from
// layer to window, hold a Mute while they change text, items or selection. Icons should be set
// before the first CreateNative, because the frame class takes its icon when the classes are
// registered. Messages and timers then arrive while PumpNativeMessages runs.
const NativeEvents* events = nullptr;
// A count rather than a flag, so that one muted call inside another doesn't end the silence early.
int muted = 0;  // > 0 while the host changes a control itself

// Works because controls send their notifications synchronously: EN_CHANGE from SetWindowTextW,
// for instance, reaches ControlCommand before the call returns, while the count is still raised.
// Copying is deleted because a copy would lower the count a second time.
struct Mute {
  Mute() { ++muted; }
  ~Mute() { --muted; }
  Mute(const Mute&) = delete;
  Mute& operator=(const Mute&) = delete;
};

// The module handle of the running executable, under which the window classes are registered and
// the windows created.
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
HWND AsWindow(NativeWindow window) { return static_cast<HWND>(window); }

// Converts in two passes, first asking for the size and then filling the string. The explicit
// length means no terminator is needed in the input or counted in the result. Empty text returns
// early because the API treats a length of 0 as an error.
std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), wide);
  return result;
}

// The length is in UTF-16 units without the terminator. Zero or a negative length gives an empty
// string, so a failed text query can be passed straight in.
std::string Utf8(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
  return result;
}

// Null until CreateNative has stored the pointer, so messages sent while a window is still being
// created find no layer window, and callers must test for that.
LayerWindow LayerOf(HWND window) { return reinterpret_cast<LayerWindow>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// ---------------------------------------------------------------------------------------------
// The dialog font and its units, from one real dialog made in it and kept hidden.

INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Made once, on first use, and kept for the whole run. It may be null when creation fails, which
// is why DialogFont and DialogUnitsToPixels each have a fallback.
HWND MeasuringDialog() {
  static HWND dialog = [] {
    // A DLGTEMPLATE with no items, no menu, no class and no caption, then the font.
    alignas(4) WORD buffer[64] = {};
    // The template is laid out in 16-bit words: the 18-byte header takes words 0 to 8, the three
    // empty fields 9 to 11, the point size 12, the 13 letters of the face name 13 to 25 and its
    // terminator 26, well within the 64.
    auto* header = reinterpret_cast<DLGTEMPLATE*>(buffer);
    // DS_SETFONT tells the dialog manager that a point size and face name follow the header;
    // without it the font part isn't read.
    header->style = WS_POPUP | DS_SETFONT;
    header->cx = 100;
    header->cy = 100;
    WORD* at = buffer + sizeof(DLGTEMPLATE) / sizeof(WORD);
    at += 3;    // menu, class, caption: none
    *at++ = 8;  // points
    for (const wchar_t* face = L"MS Sans Serif"; *face != 0; ++face) *at++ = static_cast<WORD>(*face);
    *at = 0;
    return CreateDialogIndirectParamW(Instance(), header, nullptr, QuietDialogProc, 0);
  }();
  return dialog;
}

// The font belongs to the measuring dialog, which is never destroyed, so the handle stays valid
// for the controls that use it. Nobody should delete it.
HFONT DialogFont() {
  static HFONT font = [] {
    HFONT made = MeasuringDialog() != nullptr
                     ? reinterpret_cast<HFONT>(SendMessageW(MeasuringDialog(), WM_GETFONT, 0, 0))
                     : nullptr;
    return made != nullptr ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

// ---------------------------------------------------------------------------------------------
// Icons made from the program's art.

std::map<int, std::pair<HICON, HICON>>& Icons() {
  // Maps an icon id to its large and small icon. Either may be null, so readers check before
  // drawing.
  static std::map<int, std::pair<HICON, HICON>> icons;
  return icons;
}

// Expects size * size pixels with alpha in the top byte, as the masks below declare, and returns
// null for null pixels or when the colour bitmap can't be made.
HICON MakeIcon(const std::uint32_t* pixels, int size) {
  if (pixels == nullptr) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  // A negative height makes the bitmap top-down, so row 0 of the source is row 0 of the bitmap and
  // the copy below needs no flipping.
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (color == nullptr) return nullptr;
  auto* target = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < size * size; ++i) target[i] = pixels[i];
  // The mask: set where the picture is transparent, one bit per pixel, rows of whole words.
  const int stride = (size + 15) / 16 * 2;
  // Rows are padded to 16 bits: size 32 gives (32 + 15) / 16 * 2 = 4 bytes a row, size 16 gives 2.
  std::vector<BYTE> mask(static_cast<std::size_t>(stride * size), 0);
  // The leftmost pixel is the highest bit of its byte: x = 10 falls in byte 1 with bit 0x80 >> 2 =
  // 0x20. Only a fully transparent pixel, alpha 0, sets its bit.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((pixels[y * size + x] >> 24) == 0) mask[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
  HBITMAP monochrome = CreateBitmap(size, size, 1, 1, mask.data());
  ICONINFO info{TRUE, 0, 0, monochrome, color};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the originals are still ours to delete whether or
  // not it succeeded.
  DeleteObject(color);
  DeleteObject(monochrome);
  return icon;
}

// ---------------------------------------------------------------------------------------------
// The icon control: its icon, and over it the pixels copied onto it.

struct IconControl {
  // Looked up in Icons at each paint, so an icon set after the control was made appears with the
  // next repaint.
  int iconId = 0;
  // Borrowed, not copied: WM_PAINT reads through it at any later time, so the buffer must outlive
  // the control or be replaced with another first.
  const std::uint32_t* pixels = nullptr;
  BITMAPINFO format{};
};

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The extra window slot holds null until CreateNative fills it, and again after WM_NCDESTROY, so
  // painting must cope with having no record.
  auto* icon = reinterpret_cast<IconControl*>(GetWindowLongPtrW(window, 0));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (icon != nullptr) {
        const auto at = Icons().find(icon->iconId);
        if (at != Icons().end() && at->second.first != nullptr)
          DrawIconEx(dc, 0, 0, at->second.first, 32, 32, 0, nullptr, DI_NORMAL);
        // The stored height is negative for top-down rows, so it is negated again to get the
        // number of lines to copy.
        if (icon->pixels != nullptr)
          SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(icon->format.bmiHeader.biWidth),
                            static_cast<DWORD>(-icon->format.bmiHeader.biHeight), 0, 0, 0,
                            static_cast<UINT>(-icon->format.bmiHeader.biHeight), icon->pixels, &icon->format,
                            DIB_RGB_COLORS);
      }
      // BeginPaint and EndPaint run even when there is nothing to draw; otherwise the area would
      // stay invalid and WM_PAINT would keep coming.
      EndPaint(window, &paint);
      return 0;
    }
    // The last message a window receives, so no later paint can need the record. The slot is
    // cleared after the delete so that it doesn't keep a dangling pointer.
    case WM_NCDESTROY:
      delete icon;
      SetWindowLongPtrW(window, 0, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// The program's own windows: what their controls report goes to the mirror.

void ControlCommand(HWND control, WORD code) {
  // The single gate for control reports: nothing passes before a table is set or while a Mute is
  // alive.
  if (events == nullptr || muted > 0) return;
  const LayerWindow layer = LayerOf(control);
  if (layer == nullptr) return;
  // Notification codes are numbered separately for each control class, and a static's click and a
  // button's click are both 0, so the code means something only together with the class name.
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

// Returns the message's result and tells through handled whether there is one; when it is false
// the caller must pass the message to the default procedure.
LRESULT CommonMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_COMMAND:
      // A nonzero lParam is the handle of the control that sent the command. With lParam 0 the
      // command comes from a menu, whose high word is 0, and the low word is the command id.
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
    // Returning 0 keeps the default procedure from destroying the window. Closing is only
    // reported; the window goes away when DestroyNative is called.
    case WM_CLOSE:
      if (events != nullptr && LayerOf(window) != nullptr) events->closed(LayerOf(window));
      return 0;
    case WM_LBUTTONDOWN:
      // A click beside the controls gives the focus to the window itself, so that a key typed
      // next reaches the main window as the program expects, not the control last clicked.
      SetFocus(GetAncestor(window, GA_ROOT));
      return 0;
    case WM_CHAR:
      if (events != nullptr && LayerOf(window) != nullptr) events->character(LayerOf(window), static_cast<unsigned>(wParam));
      return 0;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::string> paths;
      // The index 0xFFFFFFFF asks for the number of files instead of a name.
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        // The reported length leaves out the terminator, which the second call also writes, hence
        // the extra character.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        const UINT length = DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
        paths.push_back(Utf8(path.c_str(), static_cast<int>(length)));
      }
      // Frees the drop handle. The paths have been copied by now, so the event can take as long as
      // it likes.
      DragFinish(drop);
      if (events != nullptr && LayerOf(window) != nullptr && !paths.empty()) events->dropped(LayerOf(window), paths);
      return 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

// Serves the frames as well as the panes and popups, since the pane class is a copy of the frame
// class.
LRESULT CALLBACK ProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT result = CommonMessages(window, message, wParam, lParam, &handled);
  return handled ? result : DefWindowProcW(window, message, wParam, lParam);
}

// The tab control's own procedure, with the pages' notices (they are its children) passed on.
WNDPROC tabControlProc = nullptr;
// Controls on a page send WM_COMMAND to their parent, which is the tab control, and its stock
// procedure wouldn't report them to the layer. Everything else goes on to the stored procedure,
// without which the tabs would neither draw nor react.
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
constexpr const wchar_t* TimerClass = L"SkaldrunTimers";

// Runs its body once, on the first CreateNative. The icon with id 102 is looked up only here, so
// it has to be set earlier to become the frames' icon.
void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // The tab control's class must be registered by the common controls library before a window of
  // it can be created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = ProgramWindowProc;
  frame.hInstance = Instance();
  frame.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // A system colour used as a class brush is given as its index plus one, so that index 0 isn't
  // mistaken for no brush.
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
  // Reserves one pointer per window at offset 0, zeroed by the system. IconProc and
  // ShowNativePixels find the IconControl there.
  icon.cbWndExtra = sizeof(void*);
  icon.lpszClassName = IconClass;
  RegisterClassExW(&icon);
}

// ---------------------------------------------------------------------------------------------
// Timers: one message-only window owns them all, each named by a number of its own.

struct TimerKey {
  LayerWindow window;
  std::uintptr_t id;
  // Orders by window first, then by id, so two windows can use the same timer id. std::less gives
  // a total order even for unrelated pointers, which a plain < doesn't promise.
  bool operator<(const TimerKey& other) const {
    return window != other.window ? std::less<LayerWindow>()(window, other.window) : id < other.id;
  }
};

std::map<TimerKey, UINT_PTR>& Timers() {
  static std::map<TimerKey, UINT_PTR> timers;
  return timers;
}

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    for (const auto& [key, native] : Timers())
      if (native == wParam) {
        // Copied because the callback may stop this very timer, which erases the map entry that
        // key refers to. The break then leaves the loop without touching the iterator again.
        const TimerKey found = key;
        if (events != nullptr) events->timer(found.window, found.id);
        break;
      }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Created on first use. A child of HWND_MESSAGE is never shown and gets no broadcasts; it exists
// only to receive WM_TIMER.
HWND TimerWindow() {
  static HWND window = [] {
    WNDCLASSEXW timers{};
    timers.cbSize = sizeof timers;
    timers.lpfnWndProc = TimerProc;
    timers.hInstance = Instance();
    timers.lpszClassName = TimerClass;
    RegisterClassExW(&timers);
    return CreateWindowExW(0, TimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
  }();
  return window;
}

// Button types a person's click must not change by itself: the layer checks and unchecks them.
DWORD ButtonStyle(DWORD style) {
  // The low four bits hold the button type and the rest are flags to keep: 0x50010003, an
  // automatic check box, becomes 0x50010002, a plain one.
  const DWORD type = style & 0xF;
  const DWORD rest = style & ~DWORD{0xF};
  if (type == BS_AUTOCHECKBOX) return rest | BS_CHECKBOX;
  if (type == BS_AUTORADIOBUTTON) return rest | BS_RADIOBUTTON;
  return style;
}

}  // namespace

// Creates the window hidden whatever the style says, so the layer must show it with
// SetNativeVisible. The kind picks the class and adjusts the styles. Returns null when Windows
// refuses, with nothing left behind to clean up.
NativeWindow CreateNative(NativeClass kind, NativeWindow parent, LayerWindow layer, int id, std::uint32_t style,
                          std::uint32_t exStyle, NativeRect rect, std::string_view text) {
  RegisterClasses();
  const DWORD hidden = style & ~DWORD{WS_VISIBLE};
  // No clipping of siblings or children: a group box's inside is painted by the dialog under it.
  const DWORD child = (hidden & ~DWORD{WS_POPUP}) | WS_CHILD;
  const wchar_t* className = PaneClass;
  DWORD shown = child;
  // For a child window the menu argument carries the control id. For frames and popups it would be
  // taken as a menu handle, so those cases set it to null.
  HMENU childId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  switch (kind) {
    case NativeClass::Frame:
      className = FrameClass;
      shown = hidden | WS_CLIPCHILDREN;
      childId = nullptr;
      break;
    case NativeClass::Popup:
      // Starts from a fresh style instead of the layer's, taking over only the choice of a dialog
      // frame or a thin border, and below it whether the window stays on top.
      shown = WS_POPUP | ((hidden & DS_MODALFRAME) != 0 ? WS_DLGFRAME : WS_BORDER);
      exStyle |= (hidden & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0;
      if ((hidden & DS_SYSMODAL) != 0) exStyle |= WS_EX_TOPMOST;
      childId = nullptr;
      break;
    // The low 16 bits are styles whose meaning depends on the window class; they were meant for
    // another class, so they are dropped here and for the icon control.
    case NativeClass::Pane: shown = child & ~DWORD{0xFFFF}; break;
    case NativeClass::Static: className = WC_STATICW; break;
    case NativeClass::Edit: className = WC_EDITW; shown = child | ES_AUTOHSCROLL; exStyle |= WS_EX_CLIENTEDGE; break;
    case NativeClass::Button: className = WC_BUTTONW; shown = ButtonStyle(child); break;
    case NativeClass::ComboBox: className = WC_COMBOBOXW; shown = child | WS_VSCROLL; break;
    // Focused by a click, so that the arrow keys then move between the tabs as a person expects.
    case NativeClass::TabControl: className = WC_TABCONTROLW; shown = child | TCS_FOCUSONBUTTONDOWN; break;
    case NativeClass::Icon: className = IconClass; shown = child & ~DWORD{0xFFFF}; break;
  }
  const std::wstring caption = Wide(text);
  HWND window = CreateWindowExW(exStyle, className, kind == NativeClass::Icon ? L"" : caption.c_str(), shown, rect.x,
                                rect.y, rect.width, rect.height, AsWindow(parent), childId, Instance(), nullptr);
  if (window == nullptr) return nullptr;
  // Stored only after creation has returned, so notifications sent during creation find no layer
  // window and are dropped.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(layer));
  if (kind != NativeClass::Frame) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  // Swaps in TabControlProc and keeps the procedure it replaces. Tab controls share one class and
  // so one original procedure, which is why a single variable serves them all.
  if (kind == NativeClass::TabControl)
    tabControlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabControlProc)));
  if (kind == NativeClass::Icon) {
    auto* icon = new IconControl;
    // For an icon the text is its id in decimal: "102" gives 102, and text that doesn't start with
    // a number gives 0. The record is freed by IconProc.
    icon->iconId = std::atoi(std::string(text).c_str());
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(icon));
  }
  return window;
}

void DestroyNative(NativeWindow window) {
  // Destroying a window also destroys its children and the popups it owns, so a handle the layer
  // still holds may already be gone.
  if (IsWindow(AsWindow(window))) DestroyWindow(AsWindow(window));
}

void SetNativeAcceptsFiles(NativeWindow frame, bool accept) {
  DragAcceptFiles(static_cast<HWND>(frame), accept ? TRUE : FALSE);
}

void SetNativeText(NativeWindow window, std::string_view text) {
  // Without this an edit control would report the host's own text as typed.
  const Mute quiet;
  SetWindowTextW(AsWindow(window), Wide(text).c_str());
}

std::string NativeText(NativeWindow window) {
  const int length = GetWindowTextLengthW(AsWindow(window));
  // One more than the length for the terminator. The reported length can be larger than the real
  // text, so the count actually copied decides what is converted.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(AsWindow(window), text.data(), length + 1);
  return Utf8(text.data(), got);
}

void SetNativeEnabled(NativeWindow window, bool enabled) { EnableWindow(AsWindow(window), enabled ? TRUE : FALSE); }
void SetNativeVisible(NativeWindow window, bool visible) { ShowWindow(AsWindow(window), visible ? SW_SHOW : SW_HIDE); }

// The only way a check mark changes here, as ButtonStyle has taken the automatic types away.
void SetNativeChecked(NativeWindow button, bool checked) {
  const Mute quiet;
  SendMessageW(AsWindow(button), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

NativeRect NativeBounds(NativeWindow window) {
  RECT r{};
  GetWindowRect(AsWindow(window), &r);
  // Converts both corners from screen coordinates to those of the parent's client area, where
  // children are placed. Without a parent they remain screen coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(AsWindow(window)), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void MoveNative(NativeWindow window, NativeRect rect) {
  SetWindowPos(AsWindow(window), nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void RaiseNative(NativeWindow window) {
  SetWindowPos(AsWindow(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

namespace {
// Tells the two kinds of item control apart. The item functions below treat whatever isn't a tab
// control as a combo box.
bool IsTabControl(HWND window) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  return std::wstring(className) == WC_TABCONTROLW;
}
}  // namespace

int NativeItemCount(NativeWindow control) {
  HWND window = AsWindow(control);
  return IsTabControl(window) ? TabCtrl_GetItemCount(window) : static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
}

void AppendNativeItem(NativeWindow control, std::string_view text) {
  const Mute quiet;
  HWND window = AsWindow(control);
  std::wstring wide = Wide(text);
  if (IsTabControl(window)) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    // Inserting at the current count puts the tab at the end.
    TabCtrl_InsertItem(window, TabCtrl_GetItemCount(window), &item);
  } else {
    SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
}

void RemoveLastNativeItem(NativeWindow control) {
  const Mute quiet;
  HWND window = AsWindow(control);
  const int last = NativeItemCount(control) - 1;
  // An empty control, or a failed count of -1, leaves nothing to remove.
  if (last < 0) return;
  if (IsTabControl(window))
    TabCtrl_DeleteItem(window, last);
  else
    SendMessageW(window, CB_DELETESTRING, static_cast<WPARAM>(last), 0);
}

void SetNativeItemText(NativeWindow tabControl, int index, std::string_view text) {
  const Mute quiet;
  std::wstring wide = Wide(text);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = wide.data();
  TabCtrl_SetItem(AsWindow(tabControl), index, &item);
}

void SelectNativeItem(NativeWindow control, int index) {
  const Mute quiet;
  HWND window = AsWindow(control);
  if (IsTabControl(window))
    TabCtrl_SetCurSel(window, index);
  else
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Gives -1 when nothing is selected, for both kinds of control.
int SelectedNativeItem(NativeWindow control) {
  HWND window = AsWindow(control);
  return IsTabControl(window) ? TabCtrl_GetCurSel(window) : static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
}

NativeRect TabDisplayArea(NativeWindow tabControl) {
  RECT r{};
  GetClientRect(AsWindow(tabControl), &r);
  // With FALSE the message turns the control's whole area into the part left for the page, below
  // the row of tabs.
  SendMessageW(AsWindow(tabControl), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Builds the whole new bar before swapping it in, so the frame never shows a half-filled menu.
void SetNativeMenu(NativeWindow frame, const std::vector<NativeMenuPopup>& popups) {
  HMENU bar = CreateMenu();
  for (const NativeMenuPopup& popup : popups) {
    HMENU shown = CreatePopupMenu();
    for (const NativeMenuItem& item : popup.items) {
      if (item.separator) {
        AppendMenuW(shown, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      // The command id comes back in the low word of WM_COMMAND, so it must fit in 16 bits.
      // AppendMenuW copies the text, so the temporary string is enough.
      AppendMenuW(shown, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.command),
                  Wide(item.text).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(shown), Wide(popup.text).c_str());
  }
  HMENU old = GetMenu(AsWindow(frame));
  SetMenu(AsWindow(frame), bar);
  // SetMenu only detaches the old bar. Destroying it after the swap also frees its popups; the new
  // bar belongs to the frame and goes with it.
  if (old != nullptr) DestroyMenu(old);
}

void EnableNativeMenuItem(NativeWindow frame, int command, bool enabled) {
  HMENU menu = GetMenu(AsWindow(frame));
  if (menu != nullptr) EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void FitNativeClient(NativeWindow frame, int width, int height) {
  HWND window = AsWindow(frame);
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  // What the frame adds around its client area. With an outer size of 816 by 659 and a client of
  // 800 by 600 the extras are 16 and 59, so a request for 640 by 480 makes the window 656 by 539.
  const int extraWidth = (outer.right - outer.left) - client.right;
  const int extraHeight = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(window, nullptr, 0, 0, width + extraWidth, height + extraHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Keeps only the pointer, so after drawing into the same buffer the layer calls this again to get
// a repaint. Windows that aren't icon controls with a record must not be passed.
void ShowNativePixels(NativeWindow icon, const std::uint32_t* pixels, int width, int height) {
  HWND window = AsWindow(icon);
  auto* control = reinterpret_cast<IconControl*>(GetWindowLongPtrW(window, 0));
  if (control == nullptr) return;
  if (control->pixels != pixels || control->format.bmiHeader.biWidth != width) {
    control->pixels = pixels;
    BITMAPINFOHEADER& header = control->format.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;  // top row first, as the layer keeps them
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
  }
  // FALSE skips erasing the background first, which would flicker when pictures follow each other
  // quickly.
  InvalidateRect(window, nullptr, FALSE);
}

// Large must hold 32 * 32 pixels and small 16 * 16. A null pointer stores a null icon, which
// painting skips.
void SetNativeIcon(int id, const std::uint32_t* large, const std::uint32_t* small) {
  Icons()[id] = {MakeIcon(large, 32), MakeIcon(small, 16)};
}

// Converts the edges, not the sizes, and takes the width as their difference, so that two controls
// touching in dialog units also touch in pixels.
NativeRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  if (MeasuringDialog() == nullptr || !MapDialogRect(MeasuringDialog(), &r)) {
    // Fallback: a horizontal unit is a quarter of the base width, a vertical one an eighth of the
    // base height. With a base width of 6, x = 5 and cx = 5 give edges 8 and 15, so a width of 7,
    // and a neighbour starting at 10 begins exactly at 15.
    const LONG units = GetDialogBaseUnits();
    r = {MulDiv(x, LOWORD(units), 4), MulDiv(y, HIWORD(units), 8), MulDiv(x + cx, LOWORD(units), 4),
         MulDiv(y + cy, HIWORD(units), 8)};
  }
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool WorkAreaSize(int* width, int* height) {
  RECT area{};
  // On failure neither output is written, so callers must look at the result first.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return false;
  *width = area.right - area.left;
  *height = area.bottom - area.top;
  return true;
}

// Blocks until there is at least one message, then handles whatever is queued and returns. It must
// run on the thread that created the windows, since a thread sees only its own queue.
void PumpNativeMessages() {
  MSG message;
  // Looks before waiting, because WaitMessage doesn't return for messages that were already in the
  // queue when last examined.
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;  // the program's own quit comes through the layer
    // Makes WM_CHAR out of key presses; without it the character event would never fire.
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void StartNativeTimer(LayerWindow window, std::uintptr_t id, unsigned intervalMs) {
  static UINT_PTR next = 1;
  UINT_PTR& native = Timers()[{window, id}];
  // A new key starts at 0 in the map, meaning no number yet. Restarting a running timer keeps its
  // number, so SetTimer replaces its interval. Numbers aren't reused after a stop, so a late
  // WM_TIMER from a stopped timer matches no entry and is ignored.
  if (native == 0) native = next++;
  SetTimer(TimerWindow(), native, intervalMs, nullptr);
}

void StopNativeTimer(LayerWindow window, std::uintptr_t id) {
  const auto at = Timers().find({window, id});
  // Stopping a timer that isn't running does nothing.
  if (at == Timers().end()) return;
  KillTimer(TimerWindow(), at->second);
  Timers().erase(at);
}

bool NativeMessageBox(NativeWindow owner, std::string_view text, std::string_view caption, bool yesNo) {
  // The box runs its own message loop, so timers and other events can call into the layer before
  // this returns.
  const int answer = MessageBoxW(AsWindow(owner), Wide(text).c_str(), Wide(caption).c_str(), yesNo ? MB_YESNO : MB_OK);
  return answer == IDOK || answer == IDYES;
}

bool RunNativeFileDialog(const NativeFileDialog& request, std::string& chosenPath) {
  // The dialog wants pairs of strings, each ended by a null, and one more null after the last
  // pair: Text, null, *.txt, null, null.
  std::wstring filter;
  for (const auto& [description, pattern] : request.filters) {
    filter += Wide(description);
    filter += L'\0';
    filter += Wide(pattern);
    filter += L'\0';
  }
  filter += L'\0';
  // Serves as input and output: starting with a null means no file name is suggested, and the
  // dialog writes the chosen path here.
  std::wstring file(32768, L'\0');
  // Kept in locals because settings holds only pointers into these strings, which must live until
  // the dialog has closed.
  const std::wstring title = Wide(request.title);
  const std::wstring folder = Wide(request.initialDir);
  const std::wstring extension = Wide(request.defaultExtension);

  OPENFILENAMEW settings{};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = AsWindow(request.owner);
  settings.lpstrFilter = request.filters.empty() ? nullptr : filter.c_str();
  settings.nFilterIndex = 1;
  settings.lpstrFile = file.data();
  settings.nMaxFile = static_cast<DWORD>(file.size());
  settings.lpstrInitialDir = request.hasInitialDir ? folder.c_str() : nullptr;
  settings.lpstrTitle = title.empty() ? nullptr : title.c_str();
  settings.Flags = request.flags;
  settings.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  const BOOL chosen = request.save ? GetSaveFileNameW(&settings) : GetOpenFileNameW(&settings);
  // Cancelling and failing look the same to the caller, and chosenPath is left as it was.
  if (!chosen) return false;
  chosenPath = Utf8(file.c_str(), static_cast<int>(wcslen(file.c_str())));
  return !chosenPath.empty();
}

// Only the pointer is kept, so the table must outlive its use here. Null stops all reports.
void SetNativeEvents(const NativeEvents* table) { events = table; }

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; i < count; ++i) words.push_back(Utf8(arguments[i], static_cast<int>(wcslen(arguments[i]))));
  // The array and its strings are one block, so a single LocalFree releases them all.
  if (arguments != nullptr) LocalFree(arguments);
  return words;
}

}  // namespace win32
