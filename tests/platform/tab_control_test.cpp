// The tab control: inserting tabs, the selection by message (which tells nobody) and a person's
// click, which tells the parent with TCN_SELCHANGE once the new tab is selected.
#include "platform/tab_control.h"
#include "platform/window_classes.h"

#include "tests/platform/layer_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the parent learnt from each notification, read while it was being handled: the header
// lives only as long as the call.
struct Notice {
  WPARAM wParam;
  HWND from;
  std::uintptr_t idFrom;
  int code;
  LRESULT selectionSeen;
};

// The list is a function-local static, so it outlives a single test; SetUp empties it before each
// test of the fixture.
std::vector<Notice>& Notices() {
  static std::vector<Notice> notices;
  return notices;
}

// Stands in for the program's main window. While still inside WM_NOTIFY it asks the control for
// TCM_GETCURSEL, so selectionSeen shows whether the selection had changed before the parent was
// told.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    Notices().push_back(
        {wParam, header->hwndFrom, header->idFrom, header->code, SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)});
  }
  // The message goes into the inbox as well, which lets a test check both the details of a
  // notification and that nothing else reached the parent.
  return RecordingProc(window, message, wParam, lParam);
}

// With a mask of 0 the text is passed but not marked as valid, and the tab is then made with an
// empty label.
LRESULT Insert(HWND tabs, WPARAM index, const char* text, UINT mask = TCIF_TEXT) {
  const TCITEMA item{mask, text};
  return SendMessageA(tabs, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
}

std::vector<std::string> Tabs(HWND tabs) {
  std::vector<std::string> texts;
  for (const ListItem& item : tabs->items) texts.push_back(item.text);
  return texts;
}

class TabControlTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    Notices().clear();
    // The parent has to exist before the control, which is created as its child with the ID 7.
    parent = CreateWindowWithProc(nullptr, ParentProc, "Skaldrun");
    tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 398, 327, parent, nullptr,
                           nullptr, nullptr, 7);
    ASSERT_TRUE(IsWindow(tabs));
    // The parent's own creation has already been recorded through ParentProc. Clearing it here
    // lets a test read an empty inbox as "my steps told nobody".
    Inbox().clear();
  }

  HWND parent = nullptr;
  HWND tabs = nullptr;
};

// With no tabs inserted there is nothing to select, so TCM_GETCURSEL answers -1 rather than 0.
TEST_F(TabControlTest, TheControlIsPlacedInPixelsWithItsId) {
  EXPECT_EQ(GetDlgCtrlID(tabs), 7);
  EXPECT_EQ(GetDlgItem(parent, 7), tabs);
  EXPECT_EQ(tabs->pixelX, 8);
  EXPECT_EQ(tabs->pixelY, 8);
  RECT rect{};
  GetClientRect(tabs, &rect);
  EXPECT_EQ(rect.right, 398);
  EXPECT_EQ(rect.bottom, 327);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(TabControlTest, InsertingPlacesTabsAndKeepsTheSelectedOne) {
  EXPECT_EQ(Insert(tabs, 0, "Standard"), 0);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);  // the first tab is selected
  EXPECT_EQ(Insert(tabs, 1, "Advanced"), 1);
  EXPECT_EQ(Insert(tabs, 1, "Special"), 1);
  EXPECT_EQ(Insert(tabs, 99, "Last"), 3);  // past the end appends
  EXPECT_EQ(Insert(tabs, 4, "Plain", 0), 4);
  EXPECT_EQ(Tabs(tabs), (std::vector<std::string>{"Standard", "Special", "Advanced", "Last", ""}));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 5);

  // The selection follows the tab and not the index. "Advanced" is selected at 2, inserting
  // "First" before it moves it to 3, and inserting "After" at 4 comes behind it and leaves it at
  // 3.
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_EQ(Insert(tabs, 0, "First"), 0);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 3);  // still "Advanced"
  EXPECT_EQ(Insert(tabs, 4, "After"), 4);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 3);

  // An insertion without an item or at a negative index is refused with -1 and adds nothing: the
  // count is the five tabs from before plus "First" and "After".
  EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 0, 0), -1);
  EXPECT_EQ(Insert(tabs, static_cast<WPARAM>(-1), "Negative"), -1);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 7);
  EXPECT_TRUE(Inbox().empty());
}

TEST_F(TabControlTest, SelectingByMessageReturnsThePreviousTabAndTellsNobody) {
  // Index 9 is past the end on every pass, so each tab is appended and the order is that of the
  // list.
  for (const char* text : {"Standard", "Special", "Advanced"}) Insert(tabs, 9, text);
  // The previous tab is 0 because the first insertion selected it.
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 1, 0), 2);
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 1, 0), 1);
  // An index outside the three tabs answers -1 and leaves the selection where it was, at 1.
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 3, 0), -1);
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0), -1);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Inbox().empty());
  EXPECT_TRUE(Notices().empty());
}

TEST_F(TabControlTest, APersonsClickSelectsThenNotifiesTheParentOnce) {
  for (const char* text : {"Standard", "Special", "Advanced"}) Insert(tabs, 9, text);
  EXPECT_TRUE(PersonSelectsTab(tabs, 2));
  ASSERT_EQ(Notices().size(), 1u);
  const Notice& notice = Notices()[0];
  EXPECT_EQ(notice.wParam, 7u);
  EXPECT_EQ(notice.from, tabs);
  EXPECT_EQ(notice.idFrom, 7u);
  EXPECT_EQ(notice.code, TCN_SELCHANGE);
  EXPECT_EQ(notice.selectionSeen, 2);
  ASSERT_EQ(Inbox().size(), 1u);
  EXPECT_EQ(Inbox()[0].window, parent);
  EXPECT_EQ(Inbox()[0].message, WM_NOTIFY);

  // The tab already shown, a tab that is not there, or a control that cannot be clicked: nothing.
  Notices().clear();
  EXPECT_FALSE(PersonSelectsTab(tabs, 2));
  EXPECT_FALSE(PersonSelectsTab(tabs, 3));
  EXPECT_FALSE(PersonSelectsTab(tabs, -1));
  // A click needs the control itself enabled and visible; each state is put back before the next
  // one is tried, so that one cause is tested at a time.
  EnableWindow(tabs, FALSE);
  EXPECT_FALSE(PersonSelectsTab(tabs, 0));
  EnableWindow(tabs, TRUE);
  ShowWindow(tabs, SW_HIDE);
  EXPECT_FALSE(PersonSelectsTab(tabs, 0));
  ShowWindow(tabs, SW_SHOW);
  // The control's own flag is still enabled here, yet a disabled parent is enough to block the
  // click.
  EnableWindow(parent, FALSE);
  EXPECT_FALSE(PersonSelectsTab(tabs, 0));
  EnableWindow(parent, TRUE);
  EXPECT_TRUE(Notices().empty());
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);

  EXPECT_TRUE(PersonSelectsTab(tabs, 0));
  EXPECT_EQ(Notices().size(), 1u);
  // The control goes with its parent, so its handle is dead by the time of the last click.
  DestroyWindow(parent);
  EXPECT_FALSE(PersonSelectsTab(tabs, 1));
}

}  // namespace
