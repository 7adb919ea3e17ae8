// Windows and dialogs: creation from templates, synchronous nested messages, destruction with
// its order and its safety on dead handles, the window state calls and the host hooks.
#include "platform/host.h"
#include "platform/windows.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "platform/windows_internal.h"

#include "resources/dialog_templates.h"
#include "resources/resource.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- nesting -------------------------------------------------------------------------------

std::vector<std::string> trail;

// The outer message sends the inner one to the same window from within its own handling. Starting
// with 6, the inner message gets 7 and answers 40, and the outer one returns 41. The trail shows
// that the inner call finished before the outer one went on.
LRESULT NestingProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_USER + 1) {
    trail.push_back("outer begins");
    const LRESULT inner = SendMessageA(window, WM_USER + 2, wParam + 1, 0);
    trail.push_back("outer ends with " + std::to_string(inner));
    return inner + 1;
  }
  if (message == WM_USER + 2) {
    trail.push_back("inner with " + std::to_string(wParam));
    return 40;
  }
  return 0;
}

TEST(Messages, SendMessageRunsTheProcedureAtOnceAndNests) {
  trail.clear();
  WindowGuard mainWindow(CreateWindowWithProc(nullptr, NestingProc, "Skaldrun"));
  ASSERT_TRUE(IsWindow(mainWindow.window));
  EXPECT_EQ(GetWindowTextA(mainWindow.window), "Skaldrun");
  EXPECT_EQ(SendMessageA(mainWindow.window, WM_USER + 1, 6, 0), 41);
  EXPECT_EQ(trail, (std::vector<std::string>{"outer begins", "inner with 7", "outer ends with 40"}));
}

// Answers -1 to WM_CREATE and so refuses its window. It records the messages with a null window,
// because the test looks at their order alone.
LRESULT RefusingCreateProc(HWND, UINT message, WPARAM, LPARAM) {
  Inbox().push_back({nullptr, message, 0, 0});
  return message == WM_CREATE ? -1 : 0;
}

TEST(Messages, PlainWindowGetsWmCreateAndRefusingItCreatesNothing) {
  Inbox().clear();
  // A null title is accepted and reads back as an empty string.
  WindowGuard plain(CreateWindowWithProc(nullptr, RecordingProc, nullptr));
  ASSERT_EQ(Inbox().size(), 1u);
  EXPECT_EQ(Inbox()[0].message, WM_CREATE);
  EXPECT_EQ(Inbox()[0].window, plain.window);
  EXPECT_EQ(GetWindowTextA(plain.window), "");

  Inbox().clear();
  EXPECT_EQ(CreateWindowWithProc(nullptr, RefusingCreateProc, "no"), nullptr);
  ASSERT_EQ(Inbox().size(), 2u);
  // The refused window is told WM_DESTROY after its WM_CREATE, so a procedure can release what it
  // had set up before refusing.
  EXPECT_EQ(Inbox()[1].message, WM_DESTROY);
}

// ---- dialogs from templates ---------------------------------------------------------------

struct InitSeen {
  int calls = 0;
  HWND dialog = nullptr;
  // Starts at 99 so that the 0 the test expects must have come from the message and not from the
  // initial value.
  WPARAM wParam = 99;
  LPARAM lParam = 0;
  std::size_t children = 0;
  bool strEditFound = false;
};
// Shared between InitProc and the test that uses it. The test resets it before creating the
// dialog, since the procedure runs inside that call.
InitSeen initSeen;

// Counts the controls and looks one of them up during WM_INITDIALOG, which works only if all of
// them were made before the message was sent. The 18 it writes is read back after creation, so
// nothing may reset the controls afterwards.
LRESULT InitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  ++initSeen.calls;
  initSeen.dialog = dialog;
  initSeen.wParam = wParam;
  initSeen.lParam = lParam;
  initSeen.children = dialog->children.size();
  initSeen.strEditFound = GetDlgItem(dialog, IDC_STANDARD_STRENGTH) != nullptr;
  SetDlgItemInt(dialog, IDC_STANDARD_STRENGTH, 18, FALSE);
  return FALSE;
}

// One instance for the program's own module, the same on every call; none for any other module.
TEST(Module, TheProgramHasOneInstance) {
  // A null name means the program itself, and callers may compare its instance by pointer.
  HINSTANCE program = GetModuleHandleA(nullptr);
  EXPECT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), program);
  EXPECT_EQ(GetModuleHandleA("comctl32.dll"), nullptr);
}

TEST(Dialogs, InitDialogRunsBeforeCreationReturnsAndSeesEveryControl) {
  initSeen = {};
  // The 77 is the creation parameter, which the dialog procedure receives unchanged as lParam.
  WindowGuard page(CreateDialogParamA(nullptr, IDD_STANDARD, nullptr, InitProc, 77));
  ASSERT_NE(page.window, nullptr);
  EXPECT_EQ(initSeen.calls, 1);
  EXPECT_EQ(initSeen.dialog, page.window);
  EXPECT_EQ(initSeen.wParam, 0u);
  EXPECT_EQ(initSeen.lParam, 77);
  EXPECT_EQ(initSeen.children, 22u);
  EXPECT_TRUE(initSeen.strEditFound);
  EXPECT_EQ(GetWindowTextA(GetDlgItem(page.window, IDC_STANDARD_STRENGTH)), "18");
}

// Walks each dialog's children beside the items of its template. The position matters as well as
// the content, because lookups by ID return the first match in this order.
TEST(Dialogs, ControlsFollowTheTemplateInOrderWithTheirState) {
  for (int id : {IDD_STANDARD, IDD_SPECIAL, IDD_ABOUT, IDD_ADVANCED}) {
    SCOPED_TRACE(id);
    const DialogTemplate* t = FindDialogTemplate(id);
    // The parent has no procedure. Destroying it through the guard takes the dialog and its
    // controls along, so the dialog needs no guard of its own.
    HWND parent = CreateWindowWithProc(nullptr, nullptr, "tab control");
    WindowGuard parentGuard(parent);
    HWND dialog = CreateDialogParamA(nullptr, id, parent, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetParent(dialog), parent);
    EXPECT_EQ(dialog->kind, WindowKind::Dialog);
    EXPECT_EQ(dialog->templateId, id);
    EXPECT_EQ(IsWindowVisible(dialog), id == IDD_ABOUT ? TRUE : FALSE);  // pages are shown by the main window
    EXPECT_TRUE(IsWindowEnabled(dialog));
    // This has to stop the test on a mismatch, since the loop below indexes the children by the
    // template's count.
    ASSERT_EQ(dialog->children.size(), t->items.size());
    for (std::size_t n = 0; n < t->items.size(); ++n) {
      const DialogItem& item = t->items[n];
      HWND control = dialog->children[n];
      SCOPED_TRACE(n + 1);
      EXPECT_EQ(GetDlgCtrlID(control), item.id);
      EXPECT_EQ(GetParent(control), dialog);
      EXPECT_EQ(control->kind, WindowKind::Control);
      EXPECT_EQ(control->control, item.kind);
      EXPECT_EQ(GetWindowTextA(control), item.text);
      EXPECT_EQ(control->style, item.style);
      EXPECT_EQ(control->exStyle, item.exStyle);
      // A control starts disabled exactly when its template style carries WS_DISABLED.
      EXPECT_EQ(IsWindowEnabled(control), (item.style & WS_DISABLED) == 0 ? TRUE : FALSE);
      EXPECT_TRUE(IsWindowVisible(control));
      // No entry is selected at first, whatever the kind of control.
      EXPECT_EQ(control->selection, -1);
      EXPECT_EQ(control->x, item.x);
      EXPECT_EQ(control->cy, item.cy);
    }
  }
}

TEST(Dialogs, UnknownTemplateOrDeadParentCreatesNothing) {
  Inbox().clear();
  // This ID belongs to an icon, so no dialog template is found for it.
  EXPECT_EQ(CreateDialogParamA(nullptr, IDI_PROGRAM, nullptr, RecordingProc, 0), nullptr);
  HWND parent = CreateWindowWithProc(nullptr, nullptr, "");
  DestroyWindow(parent);
  EXPECT_EQ(CreateDialogParamA(nullptr, IDD_STANDARD, parent, RecordingProc, 0), nullptr);
  EXPECT_EQ(CreateWindowWithProc(parent, RecordingProc, ""), nullptr);
  // None of the refused creations may reach a procedure: no WM_CREATE, no WM_INITDIALOG, and so no
  // WM_DESTROY to match.
  EXPECT_TRUE(Inbox().empty());
}

// Several labels and boxes share the ID -1, so a lookup by it gives whichever comes first in the
// template. A lookup without a dialog answers null.
TEST(Dialogs, GetDlgItemFindsTheFirstChildWithTheId) {
  WindowGuard page(CreateDialogParamA(nullptr, IDD_ADVANCED, nullptr, nullptr, 0));
  EXPECT_EQ(GetDlgItem(page.window, IDC_ADVANCED_LEVEL1_BOX), page.window->children[13]);
  EXPECT_EQ(GetDlgItem(page.window, -1), page.window->children[0]);    // "Save Vs", not the label after it
  EXPECT_EQ(GetDlgItem(page.window, IDC_STANDARD_STRENGTH), nullptr);  // a control of another page
  EXPECT_EQ(GetDlgItem(nullptr, IDC_ADVANCED_LEVEL1_BOX), nullptr);
}

// The first with the ID is still the one found after a child before it went: a window asked for
// again and again is found without a search, and that must not outlive a change of the children.
TEST(Dialogs, GetDlgItemFindsTheFirstChildWithTheIdAsChildrenGo) {
  WindowGuard parent(CreateWindowWithProc(nullptr, nullptr, ""));
  auto child = [&parent](int id) {
    return CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD, 0, 0, 10, 10, parent.window, nullptr, nullptr, nullptr, id);
  };
  HWND first = child(5);
  HWND second = child(7);
  HWND third = child(7);
  // The lookup is made twice so that the second can be answered from what the first remembered.
  // Both must give the earlier of the two children with ID 7.
  EXPECT_EQ(GetDlgItem(parent.window, 7), second);
  EXPECT_EQ(GetDlgItem(parent.window, 7), second);
  // Removing the first child moves the others one place forward, from 1 to 0 for the second. A
  // remembered position would now point at the third, which has the same ID 7.
  EXPECT_EQ(DestroyWindow(first), TRUE);
  EXPECT_EQ(GetDlgItem(parent.window, 7), second);
  // Now the remembered window itself is gone, and the search has to move on to the next child with
  // that ID.
  EXPECT_EQ(DestroyWindow(second), TRUE);
  EXPECT_EQ(GetDlgItem(parent.window, 7), third);
  EXPECT_EQ(GetDlgItem(parent.window, 5), nullptr);
  // The new child is added at the end, after the third, and is found although a lookup for 5 has
  // just answered null.
  HWND fourth = child(5);
  EXPECT_EQ(GetDlgItem(parent.window, 5), fourth);
  EXPECT_EQ(GetDlgItem(parent.window, 7), third);
}

// ---- destruction --------------------------------------------------------------------------

struct DestroySeen {
  std::vector<HWND> order;  // windows as they got WM_DESTROY
  bool controlAlive = false;
  std::string readText;
  bool wroteText = false;
  // Starts as TRUE, the opposite of what is expected, so that the FALSE can only come from the
  // nested call. The flags above start as false for the same reason.
  BOOL destroyAgain = TRUE;
};
// Filled by DestroyingPageProc while DestroyWindow runs and read by the test afterwards, which
// resets it first.
DestroySeen destroySeen;

// Uses the controls the way a page does when it saves its values at the last moment: it finds one,
// reads a text, and writes a number and reads it back. All of that must still work during
// WM_DESTROY.
LRESULT DestroyingPageProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_DESTROY) return FALSE;
  destroySeen.order.push_back(dialog);
  HWND edit = GetDlgItem(dialog, IDC_STANDARD_STRENGTH);
  destroySeen.controlAlive = IsWindow(edit) != FALSE;
  destroySeen.readText = GetWindowTextA(edit);
  destroySeen.wroteText = SetDlgItemInt(dialog, IDC_STANDARD_DEXTERITY, 9, FALSE) != FALSE &&
                          GetDlgItemInt(dialog, IDC_STANDARD_DEXTERITY, nullptr, FALSE) == 9;
  // A procedure may call this on a window already being destroyed. It answers FALSE and must not
  // send WM_DESTROY again, or this handler would recurse without end.
  destroySeen.destroyAgain = DestroyWindow(dialog);
  return FALSE;
}

TEST(Destroy, DialogGetsWmDestroyWhileItsControlsLiveThenAllGo) {
  destroySeen = {};
  HWND page = CreateDialogParamA(nullptr, IDD_STANDARD, nullptr, DestroyingPageProc, 0);
  ASSERT_NE(page, nullptr);
  SetDlgItemInt(page, IDC_STANDARD_STRENGTH, 17, FALSE);
  // A copy is taken before the destruction, so that the handles of the controls can still be
  // tested once the dialog is gone.
  const std::vector<HWND> controls = page->children;

  EXPECT_EQ(DestroyWindow(page), TRUE);
  EXPECT_EQ(destroySeen.order, std::vector<HWND>{page});
  EXPECT_TRUE(destroySeen.controlAlive);
  EXPECT_EQ(destroySeen.readText, "17");
  EXPECT_TRUE(destroySeen.wroteText);
  EXPECT_EQ(destroySeen.destroyAgain, FALSE);  // already going

  EXPECT_FALSE(IsWindow(page));
  for (HWND control : controls) EXPECT_FALSE(IsWindow(control));
  // From here on each call is given a dead handle. They do nothing and answer FALSE, 0, null or an
  // empty text, so callers need not check IsWindow first.
  EXPECT_EQ(DestroyWindow(page), FALSE);
  EXPECT_EQ(DestroyWindow(controls[1]), FALSE);
  EXPECT_EQ(destroySeen.order.size(), 1u);  // the dead page's procedure is never called again
  EXPECT_EQ(SendMessageA(page, WM_USER, 0, 0), 0);
  EXPECT_EQ(destroySeen.order.size(), 1u);
  EXPECT_EQ(GetDlgItem(page, IDC_STANDARD_STRENGTH), nullptr);
  EXPECT_EQ(GetWindowTextA(controls[1]), "");
  EXPECT_EQ(SetWindowTextA(controls[1], "x"), FALSE);
  EXPECT_EQ(GetParent(controls[1]), nullptr);
  EXPECT_EQ(IsWindowEnabled(page), FALSE);
  EXPECT_EQ(EnableWindow(page, TRUE), FALSE);
  EXPECT_EQ(ShowWindow(page, SW_SHOW), FALSE);
  EXPECT_FALSE(IsWindow(nullptr));
}

std::vector<std::string> destroyTrail;

// Notes how many children a window still has when it gets WM_DESTROY, which shows both the order
// of destruction and that a window's children are still attached at that moment.
LRESULT NamedProc(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_DESTROY)
    destroyTrail.push_back(window->text + " (" + std::to_string(window->children.size()) + " children)");
  return 0;
}

// The order is depth first: main, then tabs, then the page inside tabs, and only then status. Each
// window hears of its end before its children do, so it can still use them.
TEST(Destroy, ParentFirstThenEachChildWithItsOwnChildrenInCreationOrder) {
  destroyTrail.clear();
  HWND mainWindow = CreateWindowWithProc(nullptr, NamedProc, "main");
  HWND tabs = CreateWindowWithProc(mainWindow, NamedProc, "tabs");
  CreateWindowWithProc(tabs, NamedProc, "page");
  HWND status = CreateWindowWithProc(mainWindow, NamedProc, "status");
  ASSERT_EQ(mainWindow->children, (std::vector<HWND>{tabs, status}));

  EXPECT_EQ(DestroyWindow(mainWindow), TRUE);
  EXPECT_EQ(destroyTrail, (std::vector<std::string>{"main (2 children)", "tabs (1 children)", "page (0 children)",
                                                    "status (0 children)"}));
  EXPECT_FALSE(IsWindow(status));
}

// The handle leaves the parent's list at once, so a later walk over the children or a lookup by ID
// cannot meet a dead control.
TEST(Destroy, DestroyingAChildTakesItOutOfItsParent) {
  WindowGuard page(CreateDialogParamA(nullptr, IDD_SPECIAL, nullptr, nullptr, 0));
  HWND check = GetDlgItem(page.window, IDC_SPECIAL_MAX_QUANTITIES);
  EXPECT_EQ(DestroyWindow(check), TRUE);
  EXPECT_EQ(GetDlgItem(page.window, IDC_SPECIAL_MAX_QUANTITIES), nullptr);
  EXPECT_EQ(page.window->children.size(), FindDialogTemplate(IDD_SPECIAL)->items.size() - 1);
}

// Each round takes four records, one for the dialog and three for its controls. Without reuse that
// would come to 80000, far above the limit checked here.
TEST(Destroy, RecordsAreReusedSoMemoryStaysBounded) {
  for (int round = 0; round < 20000; ++round)
    DestroyWindow(CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, nullptr, 0));
  EXPECT_LT(WindowRecordCount(), 4096u + 100u);
}

// Records are reused but handles must not be: an old handle kept by a caller would otherwise
// suddenly name a different window. Neither the new dialog nor any of its controls may match one
// of the 50 dead handles.
TEST(Destroy, AHandleOfADestroyedWindowNamesNoneOfTheNextWindows) {
  std::vector<HWND> dead;
  for (int round = 0; round < 50; ++round) {
    HWND window = CreateWindowWithProc(nullptr, nullptr, "");
    DestroyWindow(window);
    dead.push_back(window);
  }
  WindowGuard later(CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, nullptr, 0));
  for (HWND window : dead) {
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(window, later.window);
    for (HWND control : later.window->children) EXPECT_NE(window, control);
  }
}

LRESULT SelfClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    // The handle is dead once this returns, so the procedure leaves at once and does not touch the
    // dialog again.
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

TEST(Destroy, AProcedureMayDestroyItsOwnWindowWhileHandlingAMessage) {
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, SelfClosingProc, 0);
  // The answer of the procedure still reaches the sender although the window was destroyed in
  // between.
  EXPECT_EQ(SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0), TRUE);
  EXPECT_FALSE(IsWindow(box));
}

// ---- state calls ----------------------------------------------------------------------------

TEST(WindowState, EnableAndShowReportThePreviousStateAndTouchOnlyTheirWindow) {
  // EnableWindow answers TRUE when the window was disabled before, while ShowWindow answers TRUE
  // when it was visible before. The two are easily confused, as one reports the opposite of what
  // it sets.
  WindowGuard page(CreateDialogParamA(nullptr, IDD_STANDARD, nullptr, nullptr, 0));
  HWND edit = GetDlgItem(page.window, IDC_STANDARD_STRENGTH);
  EXPECT_EQ(EnableWindow(edit, TRUE), TRUE);  // was disabled
  EXPECT_EQ(EnableWindow(edit, TRUE), FALSE);
  EXPECT_EQ(IsWindowEnabled(edit), TRUE);
  EXPECT_EQ(EnableWindow(edit, FALSE), FALSE);
  EXPECT_EQ(IsWindowEnabled(edit), FALSE);

  EXPECT_EQ(ShowWindow(page.window, SW_SHOW), FALSE);  // was hidden
  EXPECT_EQ(IsWindowVisible(page.window), TRUE);
  EXPECT_EQ(ShowWindow(page.window, SW_HIDE), TRUE);
  EXPECT_EQ(IsWindowVisible(page.window), FALSE);
  EXPECT_EQ(IsWindowVisible(edit), TRUE);  // its own flag only

  // Disabling the dialog is not passed down to its controls: the first label still reports itself
  // as enabled. Code that asks whether a person can use a control has to look at the parents too.
  EXPECT_EQ(EnableWindow(page.window, FALSE), FALSE);
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.window, IDC_STANDARD_CLASS)), FALSE);
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.window, -1)), TRUE);
}

TEST(WindowState, TextOfWindowsDialogsAndControls) {
  Inbox().clear();
  WindowGuard mainWindow(CreateWindowWithProc(nullptr, RecordingProc, "Skaldrun"));
  HWND page = CreateDialogParamA(nullptr, IDD_ADVANCED, mainWindow.window, RecordingProc, 0);
  // Creating the window and the dialog has already sent messages to the recording procedure. They
  // are dropped so that the final check covers the text calls alone.
  Inbox().clear();
  EXPECT_EQ(SetWindowTextA(mainWindow.window, "Skaldrun - [hero.chr]"), TRUE);
  EXPECT_EQ(GetWindowTextA(mainWindow.window), "Skaldrun - [hero.chr]");
  EXPECT_EQ(SetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LEVEL1_BOX), "Fighter Level"), TRUE);
  EXPECT_EQ(GetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LEVEL1_BOX)), "Fighter Level");
  // WM_SETTEXT sent to a control has the same effect as SetWindowTextA, with the text passed as a
  // pointer in lParam.
  EXPECT_EQ(SendDlgItemMessageA(page, IDC_ADVANCED_LEVEL2_BOX, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Mage Level")),
            TRUE);
  EXPECT_EQ(GetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LEVEL2_BOX)), "Mage Level");
  // A null text clears the control and counts as success.
  EXPECT_EQ(SetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LEVEL3_BOX), nullptr), TRUE);
  EXPECT_EQ(GetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LEVEL3_BOX)), "");
  EXPECT_TRUE(Inbox().empty());  // text is state; no procedure hears of it
}

// ---- host hooks -----------------------------------------------------------------------------

std::vector<std::string> hostTrail;

// Controls are named by their ID, and every other window counts as "dialog", which is enough for
// the windows these tests create.
std::string Name(HWND window) { return window->kind == WindowKind::Control ? std::to_string(window->id) : "dialog"; }
void HostCreated(HWND window) { hostTrail.push_back("created " + Name(window)); }
// The mark for a dead handle makes the comparison of the trail fail if the host is told too late.
// A host needs the window still valid here to find and release what it keeps for it.
void HostDestroying(HWND window) {
  hostTrail.push_back(std::string("destroying ") + Name(window) + (IsWindow(window) ? "" : " (dead)"));
}
void HostChanged(HWND window) { hostTrail.push_back("changed " + Name(window)); }

// The trail entry of what the host heard of the control id.
std::string Trail(const char* heard, int id) { return std::string(heard) + " " + std::to_string(id); }
// The functions are given by position: created, destroying, changed.
constexpr WindowHost RecordingHost = {HostCreated, HostDestroying, HostChanged};

// Takes the host out again even when an assertion ends the test early, so later tests do not run
// with it.
struct HostGuard {
  explicit HostGuard(const WindowHost* host) { SetWindowHost(host); }
  ~HostGuard() { SetWindowHost(nullptr); }
};

TEST(WindowHostHooks, TheHostHearsOfCreationEveryChangeAndDestruction) {
  hostTrail.clear();
  HostGuard hostGuard(&RecordingHost);
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, nullptr, 0);
  // The dialog is announced before its controls, which follow in template order, so a host has the
  // parent ready when it is told of a child.
  EXPECT_EQ(hostTrail, (std::vector<std::string>{"created dialog", Trail("created", IDC_ABOUT_OK),
                                                 Trail("created", IDC_ABOUT_LOGO), "created -1"}));

  hostTrail.clear();
  HWND page = CreateDialogParamA(nullptr, IDD_STANDARD, nullptr, nullptr, 0);
  // The creation of the page is dropped from the trail, which leaves just the effects of the calls
  // below.
  hostTrail.clear();
  SetWindowTextA(GetDlgItem(page, IDC_STANDARD_STRENGTH), "12");
  EnableWindow(GetDlgItem(page, IDC_STANDARD_DEXTERITY), TRUE);
  ShowWindow(page, SW_SHOW);
  SendDlgItemMessageA(page, IDC_STANDARD_MALE, BM_SETCHECK, BST_CHECKED, 0);
  SendDlgItemMessageA(page, IDC_STANDARD_RACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Human"));
  SendDlgItemMessageA(page, IDC_STANDARD_RACE, CB_SETITEMDATA, 0, 1);
  SendDlgItemMessageA(page, IDC_STANDARD_RACE, CB_SETCURSEL, 0, 0);
  // Seven calls give seven entries, in the order of the calls. The three on the race box are
  // reported separately and not merged, so a host that wants to redraw once has to combine them
  // itself.
  EXPECT_EQ(hostTrail, (std::vector<std::string>{
                           Trail("changed", IDC_STANDARD_STRENGTH), Trail("changed", IDC_STANDARD_DEXTERITY),
                           "changed dialog", Trail("changed", IDC_STANDARD_MALE), Trail("changed", IDC_STANDARD_RACE),
                           Trail("changed", IDC_STANDARD_RACE), Trail("changed", IDC_STANDARD_RACE)}));
  DestroyWindow(page);

  hostTrail.clear();
  DestroyWindow(box);
  // The host hears of the controls first and the dialog last. That is the reverse of WM_DESTROY,
  // which goes to the parent first, and it lets a host release the children before what contains
  // them.
  EXPECT_EQ(hostTrail, (std::vector<std::string>{Trail("destroying", IDC_ABOUT_OK), Trail("destroying", IDC_ABOUT_LOGO),
                                                 "destroying -1", "destroying dialog"}));

  // Without a host the same calls work and are simply not reported. The guard clears the host once
  // more at the end, which changes nothing.
  SetWindowHost(nullptr);
  hostTrail.clear();
  WindowGuard quiet(CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, nullptr, 0));
  SetWindowTextA(quiet.window->children[0], "x");
  EXPECT_TRUE(hostTrail.empty());
}

}  // namespace
