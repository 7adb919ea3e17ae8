#include "tests/support/page_driver.h"

#include "document/editor_state.h"
#include "pages/pages.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* DriverClass = "SkaldrunPageDriver";

struct DriverState {
  HWND mainWindow = nullptr;
  HWND tabControl = nullptr;
  HWND currentPage = nullptr;
  int currentTab = 0;
  std::vector<Heard> heard;
};

DriverState& Driver() {
  static DriverState state;
  return state;
}

void Resync(DriverState& d) {
  if (d.currentPage == nullptr) return;
  SendMessageA(d.currentPage, UM_REFRESH, IsFileOpen() ? 1 : 0, 0);
  ShowWindow(d.currentPage, SW_SHOW);
}

void MakeTabs(DriverState& d, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  d.tabControl = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, client.right - 16,
                                 client.bottom - 16, window, nullptr, nullptr, nullptr, 0);
  for (std::size_t tab = 0; tab < TabCount; ++tab) {
    const TCITEMA item{TCIF_TEXT, TabPages[tab].page->tabText};
    SendMessageA(d.tabControl, TCM_INSERTITEMA, tab, reinterpret_cast<LPARAM>(&item));
  }
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DriverState& d = Driver();
  d.heard.push_back({message, wParam, lParam});
  switch (message) {
    case WM_CREATE:
      d.mainWindow = window;
      MakeTabs(d, window);
      return 0;
    case UM_CREATEPAGE:
      if (wParam < TabCount) {
        const TabPage& tab = TabPages[wParam];
        d.currentPage = CreateDialogParamA(nullptr, tab.page->templateId, d.tabControl, tab.proc, 0);
      }
      Resync(d);
      return 0;
    case UM_REFRESH:
      Resync(d);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->code != TCN_SELCHANGE) return 0;
      if (d.currentPage != nullptr) DestroyWindow(d.currentPage);
      d.currentPage = nullptr;
      d.currentTab = static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
      SendMessageA(window, UM_CREATEPAGE, static_cast<WPARAM>(d.currentTab), 0);
      return 0;
    }
    case WM_DESTROY:
      d.currentPage = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND Control(int id) {
  HWND control = GetDlgItem(Driver().currentPage, id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

}  // namespace

HWND StartPages(int tab) {
  StopPages();
  static const bool registered = [] {
    WNDCLASSEXA windowClass;
    windowClass.cbSize = 48;
    windowClass.lpfnWndProc = MainProc;
    windowClass.lpszMenuName = IDR_MAIN_MENU;
    windowClass.lpszClassName = DriverClass;
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  DriverState& d = Driver();
  d.currentTab = tab;
  HWND window = CreateWindowExA(0, DriverClass, "Skaldrun", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                120, 60, 422, 389, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(window, nullptr);
  SendMessageA(d.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  SendMessageA(window, UM_CREATEPAGE, static_cast<WPARAM>(tab), 0);
  ShowWindow(window, SW_SHOW);
  return window;
}

void StopPages() {
  DriverState& d = Driver();
  if (d.mainWindow != nullptr) DestroyWindow(d.mainWindow);
  d = DriverState{};
}

HWND MainWindow() { return Driver().mainWindow; }
HWND TabControl() { return Driver().tabControl; }
HWND CurrentPage() { return Driver().currentPage; }
int CurrentTab() { return Driver().currentTab; }

const std::vector<Heard>& HeardByMainWindow() { return Driver().heard; }

std::vector<Heard> HeardOf(UINT message) {
  std::vector<Heard> found;
  for (const Heard& h : Driver().heard)
    if (h.message == message) found.push_back(h);
  return found;
}

void ChangeTab(int tab) {
  DriverState& d = Driver();
  SendMessageA(d.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  const NMHDR header{d.tabControl, 0, TCN_SELCHANGE};
  SendMessageA(d.mainWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void Resynchronise() { SendMessageA(Driver().mainWindow, UM_REFRESH, 0, 0); }

void CommitBeforeSave() {
  if (Driver().currentPage != nullptr) SendMessageA(Driver().currentPage, UM_COMMIT, 0, 0);
}

void TypeInto(int id, std::string_view text) { EXPECT_TRUE(PersonTypesText(Control(id), text)) << "typing into " << id; }

void ClickOn(int id) { EXPECT_TRUE(PersonClicksButton(Control(id))) << "clicking " << id; }

void PickEntry(int id, std::string_view entryText) {
  HWND list = Control(id);
  const auto count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text;
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
    if (text == entryText) {
      EXPECT_TRUE(PersonPicksListEntry(list, static_cast<int>(i))) << "picking in " << id;
      return;
    }
  }
  ADD_FAILURE() << "no entry \"" << entryText << "\" in list " << id;
}

std::string ShownText(int id) { return GetWindowTextA(Control(id)); }

std::string ShownEntry(int id) {
  HWND list = Control(id);
  const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return "";
  std::string text;
  SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  return text;
}

bool ShownChecked(int id) { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool ShownEnabled(int id) { return IsWindowEnabled(Control(id)) != FALSE; }
