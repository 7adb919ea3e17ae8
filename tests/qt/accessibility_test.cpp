// What assistive technology finds and does through Qt's accessibility interfaces: every control
// named as a person reading the page names it, of its real role, and text set or actions taken
// through the interfaces reaching the layer as a person's typing and clicking do.
#include "tests/qt/qt_fixture.h"

#include "platform/accessible_names.h"
#include "platform/tab_control.h"
#include "resources/resource.h"
#include "tests/support/character_builder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

using AccessibilityTest = QtHostTest;

// Looks the control up on the page showing now, so call it again after StartPages or a tab change
// instead of keeping the handle.
HWND Control(int id) { return GetDlgItem(CurrentPage(), id); }

// Reads the character image and not the control, so a typed value shows up here only after the
// page has committed. A character must be open, since the image is dereferenced.
std::int64_t Stored(const Field& field) { return FieldValue(*Editor().image, field); }

// The shared starting point. Race 1 reads as Human, class 2 as Fighter and gender 1 as male;
// strength 10 is the text that the edit rows below count their positions in.
CharacterImage Hero() {
  return MakeCharacter({{&fields::strength, 10}, {&fields::race, 1}, {&fields::charClass, 2}, {&fields::gender, 1}});
}

// Uses EXPECT because ASSERT works only in functions returning void. A missing interface is
// therefore reported with its id and still returned as null.
QAccessibleInterface* Accessible(int id) {
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(qt::WidgetOf(Control(id)));
  EXPECT_NE(found, nullptr) << "control " << id;
  return found;
}

std::string Name(int id) { return Accessible(id)->text(QAccessible::Name).toStdString(); }

// Sends a real mouse click to the middle of the tab, so the page change, with its commit, takes
// the route a person's click takes.
void ClickTab(int index) {
  QTabBar* bar = qobject_cast<QTabWidget*>(qt::WidgetOf(TabControl()))->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// What a screen reader on Linux reads of a list: its text, the label it is labelled by, and which
// of the entries below it is selected.
struct ListReading {
  std::string text;
  std::string label;  // "" when not labelled by exactly one
  std::vector<std::string> selected;
};

// Collects the reading without asserting, so the tests compare plain values. A list with no label,
// or with several, leaves label empty.
ListReading Read(QAccessibleInterface* list) {
  ListReading read;
  read.text = list->text(QAccessible::Name).toStdString();
  const auto labels = list->relations(QAccessible::Label);
  if (labels.size() == 1) read.label = labels[0].first->text(QAccessible::Name).toStdString();
  // The entries are expected in one container below the list. With any other number of children
  // nothing is read, and the comparison of selected then fails instead of a null being followed.
  QAccessibleInterface* entries = list->childCount() == 1 ? list->child(0) : nullptr;
  for (int i = 0; entries != nullptr && i < entries->childCount(); ++i) {
    QAccessibleInterface* entry = entries->child(i);
    // Gathers every selected entry instead of stopping at the first, so that two selected at once
    // show up as a mismatch.
    if (entry->state().selected) read.selected.push_back(entry->text(QAccessible::Name).toStdString());
  }
  return read;
}

// The layer's own entry, which the widget and the interface only show.
std::string LayerEntry(int id) {
  const HWND list = Control(id);
  // A negative selection means that no entry is chosen, and must not be used as an index.
  return list->selection >= 0 ? list->items[static_cast<std::size_t>(list->selection)].text : "";
}

// Finds an entry by its text, the first match winning. A miss fails the test and returns null, so
// callers that go on to use the entry depend on the text being in the list.
QAccessibleInterface* Entry(int id, const std::string& text) {
  QAccessibleInterface* entries = Accessible(id)->child(0);
  for (int i = 0; entries != nullptr && i < entries->childCount(); ++i)
    if (entries->child(i)->text(QAccessible::Name).toStdString() == text) return entries->child(i);
  ADD_FAILURE() << "no entry " << text << " in list " << id;
  return nullptr;
}

TEST_F(AccessibilityTest, ListsReadAsTheirEntryLabelledByTheirLabel) {
  struct Row {
    int tab;
    int id;
    const char* label;
    const char* entry;
  };
  // The expected entries follow from the character opened below: race 1 is Human, class 2 is
  // Fighter, alignment 0x21 is Neutral Good and model 0x6111 is Female/Elf/Fighter. A fighter
  // needs no racial enemy, and that list shows "---".
  const Row rows[] = {{0, IDC_STANDARD_RACE, "Race", "Human"},
                      {0, IDC_STANDARD_CLASS, "Class", "Fighter"},
                      {0, IDC_STANDARD_ALIGNMENT, "Alignment", "Neutral Good"},
                      {0, IDC_STANDARD_RACIAL_ENEMY, "Racial Enemy (required for ranger)", "---"},
                      {0, IDC_STANDARD_SPECIALIST, "Specialist", "---"},
                      {1, IDC_SPECIAL_PLAYER_MODEL, "Player Model (some are identical)", "Female/Elf/Fighter"}};
  OpenCharacter(MakeCharacter(
      {{&fields::race, 1}, {&fields::charClass, 2}, {&fields::alignment, 0x21}, {&fields::playerModel, 0x6111}}));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Starts the page afresh for each row, so the interface has to be fetched after this call.
    StartPages(row.tab);
    QAccessibleInterface* list = Accessible(row.id);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    const ListReading read = Read(list);
    // The list's name is its current entry and not its caption; the caption reaches the reader
    // through the label relation checked below.
    EXPECT_EQ(read.text, row.entry);
    EXPECT_EQ(list->text(QAccessible::Value).toStdString(), row.entry);
    EXPECT_EQ(read.label, row.label);
    // Comparing the whole vector demands exactly one selected entry, and the right one.
    EXPECT_EQ(read.selected, std::vector<std::string>{row.entry});
    // The label is the page's own box, and the entries are the layer's, in its order.
    ASSERT_EQ(list->relations(QAccessible::Label).size(), 1);
    // Compares the object itself, because a label with the same text but built from another widget
    // would pass the text check above.
    EXPECT_EQ(list->relations(QAccessible::Label)[0].first->object(),
              static_cast<QObject*>(qt::WidgetOf(AccessibleLabel(Control(row.id)))));
    QAccessibleInterface* entries = list->child(0);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->role(), QAccessible::List);
    EXPECT_EQ(entries->parent(), list);
    // Has to stop the test on a mismatch, as the loop uses the same index for the layer's items
    // and could run past their end.
    ASSERT_EQ(entries->childCount(), static_cast<int>(Control(row.id)->items.size()));
    for (int i = 0; i < entries->childCount(); ++i) {
      QAccessibleInterface* entry = entries->child(i);
      EXPECT_EQ(entry->role(), QAccessible::ListItem);
      EXPECT_TRUE(entry->state().selectable);
      EXPECT_EQ(entry->text(QAccessible::Name).toStdString(), Control(row.id)->items[static_cast<std::size_t>(i)].text);
      // Checks the way back up as well: a reader that starts from an entry must find its position
      // and its list again.
      EXPECT_EQ(entries->indexOfChild(entry), i);
      EXPECT_EQ(entry->parent(), entries);
    }
  }
}

// The id names the list whose reading is checked afterwards, which need not be the list that pick
// acts on. The pick is a plain function pointer, so its lambdas can capture nothing and get the id
// and entry as arguments.
struct PickRow {
  const char* name;
  int id;
  const char* entry;
  void (*pick)(int id, const char* entry);
};

TEST_F(AccessibilityTest, TheReadingFollowsEveryPick) {
  // The rows share one page and build on each other, so their order matters: Ranger enables the
  // racial enemies, Spider is then picked from them, and Mage at the end sends that list back to
  // "---".
  const PickRow rows[] = {
      {"pressed through the interface", IDC_STANDARD_RACE, "Gnome",
       [](int, const char* entry) {
         Entry(IDC_STANDARD_RACE, entry)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
      {"a class pressed, which enables the racial enemies", IDC_STANDARD_CLASS, "Ranger",
       [](int id, const char* entry) {
         Entry(id, entry)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
      {"picked by a person", IDC_STANDARD_RACIAL_ENEMY, "Spider",
       [](int id, const char* entry) {
         QComboBox* list = Shown<QComboBox>(id);
         list->showPopup();
         // Open, the entry is where it shows, for a reader that points at it.
         QAbstractItemView* view = list->view();
         // The accessible rectangle is in screen coordinates, so the view's own area is mapped to
         // the screen before the two are compared.
         const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
         const QRect place = Entry(id, entry)->rect();
         EXPECT_FALSE(Entry(id, entry)->state().invisible);
         EXPECT_TRUE(!place.isEmpty() && shown.contains(place.center())) << "entry " << entry;
         // Setting the current index only highlights the row in the open popup; the Return key
         // that follows makes the pick.
         view->setCurrentIndex(view->model()->index(list->findText(entry), 0));
         QTest::keyClick(view, Qt::Key_Return);
       }},
      {"the layer's own, the class no ranger any more", IDC_STANDARD_RACIAL_ENEMY, "---",
       [](int, const char*) {
         // Acts on the class list while the row checks the enemy list, so the reading has to
         // follow a change that no one made on that list itself.
         Entry(IDC_STANDARD_CLASS, "Mage")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
  };
  OpenCharacter(Hero());
  StartPages(0);
  for (const PickRow& row : rows) {
    SCOPED_TRACE(row.name);
    row.pick(row.id, row.entry);
    // The layer is checked first: if it is wrong the pick never arrived, and if only the later
    // checks fail, the interface is out of step with it.
    EXPECT_EQ(LayerEntry(row.id), row.entry);
    const ListReading read = Read(Accessible(row.id));
    EXPECT_EQ(read.text, row.entry);
    EXPECT_EQ(read.selected, std::vector<std::string>{row.entry});
  }
}

TEST_F(AccessibilityTest, ButtonsReportTheirRealRoleAndTheLayersCheckState) {
  OpenCharacter(Hero());  // male
  StartPages(0);
  EXPECT_EQ(Accessible(IDC_STANDARD_MALE)->role(), QAccessible::RadioButton);
  EXPECT_EQ(Accessible(IDC_STANDARD_FEMALE)->role(), QAccessible::RadioButton);
  EXPECT_TRUE(Accessible(IDC_STANDARD_MALE)->state().checkable);
  EXPECT_TRUE(Accessible(IDC_STANDARD_MALE)->state().checked);
  EXPECT_FALSE(Accessible(IDC_STANDARD_FEMALE)->state().checked);
  EXPECT_EQ(Name(IDC_STANDARD_FEMALE), "Female");
  StartPages(1);
  EXPECT_EQ(Accessible(IDC_SPECIAL_MAX_QUANTITIES)->role(), QAccessible::CheckBox);
  // The spelling is the one the control carries, and the name must match it letter for letter.
  EXPECT_EQ(Name(IDC_SPECIAL_MAX_QUANTITIES), "Max Quantitys");
}

TEST_F(AccessibilityTest, EveryEditOfEveryPageHasAName) {
  OpenCharacter(Hero());  // a fighter: one level, the other two level boxes without a caption
  for (const int tab : {0, 1, 2}) {
    StartPages(tab);
    // Walks the page's real children instead of a list of ids, so a control added later is covered
    // too. Combo boxes are held to the same rule as edits.
    for (HWND control : CurrentPage()->children) {
      if (control->control != ControlKind::Edit && control->control != ControlKind::ComboBox) continue;
      EXPECT_FALSE(Name(control->id).empty()) << "tab " << tab << " control " << control->id;
    }
  }
  // The loop ended on tab 2, so its page is still up and these lookups find the level boxes there.
  EXPECT_EQ(Name(IDC_ADVANCED_LEVEL2), "Level, second class");
  EXPECT_EQ(Name(IDC_ADVANCED_LEVEL3), "Level, third class");
  // The first level box has a caption, so its name is compared with the caption's current text and
  // not with a fixed string.
  EXPECT_EQ(Name(IDC_ADVANCED_LEVEL1), GetWindowTextA(Control(IDC_ADVANCED_LEVEL1_BOX)));
}

// What is shown and what is stored are kept apart because the cap applies only at the commit: the
// inserted row shows 103 and stores 25.
struct SetTextRow {
  const char* name;
  void (*set)(QAccessibleInterface* edit);
  const char* shown;  // the layer's text afterwards, and the edit's
  int committed;      // what the next commit stores, capped
};

TEST_F(AccessibilityTest, TextSetThroughTheInterfaceReachesTheLayerAsTyping) {
  // Each position refers to the text "10". Inserting "3" at 2 gives "103", deleting from 0 to 1
  // leaves "0", and replacing 0 to 2 swaps the whole text.
  const SetTextRow rows[] = {
      {"replaced", [](QAccessibleInterface* e) { e->editableTextInterface()->replaceText(0, 2, "17"); }, "17", 17},
      {"inserted", [](QAccessibleInterface* e) { e->editableTextInterface()->insertText(2, "3"); }, "103", 25},
      {"deleted", [](QAccessibleInterface* e) { e->editableTextInterface()->deleteText(0, 1); }, "0", 0},
      {"the value set", [](QAccessibleInterface* e) { e->setText(QAccessible::Value, "21"); }, "21", 21},
      {"letters, which a number-only edit refuses",
       [](QAccessibleInterface* e) { e->editableTextInterface()->replaceText(0, 2, "1x"); }, "10", 10},
  };
  OpenCharacter(Hero());  // strength 10
  for (const SetTextRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartPages(0);
    QAccessibleInterface* strength = Accessible(IDC_STANDARD_STRENGTH);
    // Stops here if the edit offers no editing interface, because the row functions use it without
    // a test of their own.
    ASSERT_NE(strength->editableTextInterface(), nullptr);
    row.set(strength);
    // The same text is read from the layer, the widget and the interface in turn, so a change that
    // reached only one of them is caught.
    EXPECT_EQ(GetWindowTextA(Control(IDC_STANDARD_STRENGTH)), row.shown);
    EXPECT_EQ(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->text().toStdString(), row.shown);
    EXPECT_EQ(strength->textInterface()->text(0, strength->textInterface()->characterCount()).toStdString(), row.shown);
    ClickTab(1);  // the commit keeps it: nothing reverts
    EXPECT_EQ(Stored(fields::strength), row.committed);
    // Puts the starting value back for the next row. Otherwise the insertion would begin from "17"
    // and give "173".
    StoreField(*Editor().image, fields::strength, 10);
  }
}

// Holds the function that returns the action's name, since Qt hands these names out through static
// functions.
struct ActionRow {
  const char* name;
  int tab;
  int id;
  const QString& (*action)();
};

TEST_F(AccessibilityTest, ToggleAndPressReachTheLayerAsAClick) {
  const ActionRow rows[] = {
      {"toggle Female", 0, IDC_STANDARD_FEMALE, &QAccessibleActionInterface::toggleAction},
      {"press Female", 0, IDC_STANDARD_FEMALE, &QAccessibleActionInterface::pressAction},
      {"toggle Max Quantitys", 1, IDC_SPECIAL_MAX_QUANTITIES, &QAccessibleActionInterface::toggleAction},
      {"press Max Quantitys", 1, IDC_SPECIAL_MAX_QUANTITIES, &QAccessibleActionInterface::pressAction},
  };
  for (const ActionRow& row : rows) {
    SCOPED_TRACE(row.name);
    StopPages();  // its page commits into the image it leaves
    ReleaseEditorState();
    // A fresh male character for each row means that Female starts unchecked, whatever the row
    // before did.
    OpenCharacter(Hero());  // male
    StartPages(row.tab);
    QAccessibleInterface* button = Accessible(row.id);
    // Taken from the layer before the action, so the checks below ask for a change and not for a
    // fixed state.
    const bool before = Control(row.id)->checkState == BST_CHECKED;
    // Confirms that the button offers the action, as a client would look before using it.
    ASSERT_TRUE(button->actionInterface()->actionNames().contains(row.action()));
    button->actionInterface()->doAction(row.action());
    EXPECT_EQ(Control(row.id)->checkState == BST_CHECKED, !before);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(qt::WidgetOf(Control(row.id)))->isChecked(), !before);
    if (row.id == IDC_STANDARD_FEMALE) {
      // Checking Female must also clear Male. The layer does this for its radio group, so its own
      // state is what is read.
      EXPECT_EQ(Control(IDC_STANDARD_MALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED)) << "the layer's group";
    }
  }
  // The radio already checked stays checked, as a click on it leaves it.
  StopPages();
  ReleaseEditorState();
  OpenCharacter(Hero());
  StartPages(0);
  ASSERT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED));
  // The first toggle checks Female and the second must leave it checked; treating the radio like a
  // check box would clear it again.
  Accessible(IDC_STANDARD_FEMALE)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  Accessible(IDC_STANDARD_FEMALE)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_CHECKED));
}

TEST_F(AccessibilityTest, ADisabledControlTakesNothingThroughTheInterface) {
  StartPages(0);  // no file open: every editable control disabled
  // Sent although the action is not on offer, as the next check shows, because a client can call
  // it without looking at the names first.
  Accessible(IDC_STANDARD_FEMALE)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED));
  EXPECT_FALSE(Accessible(IDC_STANDARD_FEMALE)
                   ->actionInterface()
                   ->actionNames()
                   .contains(QAccessibleActionInterface::toggleAction()));
  // The race list is filled even with no file open, so the entry can be found and pressed, but it
  // must offer no action and select nothing.
  QAccessibleInterface* human = Entry(IDC_STANDARD_RACE, "Human");
  ASSERT_NE(human, nullptr);
  EXPECT_TRUE(human->actionInterface()->actionNames().isEmpty());
  human->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(LayerEntry(IDC_STANDARD_RACE), "");
  // An edit takes its value by another route than the buttons' actions, so the refusal is checked
  // here separately, in the layer and in the widget.
  Accessible(IDC_STANDARD_STRENGTH)->setText(QAccessible::Value, QStringLiteral("12"));
  EXPECT_EQ(GetWindowTextA(Control(IDC_STANDARD_STRENGTH)), "");
  EXPECT_TRUE(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->text().isEmpty());
}

}  // namespace
