// Control messages sent by the program: drop-down lists and buttons, on disabled controls as on
// enabled ones, and none of them raising a notification.
#include "platform/windows.h"

#include "resources/resource.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends list and button messages to controls of recording dialogs and checks both the answers and
// the state read back afterwards. Each test builds its own dialog through a WindowGuard, finds a
// control by its id and drives it with SendMessageA or SendDlgItemMessageA. Most tests end by
// requiring an empty Inbox, which shows that changes made from code are not reported as if a user
// had made them. The two small helpers here cast text and indexes to the message parameter types.
LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

// A negative index survives as a very large unsigned value, so Index(-1) is the -1 that list
// messages treat as no entry.
WPARAM Index(int index) { return static_cast<WPARAM>(index); }

TEST(ChoiceList, EntriesStayInTheOrderAddedWithDataByIndex) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  HWND list = GetDlgItem(page.window, IDC_STANDARD_CLASS);
  ASSERT_FALSE(IsWindowEnabled(list));  // the program fills its lists while they are still disabled

  // The names are unsorted and hold Bard twice, so a list that sorted or merged its entries would
  // fail.
  const char* names[] = {"Thief", "Bard", "Mage", "Bard"};
  for (int i = 0; i < 4; ++i) {
    // The answer is the index of the new entry, which the next message relies on to attach its
    // data.
    EXPECT_EQ(SendMessageA(list, CB_ADDSTRING, 0, Text(names[i])), i);
    // Data of 10 to 13 differs from the indexes 0 to 3, so an index returned in place of the data
    // would be noticed.
    EXPECT_EQ(SendMessageA(list, CB_SETITEMDATA, Index(i), 10 + i), TRUE);
  }
  EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 4);
  for (int i = 0; i < 4; ++i) {
    std::string text;
    // The text goes into a std::string whose address is passed, not into a character buffer. The
    // answer is the length without a terminator, 5 for Thief.
    EXPECT_EQ(SendMessageA(list, CB_GETLBTEXT, Index(i), reinterpret_cast<LPARAM>(&text)),
              static_cast<LRESULT>(std::string(names[i]).size()));
    EXPECT_EQ(text, names[i]);
    EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, Index(i), 0), 10 + i);
  }
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);  // nothing selected yet
  EXPECT_TRUE(Inbox().empty());
}

TEST(ChoiceList, BadIndexesAnswerCbErrAndChangeNothing) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  HWND list = GetDlgItem(page.window, IDC_STANDARD_RACE);
  SendMessageA(list, CB_ADDSTRING, 0, Text("Human"));
  SendMessageA(list, CB_SETITEMDATA, 0, 1);
  // With one entry, 0 is the sole valid index. The value 1 equals the count and is the nearest one
  // past the end.
  for (int bad : {-1, 1, 2, 1000}) {
    SCOPED_TRACE(bad);
    // A known text beforehand shows that a refused read leaves the caller's string as it was.
    std::string text = "untouched";
    EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, Index(bad), 0), CB_ERR);
    EXPECT_EQ(SendMessageA(list, CB_SETITEMDATA, Index(bad), 5), CB_ERR);
    EXPECT_EQ(SendMessageA(list, CB_GETLBTEXT, Index(bad), reinterpret_cast<LPARAM>(&text)), CB_ERR);
    EXPECT_EQ(text, "untouched");
  }
  // Still 1 and not 5, so none of the refused writes reached the existing entry.
  EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, 0, 0), 1);
  EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 1);
}

// Item data is 32 bits: what the program stores as -1 or 0xFFFFFFFF reads back as CB_ERR's value,
// which is what the choice-list helpers count on.
TEST(ChoiceList, ItemDataIsThirtyTwoBits) {
  WindowGuard page(RecordingDialog(IDD_SPECIAL));
  HWND list = GetDlgItem(page.window, IDC_SPECIAL_PLAYER_MODEL);
  SendMessageA(list, CB_ADDSTRING, 0, Text("a"));
  // The low 32 bits are kept and read back with their sign: 0xFFFFFFFF becomes -1, 0x7FFFFFFF
  // stays positive, and 0x100000005 loses its upper half and becomes 5.
  const struct {
    LPARAM stored;
    LRESULT read;
  } rows[] = {{0, 0},           {0x6200, 0x6200},         {0x4000, 0x4000}, {-1, -1},
              {0xFFFFFFFF, -1}, {0x7FFFFFFF, 0x7FFFFFFF}, {0x100000005, 5}};
  for (const auto& row : rows) {
    SendMessageA(list, CB_SETITEMDATA, 0, row.stored);
    EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, 0, 0), row.read) << row.stored;
  }
}

TEST(ChoiceList, SelectionFromCodeRaisesNothing) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  HWND list = GetDlgItem(page.window, IDC_STANDARD_ALIGNMENT);
  for (const char* name : {"Lawful Good", "Neutral Good", "---"}) SendMessageA(list, CB_ADDSTRING, 0, Text(name));

  EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
  // Clearing the selection answers CB_ERR even though the request is carried out, so that answer
  // alone does not mean failure.
  EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, Index(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
  // Selects an entry again first; otherwise the next check could not tell a cleared selection from
  // one that was already empty.
  SendMessageA(list, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 3, 0), CB_ERR);  // past the end: no selection
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_TRUE(Inbox().empty());
}

TEST(Buttons, CheckStateHoldsWhateverWasSetAndRaisesNothing) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  for (int id : {IDC_STANDARD_MALE, IDC_STANDARD_FEMALE}) {
    EXPECT_EQ(SendDlgItemMessageA(page.window, id, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The 0 after the 1 shows that a check can be taken away, and 7 that a value beyond the usual
    // button states is stored unchanged.
    for (WPARAM state : {1u, 0u, 2u, 7u}) {
      SendDlgItemMessageA(page.window, id, BM_SETCHECK, state, 0);
      EXPECT_EQ(SendDlgItemMessageA(page.window, id, BM_GETCHECK, 0, 0), static_cast<LRESULT>(state)) << id;
    }
  }
  // Setting one radio button from code leaves its partner alone; only a click unchecks the group.
  SendDlgItemMessageA(page.window, IDC_STANDARD_MALE, BM_SETCHECK, BST_CHECKED, 0);
  SendDlgItemMessageA(page.window, IDC_STANDARD_FEMALE, BM_SETCHECK, BST_CHECKED, 0);
  // The first button is read after the second was set, which is when an automatic group would have
  // unchecked it.
  EXPECT_EQ(SendDlgItemMessageA(page.window, IDC_STANDARD_MALE, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(Inbox().empty());

  WindowGuard special(RecordingDialog(IDD_SPECIAL));
  SendDlgItemMessageA(special.window, IDC_SPECIAL_MAX_QUANTITIES, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendDlgItemMessageA(special.window, IDC_SPECIAL_MAX_QUANTITIES, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendDlgItemMessageA(special.window, IDC_SPECIAL_STEALTH, BM_SETCHECK, BST_CHECKED, 0);  // an edit has no check state
  EXPECT_EQ(SendDlgItemMessageA(special.window, IDC_SPECIAL_STEALTH, BM_GETCHECK, 0, 0), 0);
}

TEST(Controls, MessagesToAMissingControlAnswerZero) {
  WindowGuard page(RecordingDialog(IDD_ADVANCED));
  // The control id belongs to another dialog, so this page has no such child.
  EXPECT_EQ(SendDlgItemMessageA(page.window, IDC_SPECIAL_MAX_QUANTITIES, BM_GETCHECK, 0, 0), 0);
  // Zero is also the index of a first entry, so the answer does not tell a caller that the control
  // is missing.
  EXPECT_EQ(SendDlgItemMessageA(page.window, IDC_SPECIAL_PLAYER_MODEL, CB_ADDSTRING, 0, Text("x")), 0);
  EXPECT_EQ(SendDlgItemMessageA(nullptr, IDC_ADVANCED_SAVE_DEATH, WM_SETTEXT, 0, Text("x")), 0);
  EXPECT_TRUE(Inbox().empty());
}

}  // namespace
