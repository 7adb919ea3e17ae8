// What assistive technology finds and does through Qt's accessibility interfaces: every control
// named as a person reading the page names it, of its real role, and text set or actions taken
// through the interfaces reaching the layer as a person's typing and clicking do.
#include "tests/qt/stand_in_window.h"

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

namespace {

using AccessibilityTest = QtHostTest;

HWND Control(int id) { return GetDlgItem(Stand().currentPage, id); }

std::int64_t Stored(const Field& field) { return FieldValue(*Editor().image, field); }

CharacterImage Hero() {
  return MakeCharacter({{&fields::strength, 10}, {&fields::race, 1}, {&fields::charClass, 2}, {&fields::gender, 1}});
}

QAccessibleInterface* Accessible(int id) {
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(qt::WidgetOf(Control(id)));
  EXPECT_NE(found, nullptr) << "control " << id;
  return found;
}

std::string Name(int id) { return Accessible(id)->text(QAccessible::Name).toStdString(); }

void ClickTab(int index) {
  QTabBar* bar = qobject_cast<QTabWidget*>(qt::WidgetOf(Stand().tabControl))->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

TEST_F(AccessibilityTest, ListsAreNamedByTheirLabelAndValuedByTheirEntry) {
  struct Row {
    int id;
    const char* name;
  };
  const Row rows[] = {{IDC_STANDARD_RACE, "Race"},
                      {IDC_STANDARD_CLASS, "Class"},
                      {IDC_STANDARD_ALIGNMENT, "Alignment"},
                      {IDC_STANDARD_SPECIALIST, "Specialist"}};
  OpenCharacter(Hero());
  StartStandIn(0);
  for (const Row& row : rows) {
    QAccessibleInterface* list = Accessible(row.id);
    EXPECT_EQ(list->role(), QAccessible::ComboBox) << row.name;
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), row.name);
    EXPECT_EQ(list->text(QAccessible::Value), Shown<QComboBox>(row.id)->currentText()) << row.name;
  }
  EXPECT_FALSE(Accessible(IDC_STANDARD_RACE)->text(QAccessible::Value).isEmpty());
  ASSERT_EQ(Accessible(IDC_STANDARD_RACE)->childCount(), 1);  // the entries, as Qt's own list shows them
  EXPECT_EQ(Accessible(IDC_STANDARD_RACE)->child(0)->object(),
            static_cast<QObject*>(Shown<QComboBox>(IDC_STANDARD_RACE)->view()));
}

TEST_F(AccessibilityTest, ButtonsReportTheirRealRoleAndTheLayersCheckState) {
  OpenCharacter(Hero());  // male
  StartStandIn(0);
  EXPECT_EQ(Accessible(IDC_STANDARD_MALE)->role(), QAccessible::RadioButton);
  EXPECT_EQ(Accessible(IDC_STANDARD_FEMALE)->role(), QAccessible::RadioButton);
  EXPECT_TRUE(Accessible(IDC_STANDARD_MALE)->state().checkable);
  EXPECT_TRUE(Accessible(IDC_STANDARD_MALE)->state().checked);
  EXPECT_FALSE(Accessible(IDC_STANDARD_FEMALE)->state().checked);
  EXPECT_EQ(Name(IDC_STANDARD_FEMALE), "Female");
  StartStandIn(1);
  EXPECT_EQ(Accessible(IDC_SPECIAL_MAX_QUANTITIES)->role(), QAccessible::CheckBox);
  EXPECT_EQ(Name(IDC_SPECIAL_MAX_QUANTITIES), "Max Quantitys");
}

TEST_F(AccessibilityTest, EveryEditOfEveryPageHasAName) {
  OpenCharacter(Hero());  // a fighter: one level, the other two level boxes without a caption
  for (const int tab : {0, 1, 2}) {
    StartStandIn(tab);
    for (HWND control : Stand().currentPage->children) {
      if (control->control != ControlKind::Edit && control->control != ControlKind::ComboBox) continue;
      EXPECT_FALSE(Name(control->id).empty()) << "tab " << tab << " control " << control->id;
    }
  }
  EXPECT_EQ(Name(IDC_ADVANCED_LEVEL2), "Level, second class");
  EXPECT_EQ(Name(IDC_ADVANCED_LEVEL3), "Level, third class");
  EXPECT_EQ(Name(IDC_ADVANCED_LEVEL1), GetWindowTextA(Control(IDC_ADVANCED_LEVEL1_BOX)));
}

struct SetTextRow {
  const char* name;
  void (*set)(QAccessibleInterface* edit);
  const char* shown;  // the layer's text afterwards, and the edit's
  int committed;      // what the next commit stores, capped
};

TEST_F(AccessibilityTest, TextSetThroughTheInterfaceReachesTheLayerAsTyping) {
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
    StartStandIn(0);
    QAccessibleInterface* strength = Accessible(IDC_STANDARD_STRENGTH);
    ASSERT_NE(strength->editableTextInterface(), nullptr);
    row.set(strength);
    EXPECT_EQ(GetWindowTextA(Control(IDC_STANDARD_STRENGTH)), row.shown);
    EXPECT_EQ(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->text().toStdString(), row.shown);
    EXPECT_EQ(strength->textInterface()->text(0, strength->textInterface()->characterCount()).toStdString(),
              row.shown);
    ClickTab(1);  // the commit keeps it: nothing reverts
    EXPECT_EQ(Stored(fields::strength), row.committed);
    StoreField(*Editor().image, fields::strength, 10);
  }
}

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
    StopStandIn();  // its page commits into the image it leaves
    ReleaseEditorState();
    OpenCharacter(Hero());  // male
    StartStandIn(row.tab);
    QAccessibleInterface* button = Accessible(row.id);
    const bool before = Control(row.id)->checkState == BST_CHECKED;
    ASSERT_TRUE(button->actionInterface()->actionNames().contains(row.action()));
    button->actionInterface()->doAction(row.action());
    EXPECT_EQ(Control(row.id)->checkState == BST_CHECKED, !before);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(qt::WidgetOf(Control(row.id)))->isChecked(), !before);
    if (row.id == IDC_STANDARD_FEMALE) {
      EXPECT_EQ(Control(IDC_STANDARD_MALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED))
          << "the layer's group";
    }
  }
  // The radio already checked stays checked, as a click on it leaves it.
  StopStandIn();
  ReleaseEditorState();
  OpenCharacter(Hero());
  StartStandIn(0);
  ASSERT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED));
  Accessible(IDC_STANDARD_FEMALE)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  Accessible(IDC_STANDARD_FEMALE)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_CHECKED));
}

TEST_F(AccessibilityTest, ADisabledControlTakesNothingThroughTheInterface) {
  StartStandIn(0);  // no file open: every editable control disabled
  Accessible(IDC_STANDARD_FEMALE)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(Control(IDC_STANDARD_FEMALE)->checkState, static_cast<WPARAM>(BST_UNCHECKED));
  EXPECT_FALSE(Accessible(IDC_STANDARD_FEMALE)->actionInterface()->actionNames().contains(
      QAccessibleActionInterface::toggleAction()));
  Accessible(IDC_STANDARD_STRENGTH)->setText(QAccessible::Value, QStringLiteral("12"));
  EXPECT_EQ(GetWindowTextA(Control(IDC_STANDARD_STRENGTH)), "");
  EXPECT_TRUE(Shown<QLineEdit>(IDC_STANDARD_STRENGTH)->text().isEmpty());
}

}  // namespace
