#include "tests/support/page_driver.h"

#include "document/editor_state.h"
#include "pages/pages.h"
#include "platform/person.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DriverState {
  HWND mainWindow = nullptr;
  HWND tabControl = nullptr;
  HWND currentPage = nullptr;
  int currentTab = 0;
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

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  DriverState& d = Driver();
  if (window != d.mainWindow && d.mainWindow != nullptr) return 0;
  switch (message) {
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
    default:
      return 0;
  }
}

LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

HWND Control(int id) {
  HWND control = GetDlgItem(Driver().currentPage, id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

}  // namespace

void StartPages(int tab) {
  StopPages();
  DriverState& d = Driver();
  d.mainWindow = CreateWindowWithProc(nullptr, MainProc, "Skaldrun");
  d.tabControl = CreateWindowWithProc(d.mainWindow, TabControlProc, "");
  d.currentTab = tab;
  SendMessageA(d.mainWindow, UM_CREATEPAGE, static_cast<WPARAM>(tab), 0);
}

void StopPages() {
  DriverState& d = Driver();
  if (d.mainWindow != nullptr) DestroyWindow(d.mainWindow);
  d = DriverState{};
}

HWND CurrentPage() { return Driver().currentPage; }
int CurrentTab() { return Driver().currentTab; }

void ChangeTab(int tab) {
  DriverState& d = Driver();
  if (d.currentPage != nullptr) DestroyWindow(d.currentPage);
  d.currentPage = nullptr;
  d.currentTab = tab;
  SendMessageA(d.mainWindow, UM_CREATEPAGE, static_cast<WPARAM>(tab), 0);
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
