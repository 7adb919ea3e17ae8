// Where a person would click, for the end-to-end test of skaldrun.exe: "control_at TITLE ID"
// prints the screen position of the middle of the control with that ID in the top-level window
// titled TITLE, "control_at TITLE 0" a spot of the window's own client area that no control
// covers, and "control_at TITLE SysTabControl32" a spot on the tab control's first tab.
// "control_at TITLE ID info" prints the control's class and its style bits in hex. Wine's controls are no X windows of their own, so xdotool cannot find them itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Search {
  int id;
  const wchar_t* className;  // nullptr: by ID
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  const bool matches =
      search->className != nullptr ? std::wstring(name) == search->className : GetDlgCtrlID(window) == search->id;
  if (!matches || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
    std::wstring title(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title.data(), length);
    HWND top = FindWindowW(nullptr, title.c_str());
    if (top == nullptr) return 1;
    Search search{std::atoi(argv[2]), nullptr, nullptr};
    EnumChildWindows(top, Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 1;
    char className[64] = {};
    GetClassNameA(search.found, className, 64);
    std::printf("%s %08lx\n", className, static_cast<unsigned long>(GetWindowLongW(search.found, GWL_STYLE)));
    return 0;
  }
  if (argc != 3) return 2;
  const int length = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
  std::wstring title(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title.data(), length);
  HWND top = FindWindowW(nullptr, title.c_str());
  if (top == nullptr) return 1;
  POINT spot{2, 2};
  const bool tabs = std::string(argv[2]) == "SysTabControl32";
  const int id = std::atoi(argv[2]);
  if (id == 0 && !tabs) {
    ClientToScreen(top, &spot);
  } else {
    Search search{id, tabs ? L"SysTabControl32" : nullptr, nullptr};
    EnumChildWindows(top, Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 1;
    RECT r{};
    GetWindowRect(search.found, &r);
    spot = tabs ? POINT{r.left + 12, r.top + 8} : POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::printf("%ld %ld\n", spot.x, spot.y);
  return 0;
}
