// The floor the editor's start-up on Windows is measured against (scripts/bench-windows): what any
// Win32 program with the editor's kind of window does before its own work, built by the same build
// with the same flags and manifest as skaldrun.exe. One titled main window of the editor's style
// and size, the editor's menu bar (two menus, the same items), and a WC_TABCONTROL of three tabs
// filling it as the editor's does, in the dialog font; no page on any tab.
//   plain_window_win32 [WIDTH HEIGHT]
// WIDTH and HEIGHT are the size of the window as the X server shows it under Wine (the window
// less the caption and frame the window manager's side draws), which the probe reads from the
// editor's own window; without them the window has the editor's planned outer size.
// Built with FIRST_PAGE (plain_page_win32), the first tab also holds the windows the editor's
// first page is made of, of the same kinds and in the same numbers, each made as the Win32 host
// makes its controls (given the dialog font, a list filled and one entry picked, an edit its
// number): what any program showing that page pays for its windows, beside the editor.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>

namespace {

constexpr DWORD MainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
HWND tabs = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (tabs != nullptr) MoveWindow(tabs, 8, 8, LOWORD(lParam) - 16, HIWORD(lParam) - 16, TRUE);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

HMENU MakeMenu() {
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 101, L"&Open\tCtrl+O");
  AppendMenuW(file, MF_STRING, 102, L"&Save\tCtrl+S");
  AppendMenuW(file, MF_STRING, 103, L"&Save As...");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, 104, L"&Restore");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, 105, L"&Exit");
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, 106, L"&About");
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&?");
  return bar;
}

#ifdef FIRST_PAGE
HWND Make(HWND page, const wchar_t* className, DWORD style, const wchar_t* text, int x, int y, int width, int height,
          HFONT font) {
  HWND window = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, page, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}

// Seven group boxes with a number edit in each, five drop-down lists of 56 entries between them,
// two radio buttons and a label, on a page over the tab control's page area.
void MakeFirstPage(HWND tabControl, HFONT font) {
  RECT area{};
  GetClientRect(tabControl, &area);
  SendMessageW(tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, L"PlainPage", L"", WS_CHILD | WS_VISIBLE, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, tabControl, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < 7; ++i) {
    Make(page, WC_BUTTONW, BS_GROUPBOX, L"Strength", 8 + (i % 2) * 110, 8 + (i / 2) * 44, 100, 40, font);
    HWND edit = Make(page, WC_EDITW, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, L"", 20 + (i % 2) * 110,
                     24 + (i / 2) * 44, 50, 20, font);
    SetWindowTextW(edit, L"18");
  }
  const int entries[5] = {7, 20, 9, 2, 18};
  for (int i = 0; i < 5; ++i) {
    HWND list =
        Make(page, WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, L"", 240, 8 + i * 30, 150, 150, font);
    for (int entry = 0; entry < entries[i]; ++entry)
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Carrion Crawler"));
    SendMessageW(list, CB_SETCURSEL, 1, 0);
  }
  Make(page, WC_BUTTONW, WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, L"Male", 240, 170, 60, 20, font);
  Make(page, WC_BUTTONW, BS_AUTORADIOBUTTON, L"Female", 310, 170, 60, 20, font);
  Make(page, WC_STATICW, SS_LEFT, L"Hit points", 240, 200, 80, 16, font);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"PlainWindow";
  RegisterClassExW(&windowClass);
#ifdef FIRST_PAGE
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = L"PlainPage";
  RegisterClassExW(&windowClass);
#endif

  HMENU menu = MakeMenu();
  int width = 422, height = 389;
  if (argc >= 3) {
    // The X window under Wine is the client area with the menu bar: the caption and the frame
    // are the window manager's.
    RECT outer{0, 0, std::atoi(argv[1]), std::atoi(argv[2]) - GetSystemMetrics(SM_CYMENU)};
    AdjustWindowRectEx(&outer, MainWindowStyle, TRUE, 0);
    width = outer.right - outer.left;
    height = outer.bottom - outer.top;
  }
  HWND window = CreateWindowExW(0, L"PlainWindow", L"Plain window", MainWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                width, height, nullptr, menu, instance, nullptr);
  if (window == nullptr) return 1;

  RECT client{};
  GetClientRect(window, &client);
  tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 8, 8,
                         client.right - 16, client.bottom - 16, window, nullptr, instance, nullptr);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const wchar_t* names[] = {L"Standard", L"Special", L"Advanced"};
  for (int tab = 0; tab < 3; ++tab) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(names[tab]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  }
#ifdef FIRST_PAGE
  MakeFirstPage(tabs, font);
#endif

  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  return static_cast<int>(message.wParam);
}
