// The window mirror: a person's typing, picks, clicks, tab clicks, menu choices, Escape and the
// close box reach the layer as the layer's person calls and messages; the widgets show what the
// layer holds; and the pages are laid out from their templates in dialog units.
#include "tests/qt/qt_fixture.h"

#include "pages/pages.h"
#include "platform/accessible_names.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "resources/art.h"
#include "resources/menu.h"
#include "resources/resource.h"
#include "tests/support/character_builder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <string>

namespace {

using WindowHostTest = QtHostTest;

// The layer's side of a control, where Shown gives the widget's side. The page is looked up at
// each call, so after a tab change the same id is sought on the new page.
HWND Control(int id) { return GetDlgItem(CurrentPage(), id); }

// Reads the open character's image, not the page, so it shows what has been committed. A character
// must be open, because the image is dereferenced.
std::int64_t Stored(const Field& field) { return FieldValue(*Editor().image, field); }

QMainWindow* MainFrame() { return qobject_cast<QMainWindow*>(qt::WidgetOf(MainWindow())); }

QTabWidget* Tabs() { return qobject_cast<QTabWidget*>(qt::WidgetOf(TabControl())); }

// The values are chosen so that changes show: race 1 is not Elf, which is 2, gender 1 is male, and
// both abilities start at 10.
CharacterImage Hero() {
  return MakeCharacter({{&fields::strength, 10},
                        {&fields::dexterity, 10},
                        {&fields::race, 1},
                        {&fields::charClass, 2},
                        {&fields::gender, 1}});
}

// Clears an edit the way a person does, then types text into it key by key.
void Retype(QLineEdit* edit, const QString& text) {
  // Selecting and deleting are separate from typing because keyClicks with an empty text sends no
  // key; without the Delete, the "emptied" row would leave the old text in place.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// Opens the drop-down list and chooses the entry with the keyboard, as a person can.
void Choose(QComboBox* list, const QString& entry) {
  const int index = list->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  // The pick goes through the popup's view because Qt emits a combo box's activated signal for a
  // user's choice and not for setCurrentIndex on the box itself. Setting the view's index only
  // moves the highlight; Return makes the choice.
  list->showPopup();
  QAbstractItemView* view = list->view();
  view->setCurrentIndex(view->model()->index(index, 0));
  QTest::keyClick(view, Qt::Key_Return);
}

void ClickTab(int index) {
  QTabBar* bar = Tabs()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

QAction* MenuAction(const QString& text) {
  // The text must match exactly, with the ampersand and the part after the tab, as in
  // "&Open\tCtrl+O". The search is recursive, so it also reaches actions inside the menus.
  for (QAction* action : MainFrame()->menuBar()->findChildren<QAction*>())
    if (action->text() == text) return action;
  ADD_FAILURE() << "no menu item " << text.toStdString();
  return nullptr;
}

// Opens the menu that holds the action from the menu bar and clicks the action, as a person does.
void ChooseFromMenu(QAction* action) {
  QMenuBar* bar = MainFrame()->menuBar();
  for (QAction* title : bar->actions()) {
    QMenu* menu = title->menu();
    if (menu == nullptr || !menu->actions().contains(action)) continue;
    // Real clicks on the title and then the item let Qt apply its own rules, such as ignoring a
    // disabled item, which calling trigger() from here would not exercise in the same way.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // A disabled item does not close the menu when clicked, so it is hidden here and the next
    // choice starts from a closed menu.
    menu->hide();
    return;
  }
  ADD_FAILURE() << "the action is in no menu";
}

std::vector<WPARAM> CommandsHeard() {
  std::vector<WPARAM> commands;
  for (const Heard& h : HeardOf(WM_COMMAND)) commands.push_back(h.wParam);
  return commands;
}

// typed is the sequence of keys and shown the text expected afterwards. They differ where the edit
// drops a character, as "1a7" becomes "17".
struct TypingRow {
  const char* name;
  int tab;
  int id;
  const char* typed;
  const char* shown;  // in the layer and the edit alike
};

TEST_F(WindowHostTest, TypingReachesTheLayerThroughTheEditsRules) {
  const TypingRow rows[] = {
      {"digits", 0, IDC_STANDARD_STRENGTH, "17", "17"},
      {"letters are not taken", 0, IDC_STANDARD_STRENGTH, "1a7", "17"},
      {"no minus in a number-only edit", 0, IDC_STANDARD_STRENGTH, "-5", "5"},
      {"THAC0 takes a leading minus", 2, IDC_ADVANCED_THAC0, "-5", "-5"},
      {"THAC0 takes any text: a minus inside", 2, IDC_ADVANCED_THAC0, "4-2", "4-2"},
      {"THAC0 takes any text: letters", 2, IDC_ADVANCED_THAC0, "x7", "x7"},
      {"emptied", 2, IDC_ADVANCED_LORE, "", ""},
  };
  OpenCharacter(Hero());
  for (const TypingRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Pages are started anew for each row, so no row sees the text an earlier one typed.
    StartPages(row.tab);
    QLineEdit* edit = Shown<QLineEdit>(row.id);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    Retype(edit, QString::fromUtf8(row.typed));
    // Both sides are checked: the layer's text shows that the typing arrived, the widget's that it
    // was not left showing something else.
    EXPECT_EQ(GetWindowTextA(Control(row.id)), row.shown);
    EXPECT_EQ(edit->text().toStdString(), row.shown);
  }
}

TEST_F(WindowHostTest, TypedNumbersAreCommittedByTheNextTabChange) {
  OpenCharacter(Hero());
  StartPages(0);
  // Hero starts with dexterity 10, so a stored 16 can only come from this typing, and it gets
  // there when the page is left.
  Retype(Shown<QLineEdit>(IDC_STANDARD_DEXTERITY), QStringLiteral("16"));
  ClickTab(1);
  EXPECT_EQ(Stored(fields::dexterity), 16);
}

TEST_F(WindowHostTest, TextInTheThac0EditThatIsNoNumberStoresZero) {
  // Starting from 12 makes the stored 0 a visible change.
  OpenCharacter(MakeCharacter({{&fields::thac0, 12}}));
  StartPages(2);
  QLineEdit* thac0 = Shown<QLineEdit>(IDC_ADVANCED_THAC0);
  QTest::keyClick(thac0, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(thac0, QStringLiteral("abc"));  // over the selected "12"
  EXPECT_EQ(GetWindowTextA(Control(IDC_ADVANCED_THAC0)), "abc");
  ClickTab(0);
  EXPECT_EQ(Stored(fields::thac0), 0);
}

TEST_F(WindowHostTest, TextTheLayerRefusesIsReplacedByTheLayersText) {
  OpenCharacter(Hero());
  StartPages(0);
  QLineEdit* edit = Shown<QLineEdit>(IDC_STANDARD_STRENGTH);
  // The text before is the character's strength, "10". The refused "12x" must leave all of it, not
  // a shortened "12".
  const std::string before = GetWindowTextA(Control(IDC_STANDARD_STRENGTH));
  // What a paste past the validator would hand over: the number-only edit refuses it.
  edit->setText(QStringLiteral("12x"));
  // setText does not emit textEdited, which Qt keeps for a user's edits, so the signal is raised
  // by hand to hand the text over.
  emit edit->textEdited(QStringLiteral("12x"));
  EXPECT_EQ(GetWindowTextA(Control(IDC_STANDARD_STRENGTH)), before);
  EXPECT_EQ(edit->text().toStdString(), before);
}

TEST_F(WindowHostTest, ChoosingAListEntryCommitsThePage) {
  OpenCharacter(Hero());
  StartPages(0);
  // Typed but not yet committed; the pick in the race list below has to carry it along into the
  // image.
  Retype(Shown<QLineEdit>(IDC_STANDARD_STRENGTH), QStringLiteral("15"));
  QComboBox* race = Shown<QComboBox>(IDC_STANDARD_RACE);
  ASSERT_NE(race, nullptr);
  Choose(race, QStringLiteral("Elf"));
  EXPECT_EQ(Stored(fields::race), 2);
  EXPECT_EQ(Stored(fields::strength), 15);  // everything on the page goes in with the pick
  EXPECT_EQ(race->currentText(), QStringLiteral("Elf"));
}

// A dialog of the Standard page's template under the page driver's tab control whose procedure
// records what it hears, with every control enabled.
struct RecordingPage {
  // The dialog under test and the messages its procedure was sent, oldest first. RecordingPageProc
  // and SilentProc both append to the same list.
  HWND dialog;
  std::vector<Heard> heard;
};

// A window procedure is a plain function with nowhere to keep state, so the record is a static it
// can reach. It outlives a test, so whoever relies on it resets it first.
RecordingPage& Recording() {
  static RecordingPage page;
  return page;
}

LRESULT RecordingPageProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  Recording().heard.push_back({message, wParam, lParam});
  // FALSE is a dialog procedure's answer for a message it did not handle.
  return FALSE;
}

HWND StartRecordingPage(int templateId) {
  StartPages(0);
  // StartPages supplies the main window and tab control; its own page is then removed and
  // forgotten, so that the recording dialog can take its place.
  DestroyWindow(CurrentPage());
  SetCurrentPage(nullptr);
  // Reset before the dialog is created, because creation already sends messages to the procedure.
  Recording() = RecordingPage{};
  HWND page = CreateDialogParamA(nullptr, templateId, TabControl(), RecordingPageProc, 0);
  // No character is opened here, so the controls are enabled by hand; input to a disabled widget
  // would have no effect.
  for (HWND control : page->children) EnableWindow(control, TRUE);
  ShowWindow(page, SW_SHOW);
  // Makes the dialog the one that Control and Shown look their ids up on.
  SetCurrentPage(page);
  Recording().dialog = page;
  // Drops the messages of creating, enabling and showing, so tests see just what their own steps
  // cause.
  Recording().heard.clear();
  return page;
}

std::vector<Heard> PageCommands() {
  std::vector<Heard> commands;
  for (const Heard& h : Recording().heard)
    if (h.message == WM_COMMAND) commands.push_back(h);
  return commands;
}

TEST_F(WindowHostTest, ListsShowTheLayersSelectionAndOnlyAPickNotifies) {
  HWND page = StartRecordingPage(IDD_STANDARD);
  HWND list = GetDlgItem(page, IDC_STANDARD_ALIGNMENT);
  for (const char* entry : {"Lawful Good", "Neutral Good", "Chaotic Good"})
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  QComboBox* shown = Shown<QComboBox>(IDC_STANDARD_ALIGNMENT);
  ASSERT_EQ(shown->count(), 3);
  EXPECT_EQ(shown->itemText(2), QStringLiteral("Chaotic Good"));
  // QComboBox would by itself select the first entry added to an empty list; the layer has
  // selected nothing, and that is what must show.
  EXPECT_EQ(shown->currentIndex(), -1);

  SendMessageA(list, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(shown->currentText(), QStringLiteral("Neutral Good"));
  // An index of -1 clears the selection, and the widget must go back to showing no entry.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(shown->currentIndex(), -1);
  EXPECT_TRUE(shown->currentText().isEmpty());
  EXPECT_TRUE(PageCommands().empty()) << "a selection made by the layer raised a notification";

  Choose(shown, QStringLiteral("Chaotic Good"));
  ASSERT_EQ(PageCommands().size(), 1u);
  // The low word carries the control's id and the high word the notification code.
  EXPECT_EQ(PageCommands()[0].wParam, MAKEWPARAM(IDC_STANDARD_ALIGNMENT, CBN_SELCHANGE));
  EXPECT_EQ(list->selection, 2);
}

TEST_F(WindowHostTest, WidgetsFollowEveryChangeOfTheLayer) {
  HWND page = StartRecordingPage(IDD_ADVANCED);
  QLineEdit* edit = Shown<QLineEdit>(IDC_ADVANCED_LORE);
  // The Level 1 edit takes its accessible name from this box, so changing the box's text below
  // must also rename an edit that was not touched itself.
  QGroupBox* levelBox = Shown<QGroupBox>(IDC_ADVANCED_LEVEL1_BOX);

  SetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LORE), "42");
  EXPECT_EQ(edit->text(), QStringLiteral("42"));
  EnableWindow(GetDlgItem(page, IDC_ADVANCED_LORE), FALSE);
  EXPECT_FALSE(edit->isEnabled());
  EnableWindow(GetDlgItem(page, IDC_ADVANCED_LORE), TRUE);
  EXPECT_TRUE(edit->isEnabled());
  ShowWindow(GetDlgItem(page, IDC_ADVANCED_LORE), SW_HIDE);
  EXPECT_FALSE(edit->isVisible());
  ShowWindow(GetDlgItem(page, IDC_ADVANCED_LORE), SW_SHOW);
  EXPECT_TRUE(edit->isVisible());
  SetWindowTextA(GetDlgItem(page, IDC_ADVANCED_LEVEL1_BOX), "Fighter Level");
  EXPECT_EQ(levelBox->title(), QStringLiteral("Fighter Level"));
  EXPECT_EQ(Shown<QLineEdit>(IDC_ADVANCED_LEVEL1)->accessibleName(), QStringLiteral("Fighter Level"));
  // Hiding the page in the layer must hide its widget as well, not just the controls on it.
  ShowWindow(page, SW_HIDE);
  EXPECT_FALSE(qt::WidgetOf(page)->isVisible());
}

TEST_F(WindowHostTest, ButtonsShowTheLayersCheckStateNotQtsOwn) {
  HWND page = StartRecordingPage(IDD_STANDARD);
  QRadioButton* male = Shown<QRadioButton>(IDC_STANDARD_MALE);
  // Checked comes first so that the next state has something to undo. State 2 is neither checked
  // nor unchecked and must show as not checked. Unchecking the one checked button without checking
  // another is something Qt's exclusive groups do not do by themselves.
  for (const auto& [state, checked] : {std::pair{BST_CHECKED, true}, {BST_UNCHECKED, false}, {2, false}}) {
    SendMessageA(GetDlgItem(page, IDC_STANDARD_MALE), BM_SETCHECK, static_cast<WPARAM>(state), 0);
    EXPECT_EQ(male->isChecked(), checked) << "state " << state;
  }
}

TEST_F(WindowHostTest, ClickingARadioButtonGoesThroughTheLayersGroup) {
  OpenCharacter(Hero());  // male
  StartPages(0);
  QRadioButton* male = Shown<QRadioButton>(IDC_STANDARD_MALE);
  QRadioButton* female = Shown<QRadioButton>(IDC_STANDARD_FEMALE);
  ASSERT_TRUE(male->isChecked());
  QTest::mouseClick(female, Qt::LeftButton);
  // The layer must have moved the check from one button to the other; the widgets are compared
  // afterwards because they are meant to mirror that state, not decide it.
  EXPECT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_CHECKED));
  EXPECT_EQ(Control(IDC_STANDARD_MALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED));
  EXPECT_TRUE(female->isChecked());
  EXPECT_FALSE(male->isChecked());
  // Qt alone would uncheck a radio clicked again; the layer keeps it checked.
  QTest::mouseClick(female, Qt::LeftButton);
  EXPECT_TRUE(female->isChecked());
  // Gender is still Hero's 1 although Female is now checked. A radio click differs here from a
  // list pick, which commits the page.
  EXPECT_EQ(Stored(fields::gender), 1) << "a click commits nothing by itself";
}

TEST_F(WindowHostTest, ClickingTheCheckBoxTogglesItInTheLayer) {
  OpenCharacter(Hero());
  StartPages(1);
  QCheckBox* maxQuantities = Shown<QCheckBox>(IDC_SPECIAL_MAX_QUANTITIES);
  // The starting state is read rather than assumed, so the check is about the toggle alone.
  const bool before = maxQuantities->isChecked();
  QTest::mouseClick(maxQuantities, Qt::LeftButton);
  EXPECT_EQ(Control(IDC_SPECIAL_MAX_QUANTITIES)->checkState == BST_CHECKED, !before);
  EXPECT_EQ(maxQuantities->isChecked(), !before);
}

TEST_F(WindowHostTest, ClickingATabMakesTheLayerChangeThePage) {
  OpenCharacter(Hero());
  StartPages(0);
  // A QPointer turns null when its widget is deleted, which allows the old page to be tested after
  // it is gone.
  const QPointer<QWidget> standardPage = qt::WidgetOf(CurrentPage());
  ClickTab(2);
  EXPECT_EQ(TabControl()->selection, 2);
  EXPECT_EQ(HeardOf(WM_NOTIFY).size(), 1u);
  EXPECT_EQ(CurrentPage()->templateId, IDD_ADVANCED);
  QWidget* advanced = qt::WidgetOf(CurrentPage());
  ASSERT_NE(advanced, nullptr);
  // The page's widget is a direct child of the tab widget, so its place comes from the layer and
  // not from Qt's own page stack.
  EXPECT_EQ(advanced->parentWidget(), Tabs());
  EXPECT_TRUE(advanced->isVisible());
  EXPECT_EQ(Tabs()->currentIndex(), 2);
  // Widgets of destroyed windows wait for Qt's deferred deletion. No loop has run here, so it is
  // carried out by hand before the pointer is checked.
  DeleteGoneWidgets();
  EXPECT_TRUE(standardPage.isNull());

  ClickTab(2);  // the tab already selected: nothing changes
  EXPECT_EQ(HeardOf(WM_NOTIFY).size(), 1u);
}

TEST_F(WindowHostTest, MenuShowsTheLayersMenuAndChoicesArriveAsCommands) {
  StartPages(0);
  QMenuBar* bar = MainFrame()->menuBar();
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("&?"));
  QAction* open = MenuAction(QStringLiteral("&Open\tCtrl+O"));
  ASSERT_NE(open, nullptr);
  // "Ctrl+O" is only text after the tab in the label; the action itself must have no key bound to
  // it.
  EXPECT_TRUE(open->shortcut().isEmpty());
  EXPECT_EQ(bar->actions()[0]->menu()->actions().size(), 7);
  EXPECT_TRUE(bar->actions()[0]->menu()->actions()[3]->isSeparator());

  ChooseFromMenu(open);
  // A zero high word marks the command as coming from a menu.
  EXPECT_EQ(CommandsHeard(), std::vector<WPARAM>{MAKEWPARAM(IDM_OPEN, 0)});
}

TEST_F(WindowHostTest, GrayedItemsFollowTheLayerAndSendNothing) {
  StartPages(0);
  HMENU menu = GetMenu(MainWindow());
  QAction* save = MenuAction(QStringLiteral("&Save\tCtrl+S"));
  ASSERT_NE(save, nullptr);
  // The change is made in the layer after the menu is already built, so the existing action has to
  // follow it.
  EnableMenuItem(menu, IDM_SAVE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_FALSE(save->isEnabled());
  // The click really lands on the grayed item, so an empty record shows that it sends nothing, not
  // that it was not reached.
  ChooseFromMenu(save);
  EXPECT_TRUE(CommandsHeard().empty());
  EnableMenuItem(menu, IDM_SAVE, MF_BYCOMMAND | MF_ENABLED);
  EXPECT_TRUE(save->isEnabled());
  ChooseFromMenu(save);
  EXPECT_EQ(CommandsHeard(), std::vector<WPARAM>{MAKEWPARAM(IDM_SAVE, 0)});
}

TEST_F(WindowHostTest, MenuLabelsBindNoKeys) {
  StartPages(0);
  QMainWindow* frame = MainFrame();
  // Qt's window shortcuts work in the active window, so it is activated and the events are
  // processed first. Otherwise the keys could do nothing even if the labels had bound them.
  frame->activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(CommandsHeard().empty());
}

TEST_F(WindowHostTest, EscapeReachesTheMainWindowOnlyWhenItHasTheFocusItself) {
  OpenCharacter(Hero());
  StartPages(0);
  QMainWindow* frame = MainFrame();
  frame->activateWindow();
  QCoreApplication::processEvents();
  // With the focus on a control, the key would belong to that control; clearing it leaves the main
  // window itself as the receiver.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  QTest::keyClick(frame, Qt::Key_Escape);
  ASSERT_EQ(HeardOf(WM_CHAR).size(), 1u);
  // WM_CHAR carries the character code, 27 for Escape, which is not the value of Qt's key
  // constant.
  EXPECT_EQ(HeardOf(WM_CHAR)[0].wParam, 27u);

  QLineEdit* edit = Shown<QLineEdit>(IDC_STANDARD_STRENGTH);
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClick(edit, Qt::Key_Escape);
  // Still 1, the message from the first half: Escape in the edit added none.
  EXPECT_EQ(HeardOf(WM_CHAR).size(), 1u) << "Escape in a control reached the main window";
}

TEST_F(WindowHostTest, TheCloseBoxIsWmCloseAndTheLayerDecides) {
  StartPages(0);
  // The widget outlives its window until deferred deletion, so the pointer tells the two steps
  // apart: the window is gone at once, the widget after DeleteGoneWidgets.
  const QPointer<QMainWindow> frame = MainFrame();
  frame->close();
  EXPECT_EQ(HeardOf(WM_CLOSE).size(), 1u);
  EXPECT_FALSE(IsWindow(MainWindow()));  // the default procedure destroyed it
  DeleteGoneWidgets();
  EXPECT_TRUE(frame.isNull());
}

TEST_F(WindowHostTest, MainWindowShowsTheLayersTitleIconAndPlace) {
  StartPages(0);
  QMainWindow* frame = MainFrame();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Skaldrun"));
  SetWindowTextA(MainWindow(), "Skaldrun - [hero.chr]");
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Skaldrun - [hero.chr]"));
  const QList<QSize> sizes = frame->windowIcon().availableSizes();
  // Both sizes must be present in the icon itself; Qt could scale one to the other, which would
  // not show up in the list of available sizes as a second entry.
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_EQ(frame->pos(), QPoint(120, 60));
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(WindowHostTest, ClientAreaHoldsTheTabControlAndPageAndResizingLeavesThemAlone) {
  StartPages(0);
  QMainWindow* frame = MainFrame();
  QTabWidget* tabs = Tabs();
  // The page at (2, 16) within the tab control, as far again from its right and bottom edges.
  const QRect expected(8, 8, qt::DialogXToPixels(2 + 260 + 2), qt::DialogYToPixels(16 + 184 + 2));
  // The expected place is a margin of 8 pixels, then 2 + 260 + 2 = 264 units across and 16 + 184 +
  // 2 = 202 units down.
  EXPECT_EQ(tabs->geometry(), expected);
  // QRect's right() is left plus width minus 1, hence the + 1. A tab control 500 pixels wide at 8
  // has right() 507, and 507 + 1 + 8 = 516 is its width with a margin on both sides.
  EXPECT_EQ(frame->centralWidget()->size(), QSize(expected.right() + 1 + 8, expected.bottom() + 1 + 8));
  const QWidget* page = qt::WidgetOf(CurrentPage());
  EXPECT_EQ(page->geometry(),
            QRect(qt::DialogXToPixels(2), qt::DialogYToPixels(16), qt::DialogXToPixels(260), qt::DialogYToPixels(184)));
  EXPECT_LE(tabs->tabBar()->geometry().bottom(), page->geometry().top()) << "the tabs overlap the page";

  // The window grows but the layout is fixed: the added room stays empty and the tab control keeps
  // its rectangle.
  frame->resize(frame->size() + QSize(120, 90));
  EXPECT_EQ(tabs->geometry(), expected);
  EXPECT_EQ(qt::WidgetOf(CurrentPage())->geometry().size(), page->geometry().size());
}

// A style sheet for the whole program while it lives, taken back whatever the test asserted.
struct AppStyleSheet {
  // The sheet applies to the whole application, so it has to be in place before the pages start if
  // their tab bar is to be laid out with it.
  explicit AppStyleSheet(const QString& sheet) { qApp->setStyleSheet(sheet); }
  ~AppStyleSheet() { qApp->setStyleSheet(QString()); }
  // A copy would take the sheet back in its own destructor while the first object still needs it.
  AppStyleSheet(const AppStyleSheet&) = delete;
  AppStyleSheet& operator=(const AppStyleSheet&) = delete;
};

TEST_F(WindowHostTest, ATabBarTallerThanThePagesPlaceMovesEveryPageBelowIt) {
  const AppStyleSheet tallTabs(QStringLiteral("QTabBar::tab { min-height: 60px; }"));
  OpenCharacter(Hero());
  for (const int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    StartPages(tab);
    QTabWidget* tabs = Tabs();
    QCoreApplication::processEvents();  // the tab widget lays its bar out once shown
    const QRect bar = tabs->tabBar()->geometry();
    // Confirms that the sheet took effect; with a bar of normal height the checks below would say
    // nothing about moving the page.
    ASSERT_GE(bar.height(), 60);
    const QRect page = qt::WidgetOf(CurrentPage())->geometry();
    EXPECT_LT(bar.bottom(), page.top()) << "the tabs cover the top of the page";
    EXPECT_EQ(page.left(), qt::DialogXToPixels(2));
    // Just the page's top gives way to the bar. Its left edge and size remain those of the
    // template.
    EXPECT_EQ(page.size(), QSize(qt::DialogXToPixels(260), qt::DialogYToPixels(184)));
    // Held whole, with the page's margin below it, and the main window around the tab control.
    EXPECT_GE(tabs->height(), page.bottom() + 1 + qt::DialogYToPixels(2));
    EXPECT_GE(MainFrame()->centralWidget()->height(), tabs->geometry().bottom() + 1 + 8);
  }
}

// The main window's re-synchronisation reaches the page the Qt host shows: opened after the page
// was made, the character shows in enabled widgets once UM_REFRESH is sent, as after Open.
TEST_F(WindowHostTest, ARefreshOfTheMainWindowShowsTheCharacterOnThePage) {
  StartPages(0);
  // The page was made with no character open, so its edits are disabled. This is the state the
  // refresh has to change.
  ASSERT_FALSE(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->isEnabled());
  OpenCharacter(Hero());  // strength 10
  SendMessageA(MainWindow(), UM_REFRESH, 0, 0);
  EXPECT_TRUE(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->isEnabled());
  EXPECT_EQ(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->text(), QStringLiteral("10"));
  EXPECT_TRUE(Shown<QComboBox>(IDC_STANDARD_RACE)->isEnabled());
  EXPECT_TRUE(qt::WidgetOf(CurrentPage())->isVisible());
}

TEST_F(WindowHostTest, GroupBoxTitlesAreCentredWhereTheTemplateSaysSo) {
  StartPages(1);
  for (HWND control : CurrentPage()->children) {
    if (control->control != ControlKind::GroupBox) continue;
    const auto* box = qobject_cast<QGroupBox*>(qt::WidgetOf(control));
    ASSERT_NE(box, nullptr);
    // BS_CENTER is the left and right bits together, so the whole mask is compared. Testing for a
    // nonzero result would also take a box with just one of them as centred.
    const bool centred = (control->style & BS_CENTER) == BS_CENTER;
    EXPECT_EQ(box->alignment(), centred ? Qt::AlignHCenter : Qt::AlignLeft) << control->text;
    EXPECT_EQ(box->title().toStdString(), control->text);
  }
  EXPECT_EQ(Shown<QGroupBox>(-1)->title(), QStringLiteral("Stealth"));  // the first box: centred
}

// The layer names every control (platform/accessible_names.h, tested there); the widget must
// carry that very name, for every control of every page that has one.
TEST_F(WindowHostTest, EveryEditableControlIsNamedByItsLabel) {
  OpenCharacter(Hero());
  for (const int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    StartPages(tab);
    // Counts the controls that were compared, so a page on which no control has a name fails
    // instead of passing with nothing checked.
    int named = 0;
    for (HWND control : CurrentPage()->children) {
      const std::string name = AccessibleName(control);
      const bool editable = control->control == ControlKind::Edit || control->control == ControlKind::ComboBox ||
                            control->control == ControlKind::RadioButton || control->control == ControlKind::CheckBox;
      if (editable) {
        EXPECT_FALSE(name.empty()) << "control " << control->id << " has no name";
      }
      // Controls that are not editable may lack a name and are skipped; a missing name on an
      // editable one has been reported just above.
      if (name.empty()) continue;
      ++named;
      QWidget* widget = qt::WidgetOf(control);
      ASSERT_NE(widget, nullptr) << control->id;
      EXPECT_EQ(widget->accessibleName().toStdString(), name) << "control " << control->id;
    }
    EXPECT_GT(named, 0);
  }
  // The level edits are named by their boxes, whose captions the page sets after the class.
  ReleaseEditorState();
  // A class with three levels makes the page caption all three boxes, so each edit has a name to
  // take.
  OpenCharacter(MakeCharacter({{&fields::charClass, 10}}));  // Fighter/Mage/Thief: three levels
  StartPages(2);
  for (const auto& [edit, box] : {std::pair{IDC_ADVANCED_LEVEL1, IDC_ADVANCED_LEVEL1_BOX},
                                  {IDC_ADVANCED_LEVEL2, IDC_ADVANCED_LEVEL2_BOX},
                                  {IDC_ADVANCED_LEVEL3, IDC_ADVANCED_LEVEL3_BOX}}) {
    // Checked first, since two empty strings would also compare equal.
    EXPECT_FALSE(GetWindowTextA(Control(box)).empty());
    EXPECT_EQ(qt::WidgetOf(Control(edit))->accessibleName().toStdString(), GetWindowTextA(Control(box)));
  }
}

TEST_F(WindowHostTest, LabelLinesStandLevelWithTheirEdits) {
  // Each label line is one font height, 8 dialog units, below the one before, as the edits are
  // 16 units apart: so a label of n lines is n font heights high and starts where its template says.
  for (const int tab : {0, 1, 2}) {
    StartPages(tab);
    for (HWND control : CurrentPage()->children) {
      if (control->control != ControlKind::Static) continue;
      const auto* label = qobject_cast<QLabel*>(qt::WidgetOf(control));
      ASSERT_NE(label, nullptr);
      // The line breaks plus one: "Open\nLocks" has one break and so two lines.
      const int lines = static_cast<int>(std::count(control->text.begin(), control->text.end(), '\n')) + 1;
      SCOPED_TRACE(control->text);
      EXPECT_EQ(label->geometry().top(), qt::DialogYToPixels(control->y));
      // A vertical dialog unit is an eighth of the font's height, so 8 units must come to exactly
      // one height with no rounding left over.
      EXPECT_EQ(qt::DialogYToPixels(8), qt::BaseUnits().height);
      // The label must ask for no extra spacing between its lines; a pixel for each would add up
      // and push the lower lines away from their edits.
      EXPECT_EQ(label->sizeHint().height(), lines * qt::BaseUnits().height);
    }
  }
}

// The folder is not created here. When it is missing, saving fails and the caller's check on
// save() reports it.
std::string OutputPath(const std::string& name) { return std::string(SKALDRUN_QT_TEST_OUTPUT) + "/" + name; }

TEST_F(WindowHostTest, EachPageGrabsAtItsTemplatesSizeInPixels) {
  OpenCharacter(Hero());
  for (const int tab : {0, 1, 2}) {
    StartPages(tab);
    const int templateId = CurrentPage()->templateId;
    // Grabbing renders the widget into a pixmap, so its size can be compared with the template's
    // 260 by 184 units and the picture kept for a person to look at.
    const QPixmap shot = qt::WidgetOf(CurrentPage())->grab();
    EXPECT_EQ(shot.size(), QSize(qt::DialogXToPixels(260), qt::DialogYToPixels(184))) << templateId;
    EXPECT_TRUE(shot.save(QString::fromStdString(OutputPath("page_" + std::to_string(templateId) + ".png"))));
    EXPECT_TRUE(
        MainFrame()->grab().save(QString::fromStdString(OutputPath("main_window_tab" + std::to_string(tab) + ".png"))));
  }
}

// Takes the place of the box's own procedure: messages are recorded and nothing is done about
// them, so the box stays open until it is destroyed explicitly.
LRESULT SilentProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  Recording().heard.push_back({message, wParam, lParam});
  return FALSE;
}

TEST_F(WindowHostTest, AboutBoxIsAFramelessTopmostBoxInFrontCentredOnTheScreen) {
  StartPages(0);
  // The record is shared and may hold messages from an earlier test; the last check looks for the
  // click's command in it.
  Recording() = RecordingPage{};
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, TabControl(), SilentProc, 0);
  ASSERT_NE(box, nullptr);
  QWidget* shown = qt::WidgetOf(box);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isWindow());
  EXPECT_TRUE(shown->isVisible());
  // The box is created with the tab control as its parent, yet its widget must belong to the
  // top-level window.
  EXPECT_EQ(shown->parentWidget(), MainFrame()) << "owned by the main window, in front of it";
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(shown->isModal());
  const QPoint screenMiddle = shown->screen()->availableGeometry().center();
  // A distance of up to 2 allows one pixel of rounding in each direction when the sizes are odd or
  // even.
  EXPECT_LE((shown->geometry().center() - screenMiddle).manhattanLength(), 2);

  auto* button = qobject_cast<QPushButton*>(qt::WidgetOf(GetDlgItem(box, 1)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("Skaldrun v2.1"));
  QWidget* logo = qt::WidgetOf(GetDlgItem(box, IDC_ABOUT_LOGO));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->size(), QSize(32, 32));
  // The program's icon, wherever the icon is opaque.
  const QImage icon = QImage(IconXpm(IDI_PROGRAM, 32).data()).convertToFormat(QImage::Format_ARGB32);
  const QImage iconShown = logo->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(iconShown.size(), icon.size());
  int opaque = 0, differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Where the icon is transparent, the box's background shows through, so just the fully
      // opaque pixels can be compared.
      if (qAlpha(icon.pixel(x, y)) != 255) continue;
      ++opaque;
      if (iconShown.pixel(x, y) != icon.pixel(x, y)) ++differing;
    }
  // Without any opaque pixel the comparison would have passed by comparing nothing.
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(differing, 0);
  EXPECT_NE(qobject_cast<QFrame*>(qt::WidgetOf(GetDlgItem(box, -1))), nullptr);
  EXPECT_TRUE(shown->grab().save(QString::fromStdString(OutputPath("about_box.png"))));

  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_FALSE(Recording().heard.empty());
  // The click's command is the last message recorded; those from creating the box come before it.
  EXPECT_EQ(Recording().heard.back().message, WM_COMMAND);
  EXPECT_EQ(LOWORD(Recording().heard.back().wParam), IDOK);
  DestroyWindow(box);
}

TEST_F(WindowHostTest, TheLogoControlShowsThePixelsCopiedOntoIt) {
  StartPages(0);
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, TabControl(), SilentProc, 0);
  HWND logo = GetDlgItem(box, IDC_ABOUT_LOGO);
  HIMAGELIST frames = ImageList_LoadImageA(nullptr, IDB_LOGO, 32, 0, CLR_NONE, IMAGE_BITMAP, 0);
  HDC surface = CreateCompatibleDC(GetDC(MainWindow()));
  HBITMAP bitmap = CreateCompatibleBitmap(GetDC(MainWindow()), 32, 32);
  SelectObject(surface, bitmap);
  QWidget* shown = qt::WidgetOf(logo);
  ASSERT_NE(shown, nullptr);
  // Taken before any drawing, so the end of the test can tell that the copied pixels replaced the
  // icon.
  const QImage icon = shown->grab().toImage();

  for (const int frame : {0, 4}) {
    // The frame is first drawn on an off-screen surface and then copied to the control, so the
    // bitmap holds the exact pixels that the widget should show.
    ASSERT_TRUE(ImageList_Draw(frames, frame, surface, 0, 0, ILD_NORMAL));
    HDC context = GetDC(logo);
    BitBlt(context, 0, 0, 32, 32, surface, 0, 0, SRCCOPY);
    ReleaseDC(logo, context);
    const QImage drawn = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), QSize(32, 32));
    int differing = 0;
    // The bitmap's pixels are stored row by row, 32 to a row: x 5, y 2 is element 2 * 32 + 5 = 69.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (drawn.pixel(x, y) != bitmap->pixels[static_cast<std::size_t>(y * 32 + x)]) ++differing;
    EXPECT_EQ(differing, 0) << "frame " << frame;
    EXPECT_TRUE(drawn.save(QString::fromStdString(OutputPath("logo_frame" + std::to_string(frame) + ".png"))));
  }
  EXPECT_NE(shown->grab().toImage(), icon);

  DestroyWindow(box);
  ImageList_Destroy(frames);
  // The context goes before the bitmap, because GDI does not delete a bitmap still selected into
  // one.
  DeleteDC(surface);
  DeleteObject(bitmap);
}

}  // namespace
