/*
 * Drives the pages through one main window whose state lives in a single static DriverState.
 * StartPages ends any earlier run, creates the window and shows the tab's page; from then on
 * MainProc records each message and offers it to the page host before handling it itself. The
 * helpers find controls by id on the current page and act on them or read them through window
 * messages. StopPages destroys the window and then resets the state, so handles and recorded
 * messages do not outlive a run.
 */
#include "tests/support/page_driver.h"

#include "document/editor_state.h"
#include "pages/pages.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "resources/resource.h"
#include "shell/page_host.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* DriverClass = "SkaldrunPageDriver";

struct DriverState {
  HWND mainWindow = nullptr;
  PageHost pages;
  std::vector<Heard> heard;
};

DriverState& Driver() {
  static DriverState state;
  return state;
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DriverState& d = Driver();
  // Recorded before any handling, so messages the page host consumes are heard too. An lParam is
  // kept as a bare value: what it points to, such as the header in ChangeTab, may be gone when a
  // test looks.
  d.heard.push_back({message, wParam, lParam});
  LRESULT result = 0;
  if (HandlePageMessage(d.pages, window, message, wParam, lParam, nullptr, &result)) return result;
  switch (message) {
    case WM_CREATE:
      // Set here because messages can arrive before CreateWindowExA returns the handle to
      // StartPagesAt.
      d.mainWindow = window;
      MakeTabControl(d.pages, window);
      return 0;
    case WM_DESTROY: d.pages.currentPage = nullptr; return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// A missing control fails the test but does not end it: the null handle is still returned and the
// caller goes on with it.
HWND Control(int id) {
  HWND control = GetDlgItem(Driver().pages.currentPage, id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

}  // namespace

HWND StartPages(int tab) { return StartPagesAt(tab, 120, 60); }

HWND StartPagesAt(int tab, int x, int y) {
  StopPages();
  // A static initialiser runs once per process, as registering the same class name a second time
  // would fail.
  static const bool registered = [] {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = MainProc;
    windowClass.hIcon = LoadIconA(nullptr, IDI_PROGRAM);
    windowClass.lpszMenuName = IDR_MAIN_MENU;
    windowClass.lpszClassName = DriverClass;
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  DriverState& d = Driver();
  // Has to follow StopPages, which resets the state, and precede the creation of the window, whose
  // WM_CREATE already works with d.pages.
  d.pages.currentTab = tab;
  HWND window = CreateWindowExA(0, DriverClass, "Skaldrun", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, x,
                                y, 422, 389, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(window, nullptr);
  ShowCurrentTab(d.pages, window);
  ShowWindow(window, SW_SHOW);
  return window;
}

void StopPages() {
  DriverState& d = Driver();
  // Destroyed while the state is still in place, since MainProc uses it during the destruction.
  // Without a window only the reset happens, so a repeated call does no harm.
  if (d.mainWindow != nullptr) DestroyWindow(d.mainWindow);
  d = DriverState{};
}

HWND MainWindow() { return Driver().mainWindow; }
HWND TabControl() { return Driver().pages.tabControl; }
HWND CurrentPage() { return Driver().pages.currentPage; }
int CurrentTab() { return Driver().pages.currentTab; }
void SetCurrentPage(HWND page) { Driver().pages.currentPage = page; }

// A reference to the live record: it grows with later messages and is emptied by ForgetHeard and
// StopPages. HeardOf returns a copy instead.
const std::vector<Heard>& HeardByMainWindow() { return Driver().heard; }
void ForgetHeard() { Driver().heard.clear(); }

std::vector<Heard> HeardOf(UINT message) {
  std::vector<Heard> found;
  for (const Heard& h : Driver().heard)
    if (h.message == message) found.push_back(h);
  return found;
}

void ChangeTab(int tab) {
  DriverState& d = Driver();
  // TCM_SETCURSEL changes the selection without sending TCN_SELCHANGE, so the notification a click
  // would cause is sent by hand.
  SendMessageA(d.pages.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  const NMHDR header{d.pages.tabControl, 0, TCN_SELCHANGE};
  SendMessageA(d.mainWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void Resynchronise() { SendMessageA(Driver().mainWindow, UM_REFRESH, 0, 0); }

void CommitBeforeSave() { CommitCurrentPage(Driver().pages); }

void TypeInto(int id, std::string_view text) {
  EXPECT_TRUE(PersonTypesText(Control(id), text)) << "typing into " << id;
}

void ClickOn(int id) { EXPECT_TRUE(PersonClicksButton(Control(id))) << "clicking " << id; }

void PickEntry(int id, std::string_view entryText) {
  HWND list = Control(id);
  const auto count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text;
    // This window layer fills a std::string here, not a character buffer as Windows would.
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
    // The whole text must match, and of several equal entries the first is picked.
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

// A button in the indeterminate state reads as not checked.
bool ShownChecked(int id) { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool ShownEnabled(int id) { return IsWindowEnabled(Control(id)) != FALSE; }
