// Where a person would click, for the end-to-end test of skaldrun.exe: "control_at TITLE ID"
// prints the screen position of the middle of the control with that ID in the top-level window
// titled TITLE, and "control_at TITLE 0" a spot of the window's own client area that no control
// covers. Wine's controls are no X windows of their own, so xdotool cannot find them itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  if (GetDlgCtrlID(window) != search->id || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int length = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
  std::wstring title(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title.data(), length);
  HWND top = FindWindowW(nullptr, title.c_str());
  if (top == nullptr) return 1;
  POINT spot{2, 2};
  const int id = std::atoi(argv[2]);
  if (id == 0) {
    ClientToScreen(top, &spot);
  } else {
    Search search{id, nullptr};
    EnumChildWindows(top, Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 1;
    RECT r{};
    GetWindowRect(search.found, &r);
    spot = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::printf("%ld %ld\n", spot.x, spot.y);
  return 0;
}
