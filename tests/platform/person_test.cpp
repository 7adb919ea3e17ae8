// A person acting on controls: what each control lets them do, the state it changes by itself,
// and the notification its dialog gets.
#include "platform/person.h"

#include "resources/resource.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Types, clicks and picks as a person would in dialogs made from the program's own templates, then
// reads the controls back with ordinary control messages. Dialogs with the recording procedure
// show in the inbox whether anything was sent to them. Those with NotifiedProc or ClosingProc
// write to one global record, which each notification test resets first. These tests use no layer
// fixture, so each one sets up and gives up its own dialogs.
LRESULT Check(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0); }

// The tests' controls start out disabled by their templates and would refuse a person, so they are
// enabled first.
HWND EnabledItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  EnableWindow(control, TRUE);
  return control;
}

TEST(PersonTypesText, NumberOnlyEditsTakeDigitsOnly) {
  WindowGuard page(RecordingDialog(IDD_ADVANCED));
  HWND level = EnabledItem(page.window, IDC_ADVANCED_LEVEL1);
  HWND thac0 = EnabledItem(page.window, IDC_ADVANCED_THAC0);
  struct Row {
    const char* typed;
    bool numberOnly;  // accepted by an ES_NUMBER edit
  };
  // The empty text passes because it holds no character that is not a digit. One wrong character
  // refuses the whole text, signs and spaces included.
  const Row rows[] = {{"42", true},  {"007", true}, {"", true},    {"-5", false},
                      {"4a", false}, {" 5", false}, {"+5", false}, {"1.5", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // A known text to fall back on: after the refused "4a" the edit must still read "9", not "4".
    SetWindowTextA(level, "9");
    EXPECT_EQ(PersonTypesText(level, row.typed), row.numberOnly);
    EXPECT_EQ(GetWindowTextA(level), row.numberOnly ? row.typed : "9");
    EXPECT_TRUE(PersonTypesText(thac0, row.typed));  // the signed edit takes anything
    EXPECT_EQ(GetWindowTextA(thac0), row.typed);
  }
  EXPECT_TRUE(Inbox().empty());  // typing notifies nobody
}

TEST(PersonActs, RefusedOnWhatAPersonCannotReach) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  HWND strength = GetDlgItem(page.window, IDC_STANDARD_STRENGTH);
  HWND male = GetDlgItem(page.window, IDC_STANDARD_MALE);
  HWND race = GetDlgItem(page.window, IDC_STANDARD_RACE);
  // Gives the list an entry, so that refusing index 0 below is due to the control's state and not
  // to an empty list.
  SendMessageA(race, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Human"));
  SetWindowTextA(strength, "10");

  // Checks the return values and also that a refused act leaves no trace: the text, the check mark
  // and the selection stay as they were, and the dialog hears nothing.
  auto refusedAll = [&](const char* why) {
    SCOPED_TRACE(why);
    EXPECT_FALSE(PersonTypesText(strength, "12"));
    EXPECT_FALSE(PersonClicksButton(male));
    EXPECT_FALSE(PersonPicksListEntry(race, 0));
    EXPECT_EQ(GetWindowTextA(strength), "10");
    EXPECT_EQ(Check(page.window, IDC_STANDARD_MALE), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(race, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(Inbox().empty());
  };
  refusedAll("disabled as the template leaves them");

  for (HWND control : {strength, male, race}) EnableWindow(control, TRUE);
  // The controls are enabled by now, so the refusal can come only from their dialog.
  EnableWindow(page.window, FALSE);
  refusedAll("dialog disabled");

  EnableWindow(page.window, TRUE);
  for (HWND control : {strength, male, race}) ShowWindow(control, SW_HIDE);
  refusedAll("hidden");

  for (HWND control : {strength, male, race}) ShowWindow(control, SW_SHOW);
  // The same act now succeeds, which shows that the refusals above came from the state of the
  // controls. The cases below fail for their kind or for a missing window.
  EXPECT_TRUE(PersonTypesText(strength, "12"));
  EXPECT_FALSE(PersonTypesText(race, "12"));                      // no edit
  EXPECT_FALSE(PersonClicksButton(strength));                     // no button
  EXPECT_FALSE(PersonClicksButton(GetDlgItem(page.window, -1)));  // a label
  EXPECT_FALSE(PersonPicksListEntry(strength, 0));                // no list
  EXPECT_FALSE(PersonTypesText(nullptr, "1"));
  EXPECT_FALSE(PersonTypesText(page.window, "1"));  // the dialog itself
}

TEST(PersonClicksButton, AutoRadioButtonsCheckOneOfTheirGroup) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  HWND male = EnabledItem(page.window, IDC_STANDARD_MALE);
  HWND female = EnabledItem(page.window, IDC_STANDARD_FEMALE);

  // Nothing here clears the partner by hand: the click checks one button and unchecks the rest of
  // its group.
  EXPECT_TRUE(PersonClicksButton(male));
  EXPECT_EQ(Check(page.window, IDC_STANDARD_MALE), BST_CHECKED);
  EXPECT_EQ(Check(page.window, IDC_STANDARD_FEMALE), BST_UNCHECKED);
  EXPECT_TRUE(PersonClicksButton(female));
  EXPECT_EQ(Check(page.window, IDC_STANDARD_MALE), BST_UNCHECKED);
  EXPECT_EQ(Check(page.window, IDC_STANDARD_FEMALE), BST_CHECKED);
  EXPECT_TRUE(PersonClicksButton(female));  // clicking the checked one keeps it checked
  EXPECT_EQ(Check(page.window, IDC_STANDARD_FEMALE), BST_CHECKED);

  // A state the program never sets is cleared all the same; a disabled partner is too.
  SendMessageA(male, BM_SETCHECK, 2, 0);
  // Disabling keeps a person from clicking the button but does not take it out of its group.
  EnableWindow(male, FALSE);
  EXPECT_TRUE(PersonClicksButton(female));
  EXPECT_EQ(Check(page.window, IDC_STANDARD_MALE), BST_UNCHECKED);
}

TEST(PersonClicksButton, AGroupEndsAtTheNextWsGroupItem) {
  WindowGuard page(RecordingDialog(IDD_STANDARD));
  HWND male = EnabledItem(page.window, IDC_STANDARD_MALE);
  HWND female = EnabledItem(page.window, IDC_STANDARD_FEMALE);
  female->style |= WS_GROUP;  // now "Female" starts a group of its own
  // Each button is now a group of its own, so checking one leaves the other alone. The click on
  // "Male" shows that clearing stops before the next group, and the second click on "Female" shows
  // that it does not reach back.
  EXPECT_TRUE(PersonClicksButton(female));
  EXPECT_TRUE(PersonClicksButton(male));
  EXPECT_EQ(Check(page.window, IDC_STANDARD_MALE), BST_CHECKED);
  EXPECT_EQ(Check(page.window, IDC_STANDARD_FEMALE), BST_CHECKED);
  EXPECT_TRUE(PersonClicksButton(female));
  EXPECT_EQ(Check(page.window, IDC_STANDARD_MALE), BST_CHECKED);
}

TEST(PersonClicksButton, CheckBoxToggles) {
  WindowGuard page(RecordingDialog(IDD_SPECIAL));
  HWND box = EnabledItem(page.window, IDC_SPECIAL_MAX_QUANTITIES);
  const struct {
    WPARAM before;
    LRESULT after;
  } rows[] = {{BST_UNCHECKED, BST_CHECKED}, {BST_CHECKED, BST_UNCHECKED}, {2, BST_CHECKED}};
  // The third row starts from state 2 and ends checked, so a click unchecks the box only when it
  // was checked.
  for (const auto& row : rows) {
    SendMessageA(box, BM_SETCHECK, row.before, 0);
    EXPECT_TRUE(PersonClicksButton(box));
    EXPECT_EQ(Check(page.window, IDC_SPECIAL_MAX_QUANTITIES), row.after) << row.before;
  }
}

// ---- notifications --------------------------------------------------------------------------

struct Notified {
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // No answer to BM_GETCHECK or CB_GETCURSEL is -5, not even CB_ERR, which is -1. Finding it after
  // a test means the dialog was never notified.
  LRESULT checkSeen = -5;  // the control's state as the dialog saw it
  LRESULT selectionSeen = -5;
  int commands = 0;
};
Notified notified;

LRESULT NotifiedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return FALSE;
  ++notified.commands;
  notified.wParam = wParam;
  notified.lParam = lParam;
  HWND control = reinterpret_cast<HWND>(lParam);
  // Asked while the notification is still being handled, which is what proves the order: a control
  // that notified first and changed afterwards would show its old state here. Both questions go to
  // every kind of control, and a test reads only the answer that fits.
  notified.checkSeen = SendMessageA(control, BM_GETCHECK, 0, 0);
  notified.selectionSeen = SendMessageA(control, CB_GETCURSEL, 0, 0);
  EXPECT_EQ(GetParent(control), dialog);
  return FALSE;
}

TEST(PersonNotifies, ClicksReachTheDialogAfterTheStateChanged) {
  notified = {};
  WindowGuard page(CreateDialogParamA(nullptr, IDD_STANDARD, nullptr, NotifiedProc, 0));
  HWND female = EnabledItem(page.window, IDC_STANDARD_FEMALE);
  ASSERT_TRUE(PersonClicksButton(female));
  EXPECT_EQ(notified.commands, 1);
  // The low word carries the control's id and the high word the notification code; lParam carries
  // the control's handle.
  EXPECT_EQ(notified.wParam, MAKEWPARAM(IDC_STANDARD_FEMALE, BN_CLICKED));
  EXPECT_EQ(LOWORD(notified.wParam), IDC_STANDARD_FEMALE);
  EXPECT_EQ(HIWORD(notified.wParam), BN_CLICKED);
  EXPECT_EQ(notified.lParam, reinterpret_cast<LPARAM>(female));
  EXPECT_EQ(notified.checkSeen, BST_CHECKED);

  WindowGuard special(CreateDialogParamA(nullptr, IDD_SPECIAL, nullptr, NotifiedProc, 0));
  HWND box = EnabledItem(special.window, IDC_SPECIAL_MAX_QUANTITIES);
  ASSERT_TRUE(PersonClicksButton(box));
  // The record is not reset between the two dialogs, so the count goes on from 1.
  EXPECT_EQ(notified.commands, 2);
  EXPECT_EQ(notified.wParam, MAKEWPARAM(IDC_SPECIAL_MAX_QUANTITIES, BN_CLICKED));
  EXPECT_EQ(notified.checkSeen, BST_CHECKED);
}

TEST(PersonNotifies, EveryPickReachesTheDialogEvenOfTheShownEntry) {
  notified = {};
  WindowGuard page(CreateDialogParamA(nullptr, IDD_STANDARD, nullptr, NotifiedProc, 0));
  HWND classes = EnabledItem(page.window, IDC_STANDARD_CLASS);
  // Three entries make 0 to 2 the valid picks, so the -1 and 3 tried below lie just outside on
  // either side.
  for (const char* name : {"Mage", "Fighter", "---"})
    SendMessageA(classes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));

  ASSERT_TRUE(PersonPicksListEntry(classes, 1));
  EXPECT_EQ(notified.commands, 1);
  EXPECT_EQ(notified.wParam, MAKEWPARAM(IDC_STANDARD_CLASS, CBN_SELCHANGE));
  EXPECT_EQ(HIWORD(notified.wParam), 1);  // the code the pages commit on
  EXPECT_EQ(notified.lParam, reinterpret_cast<LPARAM>(classes));
  EXPECT_EQ(notified.selectionSeen, 1);

  // Picking the entry already shown notifies again, so a dialog cannot take the notification to
  // mean that the selection changed.
  ASSERT_TRUE(PersonPicksListEntry(classes, 1));
  EXPECT_EQ(notified.commands, 2);

  for (int bad : {-1, 3}) EXPECT_FALSE(PersonPicksListEntry(classes, bad)) << bad;
  // A refused pick sends nothing and leaves entry 1 selected.
  EXPECT_EQ(notified.commands, 2);
  EXPECT_EQ(SendMessageA(classes, CB_GETCURSEL, 0, 0), 1);
}

LRESULT ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    ++notified.commands;
    // Destroys the dialog, and the button with it, while the click is still being carried out. The
    // code that sent the notification must not touch the button once this returns.
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

TEST(PersonNotifies, APushButtonOnlyNotifiesAndMayCloseItsDialog) {
  notified = {};
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, ClosingProc, 0);
  HWND button = GetDlgItem(box, IDOK);
  // The click still counts as done, although the button no longer exists when the call returns.
  EXPECT_TRUE(PersonClicksButton(button));
  EXPECT_EQ(notified.commands, 1);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_FALSE(IsWindow(button));
  // A click through the old handle is refused, and the count stays at 1.
  EXPECT_FALSE(PersonClicksButton(button));
  EXPECT_EQ(notified.commands, 1);
}

}  // namespace
