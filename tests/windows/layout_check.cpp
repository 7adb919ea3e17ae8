// What a person would see cut or off the screen in a top-level window, for the end-to-end test of
// skaldrun.exe at several screen resolutions: "layout_check TITLE" prints the window's rectangle,
// the work area, the window's DPI, whether it is minimised and its tab control's selected tab, then one "cut" line for every visible control that is not
// wholly inside its parent's client area, that crosses the edge of a group box beside it, or whose
// text needs more room than the control has in the dialog font at the window's DPI. Exit 1 when the window is not found.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Found {
  HWND window;
  std::wstring className;
  RECT rect;  // on the screen
};

BOOL CALLBACK Collect(HWND window, LPARAM lParam) {
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  Found found{window, name, {}};
  GetWindowRect(window, &found.rect);
  reinterpret_cast<std::vector<Found>*>(lParam)->push_back(found);
  return TRUE;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT ClientOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

UINT DpiOf(HWND window) {
  using Query = UINT(WINAPI*)(HWND);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (query != nullptr) return query(window);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

// The font a dialog's controls are drawn in at dpi: 8-point "MS Sans Serif". Made here, since a font
// handle is of no use in another process.
HFONT DialogFontAt(UINT dpi) {
  return CreateFontW(-MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     L"MS Sans Serif");
}

// The room a control's text needs in the dialog font: word-wrapped to its width for a static, on one line
// beside the box (its side the height of the font) for a radio button or check box, on one line
// for a push button or a group box's label. 0 x 0 for a control that shows no text of its own.
SIZE TextNeeds(const Found& control, HFONT font, LONG* room, LONG* height) {
  RECT client{};
  GetClientRect(control.window, &client);
  *room = client.right;
  *height = client.bottom;
  const std::wstring text = TextOf(control.window);
  const LONG style = GetWindowLongW(control.window, GWL_STYLE);
  const bool isStatic = control.className == L"Static";
  const bool isButton = control.className == L"Button";
  if (text.empty() || (!isStatic && !isButton) || (isStatic && (style & SS_TYPEMASK) > SS_RIGHT)) return {0, 0};
  HDC dc = GetDC(control.window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE needs{};
  const LONG type = style & BS_TYPEMASK;
  if (isStatic) {
    RECT r{0, 0, client.right, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    needs = {r.right, r.bottom};
  } else {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    needs = {r.right, r.bottom};
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
      needs.cx += metrics.tmHeight;  // the box, about a text line high, and the gap beside it
    else if (type == BS_GROUPBOX)
      *height = metrics.tmHeight;  // the label sits on the frame's top edge
    else
      needs.cx += 4;  // the button's own border
  }
  SelectObject(dc, old);
  ReleaseDC(control.window, dc);
  return needs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int length = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
  std::wstring title(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title.data(), length);
  HWND top = FindWindowW(nullptr, title.c_str());
  if (top == nullptr) return 1;

  RECT window{}, area{};
  GetWindowRect(top, &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  std::printf("window %ld %ld %ld %ld\n", window.left, window.top, window.right, window.bottom);
  std::printf("workarea %ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
  const UINT dpi = DpiOf(top);
  std::printf("dpi %u\n", dpi);
  std::printf("iconic %d\n", IsIconic(top) ? 1 : 0);
  HFONT font = DialogFontAt(dpi);

  std::vector<Found> controls;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&controls));
  for (const Found& control : controls)
    if (control.className == L"SysTabControl32")
      std::printf("tab %d\n", static_cast<int>(SendMessageW(control.window, TCM_GETCURSEL, 0, 0)));
  for (const Found& control : controls) {
    const int id = GetDlgCtrlID(control.window);
    const std::string name(control.className.begin(), control.className.end());
    HWND parent = GetParent(control.window);
    if (!Inside(control.rect, ClientOnScreen(parent))) std::printf("cut %d %s outside its parent\n", id, name.c_str());
    for (const Found& box : controls) {
      const bool groupBox =
          box.className == L"Button" && (GetWindowLongW(box.window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
      if (!groupBox || box.window == control.window || GetParent(box.window) != parent) continue;
      if (Overlap(control.rect, box.rect) && !Inside(control.rect, box.rect))
        std::printf("cut %d %s across group box %d\n", id, name.c_str(), GetDlgCtrlID(box.window));
    }
    LONG room = 0, height = 0;
    const SIZE needs = TextNeeds(control, font, &room, &height);
    if (needs.cx > room || needs.cy > height)
      std::printf("cut %d %s text needs %ldx%ld, has %ldx%ld\n", id, name.c_str(), needs.cx, needs.cy, room, height);
  }
  return 0;
}
