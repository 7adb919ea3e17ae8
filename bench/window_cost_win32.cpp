// What one window of each kind the editor's first page is made of costs to make, here, for
// scripts/bench-windows: built by the same build with the same flags and manifest as skaldrun.exe,
// so that the controls are Common Controls 6's. Each window is made as the Win32 host makes it: in
// a hidden main window, then given the dialog font; a drop-down list is also filled and given a
// selection. Prints the median of ROUNDS windows of each kind, in milliseconds, one kind a line,
// after one of each to warm up:
//   window_cost_win32 [ROUNDS]
// The hidden popup and the hidden top-level child of the desktop are what a drop-down list makes
// for its list (Windows keeps it above every window), shown apart to tell that cost from the rest.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Milliseconds() {
  LARGE_INTEGER count{}, frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Kind {
  const char* name;
  const wchar_t* className;
  DWORD style;
  bool topLevel;  // made without the main window as its parent
  bool filled;    // a list: twenty entries, then one of them selected
};

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
const Kind Kinds[] = {
    {"static text", WC_STATICW, Child | SS_LEFT, false, false},
    {"number edit", WC_EDITW, Child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, false, false},
    {"group box", WC_BUTTONW, Child | BS_GROUPBOX, false, false},
    {"check box", WC_BUTTONW, Child | WS_TABSTOP | BS_AUTOCHECKBOX, false, false},
    {"drop-down list, filled", WC_COMBOBOXW, Child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, false, true},
    {"hidden popup (a list's own window)", WC_LISTBOXW, WS_POPUP | WS_BORDER, true, false},
    {"hidden child of the desktop", WC_LISTBOXW, WS_CHILD | WS_BORDER, true, false},
};

double MakeOne(const Kind& kind, HWND parent, HFONT font, int at) {
  const double start = Milliseconds();
  HWND owner = kind.topLevel ? (kind.style & WS_CHILD) != 0 ? GetDesktopWindow() : parent : parent;
  HWND window = CreateWindowExW(kind.topLevel ? WS_EX_TOOLWINDOW : 0, kind.className, L"Strength", kind.style, 8,
                                8 + (at % 12) * 24, 120, kind.filled ? 150 : 20, owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return -1;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (kind.filled) {
    for (int entry = 0; entry < 20; ++entry)
      SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Carrion Crawler"));
    SendMessageW(window, CB_SETCURSEL, 3, 0);
  }
  return Milliseconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  HWND frame = CreateWindowExW(0, WC_STATICW, L"Window costs", WS_OVERLAPPEDWINDOW, 100, 100, 480, 360, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  if (frame == nullptr) return 1;
  HDC screen = GetDC(nullptr);
  HFONT font = CreateFontW(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  ReleaseDC(nullptr, screen);
  for (const Kind& kind : Kinds) MakeOne(kind, frame, font, 0);
  for (const Kind& kind : Kinds) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) times.push_back(MakeOne(kind, frame, font, round));
    std::sort(times.begin(), times.end());
    std::printf("%.2f %s\n", times[times.size() / 2], kind.name);
  }
  std::fflush(stdout);
  return 0;
}
