// The controls of the Win32 host: their text, enabled, visible and check state, the items of
// drop-down lists and tab controls, and the icon control with the pixels copied onto it.
//   SetNativeText ...        a control's own state, set with its notifications muted
//   NativeItemCount ...      a list's or a tab control's items and selection
//   MakeIcon, SetNativeIcon  the program's icons made from its art
//   IconProc                 the icon control: its icon, and over it the pixels copied onto it
#include "platform/win32/native_internal.h"

#include <vector>

namespace win32 {
namespace detail {

// The map is built on the first call and handed out by reference, so what SetNativeIcon stores is
// what IconProc and RegisterClasses later find.
std::map<int, std::pair<HICON, HICON>>& Icons() {
  static std::map<int, std::pair<HICON, HICON>> icons;
  return icons;
}

namespace {

// Takes size * size pixels as 0xAARRGGBB, top row first. The result is null when there are no
// pixels or the colour bitmap can't be made, so whoever draws the icon has to check it.
HICON MakeIcon(const std::uint32_t* pixels, int size) {
  if (pixels == nullptr) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  // A negative height makes the bitmap top-down, so the pixels can be copied in their own order
  // without flipping rows.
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
  // Zero means opaque, so only transparent pixels need marking below. Size 16 gives a stride of 2
  // and 32 bytes in all; size 32 gives 4 and 128.
  std::vector<BYTE> mask(static_cast<std::size_t>(stride * size), 0);
  // The leftmost pixel is a byte's highest bit: x = 10 lands in byte 1 of its row as 0x80 >> 2, or
  // 0x20. Only an alpha of exactly 0 is masked out; partly transparent pixels are left to the
  // alpha channel.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((pixels[y * size + x] >> 24) == 0)
        mask[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
  HBITMAP monochrome = CreateBitmap(size, size, 1, 1, mask.data());
  ICONINFO info{TRUE, 0, 0, monochrome, color};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies of both bitmaps, so they are released here whether or
  // not it succeeded.
  DeleteObject(color);
  DeleteObject(monochrome);
  return icon;
}

}  // namespace

namespace {

// One record per icon control, owned by its window. The pixels are only pointed to, so their
// buffer must outlive every paint that may use it.
struct IconControl {
  int iconId = 0;
  const std::uint32_t* pixels = nullptr;
  BITMAPINFO format{};
};

}  // namespace

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for the messages sent during creation, because AttachIconControl runs only after
  // CreateWindowExW has returned.
  auto* icon = reinterpret_cast<IconControl*>(GetWindowLongPtrW(window, 0));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (icon != nullptr) {
        // Looked up at each paint, so an icon replaced under the same number appears the next time
        // the control is painted.
        const auto at = Icons().find(icon->iconId);
        if (at != Icons().end() && at->second.first != nullptr)
          DrawIconEx(dc, 0, 0, at->second.first, 32, 32, 0, nullptr, DI_NORMAL);
        // Drawn second, to lie over the icon. The stored height is negative, so it is negated to
        // get the row count: -32 gives 32 rows.
        if (icon->pixels != nullptr)
          SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(icon->format.bmiHeader.biWidth),
                            static_cast<DWORD>(-icon->format.bmiHeader.biHeight), 0, 0, 0,
                            static_cast<UINT>(-icon->format.bmiHeader.biHeight), icon->pixels, &icon->format,
                            DIB_RGB_COLORS);
      }
      // Reached even when nothing was drawn; without BeginPaint and EndPaint the area would stay
      // invalid and WM_PAINT would keep coming.
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCDESTROY:
      delete icon;
      // Cleared so that nothing arriving afterwards can reach the deleted record.
      SetWindowLongPtrW(window, 0, 0);
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The window's class must reserve a pointer's worth of extra bytes, as RegisterClasses does with
// cbWndExtra. IconProc frees the record with the window.
void AttachIconControl(HWND window, int iconId) {
  auto* icon = new IconControl;
  icon->iconId = iconId;
  SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(icon));
}

}  // namespace detail

using namespace detail;

void SetNativeText(NativeWindow window, std::string_view text) {
  // An edit control sends EN_CHANGE before SetWindowTextW returns, so the mute is still held when
  // ControlCommand tests it.
  const Mute quiet;
  SetWindowTextW(AsWindow(window), Wide(text).c_str());
}

std::string NativeText(NativeWindow window) {
  const int length = GetWindowTextLengthW(AsWindow(window));
  // One more than the length, for the terminating null that GetWindowTextW writes.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(AsWindow(window), text.data(), length + 1);
  // The reported length may exceed the real one, so the count actually copied decides.
  return Utf8(text.data(), got);
}

void SetNativeEnabled(NativeWindow window, bool enabled) { EnableWindow(AsWindow(window), enabled ? TRUE : FALSE); }
void SetNativeVisible(NativeWindow window, bool visible) { ShowWindow(AsWindow(window), visible ? SW_SHOW : SW_HIDE); }

// ButtonStyle turns automatic check boxes and radio buttons into plain ones, so a click only
// reports and the mark changes here.
void SetNativeChecked(NativeWindow button, bool checked) {
  const Mute quiet;
  SendMessageW(AsWindow(button), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

namespace {
// Callers treat whatever isn't a tab control as a combo box, so other kinds of control must not be
// passed to them.
bool IsTabControl(HWND window) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  return std::wstring(className) == WC_TABCONTROLW;
}
}  // namespace

int NativeItemCount(NativeWindow control) {
  HWND window = AsWindow(control);
  return IsTabControl(window) ? TabCtrl_GetItemCount(window)
                              : static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
}

void AppendNativeItem(NativeWindow control, std::string_view text) {
  const Mute quiet;
  HWND window = AsWindow(control);
  // Not const, because the tab item's text field takes a writable pointer.
  std::wstring wide = Wide(text);
  if (IsTabControl(window)) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    TabCtrl_InsertItem(window, TabCtrl_GetItemCount(window), &item);
  } else {
    SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
}

void RemoveLastNativeItem(NativeWindow control) {
  const Mute quiet;
  HWND window = AsWindow(control);
  const int last = NativeItemCount(control) - 1;
  // An empty control gives -1 and is left alone; with three items, index 2 goes.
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
  // Only the text is marked as valid, so the tab's other attributes stay as they were.
  item.mask = TCIF_TEXT;
  item.pszText = wide.data();
  TabCtrl_SetItem(AsWindow(tabControl), index, &item);
}

// An index of -1 clears a combo box's selection.
void SelectNativeItem(NativeWindow control, int index) {
  const Mute quiet;
  HWND window = AsWindow(control);
  if (IsTabControl(window))
    TabCtrl_SetCurSel(window, index);
  else
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Gives -1 when nothing is selected, for either kind of control.
int SelectedNativeItem(NativeWindow control) {
  HWND window = AsWindow(control);
  return IsTabControl(window) ? TabCtrl_GetCurSel(window) : static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
}

NativeRect TabDisplayArea(NativeWindow tabControl) {
  RECT r{};
  GetClientRect(AsWindow(tabControl), &r);
  // FALSE turns the whole control's rectangle into the area left for a page beside the tabs; TRUE
  // would compute the reverse.
  SendMessageW(AsWindow(tabControl), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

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
    // In this format the top byte is ignored, so the pixels cover the icon completely whatever
    // their alpha.
    header.biCompression = BI_RGB;
  }
  // Done even for an unchanged pointer, since the buffer's contents may be new. FALSE skips
  // erasing the background first.
  InvalidateRect(window, nullptr, FALSE);
}

// Expects 1024 pixels for the large picture and 256 for the small. RegisterClasses reads icon 102
// just once, so that one must be set before the first window is created to appear on the frame's
// class.
void SetNativeIcon(int id, const std::uint32_t* large, const std::uint32_t* small) {
  Icons()[id] = {MakeIcon(large, 32), MakeIcon(small, 16)};
}

}  // namespace win32
