/*
 * Plays the main window's part of the page protocol on a registered window class, so that tests
 * can drive real pages through the Qt host. StartStandInAt ends any earlier window, registers the
 * class once and creates the window; WM_CREATE then arrives inside CreateWindowExA and builds the
 * tab control and the first page. A tab change reaches StandInProc as WM_NOTIFY, which destroys
 * the old page and makes the new one. All of them share the single state behind Stand(), where the
 * messages are also recorded, so the tab must be stored there before the window is created.
 */
#include "tests/qt/stand_in_window.h"

#include "pages/pages.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "resources/resource.h"

#include <string>

namespace {

constexpr const char* StandInClass = "SkaldrunQtStandIn";

void Resynchronise(StandIn& s) {
  if (s.currentPage == nullptr) return;
  SendMessageA(s.currentPage, UM_REFRESH, IsFileOpen() ? 1 : 0, 0);
  ShowWindow(s.currentPage, SW_SHOW);
}

void CreatePage(StandIn& s, int tab) {
  const TabPage& page = TabPages[static_cast<std::size_t>(tab)];
  s.currentPage = CreateDialogParamA(nullptr, page.page->templateId, s.tabControl, page.proc, 0);
  s.currentTab = tab;
  Resynchronise(s);
}

LRESULT StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  StandIn& s = Stand();
  // Recorded ahead of the switch, so messages that the window handles itself or leaves to the
  // default procedure are both in the record, in order of arrival.
  s.heard.push_back({message, wParam, lParam});
  switch (message) {
    case WM_CREATE: {
      s.mainWindow = window;
      RECT client{};
      GetClientRect(window, &client);
      s.tabControl = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, client.right - 16,
                                     client.bottom - 16, window, nullptr, nullptr, nullptr, 0);
      for (std::size_t tab = 0; tab < TabCount; ++tab) {
        const TCITEMA item{TCIF_TEXT, TabPages[tab].page->tabText};
        SendMessageA(s.tabControl, TCM_INSERTITEMA, tab, reinterpret_cast<LPARAM>(&item));
      }
      // Selecting by message raises no TCN_SELCHANGE on Windows, so the first page is made
      // directly below.
      SendMessageA(s.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(s.currentTab), 0);
      CreatePage(s, s.currentTab);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->code != TCN_SELCHANGE) return 0;
      if (s.currentPage != nullptr) DestroyWindow(s.currentPage);
      // Cleared between the two pages, so the destroyed handle is not found while the next page is
      // being created.
      s.currentPage = nullptr;
      CreatePage(s, static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return 0;
    }
    case WM_DESTROY:
      s.currentPage = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

StandIn& Stand() {
  static StandIn state;
  return state;
}

HWND StartStandIn(int tab) { return StartStandInAt(tab, 120, 60); }

HWND StartStandInAt(int tab, int x, int y) {
  StopStandIn();
  // A function-level static runs the registration once per process; registering the same class
  // name again would fail.
  static const bool registered = [] {
    WNDCLASSEXA windowClass;
    windowClass.cbSize = 48;
    windowClass.lpfnWndProc = StandInProc;
    windowClass.hIcon = LoadIconA(nullptr, IDI_PROGRAM);
    windowClass.lpszMenuName = IDR_MAIN_MENU;
    windowClass.lpszClassName = StandInClass;
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  Stand().currentTab = tab;
  HWND window = CreateWindowExA(0, StandInClass, "Skaldrun", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                x, y, 422, 389, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

void StopStandIn() {
  StandIn& s = Stand();
  if (s.mainWindow != nullptr) DestroyWindow(s.mainWindow);
  // Reset only after the destruction, whose messages still go through StandInProc and write to
  // this state.
  s = StandIn{};
}

std::vector<Heard> HeardOf(UINT message) {
  std::vector<Heard> found;
  for (const Heard& h : Stand().heard)
    if (h.message == message) found.push_back(h);
  return found;
}

void OpenCharacter(const CharacterImage& image) {
  EditorState& doc = Editor();
  doc.image = image;
  doc.fullPath = "/tmp/hero.chr";
  doc.fileName = std::string("hero.chr");
  doc.directory = "/tmp/";
}
