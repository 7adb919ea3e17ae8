// Accessible names from the page layouts, with no toolkit: every edit, list and button of the
// program's templates is named as a person reading the page would name it.
#include "platform/accessible_names.h"

#include "platform/headless/headless_host.h"
#include "resources/accessible_names.h"
#include "resources/resource.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The headless host is installed before and after each test, so these tests do not depend on which
// host an earlier test used, and what they leave behind is replaced.
class AccessibleNames : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
  void TearDown() override { headless::Install(); }
};

// A control is identified by template and id together; the lookup test at the end shows that an id
// valid in one template finds nothing under another.
struct NameRow {
  int templateId;
  int id;
  const char* name;
};

// Names come out as the text a person sees, colon included, as in "Dex:". The strength percentage
// is an exception: it shares a line with "Str:", so position alone would give two edits the same
// name.
TEST_F(AccessibleNames, EditsListsAndButtonsAreNamedByWhatStandsBesideThem) {
  const NameRow rows[] = {
      {IDD_STANDARD, IDC_STANDARD_STRENGTH, "Str:"},
      {IDD_STANDARD, IDC_STANDARD_DEXTERITY, "Dex:"},
      {IDD_STANDARD, IDC_STANDARD_CHARISMA, "Cha:"},
      // level with "Str:" too: the program's own name
      {IDD_STANDARD, IDC_STANDARD_STRENGTH_PERCENT, "Str: percentage"},
      {IDD_STANDARD, IDC_STANDARD_MALE, "Male"},
      {IDD_STANDARD, IDC_STANDARD_FEMALE, "Female"},
      {IDD_STANDARD, IDC_STANDARD_RACE, "Race"},
      {IDD_STANDARD, IDC_STANDARD_CLASS, "Class"},
      {IDD_STANDARD, IDC_STANDARD_ALIGNMENT, "Alignment"},
      {IDD_STANDARD, IDC_STANDARD_RACIAL_ENEMY, "Racial Enemy (required for ranger)"},
      {IDD_STANDARD, IDC_STANDARD_SPECIALIST, "Specialist"},
      {IDD_SPECIAL, IDC_SPECIAL_STEALTH, "Stealth"},
      {IDD_SPECIAL, IDC_SPECIAL_PICK_POCKETS, "Pick Pockets"},
      {IDD_SPECIAL, IDC_SPECIAL_LONG_SWORD, "L.Sword:"},
      {IDD_SPECIAL, IDC_SPECIAL_SPIKED, "Spiked:"},
      {IDD_SPECIAL, IDC_SPECIAL_MISSILE, "Missile:"},
      {IDD_SPECIAL, IDC_SPECIAL_HIT_POINTS, "Hit Point Base"},
      {IDD_SPECIAL, IDC_SPECIAL_ATTACKS, "Num of Attacks"},
      {IDD_SPECIAL, IDC_SPECIAL_PLAYER_MODEL, "Player Model (some are identical)"},
      {IDD_SPECIAL, IDC_SPECIAL_MAX_QUANTITIES, "Max Quantitys"},
      {IDD_ADVANCED, IDC_ADVANCED_SAVE_DEATH, "Paralyzation, Poison and Death Magic:"},
      {IDD_ADVANCED, IDC_ADVANCED_SAVE_WANDS, "Rod, Staff or Wand:"},
      {IDD_ADVANCED, IDC_ADVANCED_SAVE_SPELL, "Spell:"},
      {IDD_ADVANCED, IDC_ADVANCED_THAC0, "THAC0 Base"},
      {IDD_ADVANCED, IDC_ADVANCED_LORE, "Lore Rating"},
      {IDD_ABOUT, IDC_ABOUT_OK, "Skaldrun v2.1"},
  };
  for (const NameRow& row : rows) {
    // Each row builds its own dialog, so no row sees state left by the one before it.
    WindowGuard dialog(RecordingDialog(row.templateId));
    // This comes first because a missing control would make GetDlgItem return null, and the name
    // of null is an empty string. The failure would then look like a naming error when the dialog
    // was simply not fully built.
    ASSERT_TRUE(HoldsAllTemplateItems(dialog.window));
    EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, row.id)), row.name)
        << "template " << row.templateId << " control " << row.id;
  }
}

// Separates the labelling window from the name. Charisma is named "Cha:", yet its label is one
// static text holding all six ability captions, so the name is one line picked out of a larger
// label. Where the name is the program's own, or the control is a button, there is no labelling
// window to report.
TEST_F(AccessibleNames, AnEditOrListIsLabelledByTheLabelOrBoxItsNameComesFrom) {
  struct Row {
    int templateId;
    int id;
    const char* label;  // the labelling window's text; nullptr for none
  };
  const Row rows[] = {
      {IDD_STANDARD, IDC_STANDARD_RACE, "Race"},
      {IDD_STANDARD, IDC_STANDARD_RACIAL_ENEMY, "Racial Enemy (required for ranger)"},
      {IDD_SPECIAL, IDC_SPECIAL_PLAYER_MODEL, "Player Model (some are identical)"},
      {IDD_SPECIAL, IDC_SPECIAL_STEALTH, "Stealth"},
      {IDD_STANDARD, IDC_STANDARD_CHARISMA, "Str:\n\nDex:\n\nCon:\n\nInt:\n\nWis:\n\nCha:"},
      {IDD_STANDARD, IDC_STANDARD_STRENGTH_PERCENT, nullptr},  // the program's own name
      {IDD_ADVANCED, IDC_ADVANCED_LEVEL2, nullptr},            // a box without a caption
      {IDD_STANDARD, IDC_STANDARD_MALE, nullptr},              // a button names itself
  };
  for (const Row& row : rows) {
    WindowGuard dialog(RecordingDialog(row.templateId));
    HWND label = AccessibleLabel(GetDlgItem(dialog.window, row.id));
    if (row.label == nullptr) {
      EXPECT_EQ(label, nullptr) << "template " << row.templateId << " control " << row.id;
      // Leaves before the checks below, which read through the label pointer.
      continue;
    }
    ASSERT_NE(label, nullptr) << "template " << row.templateId << " control " << row.id;
    // The label must be a window of the same dialog, not a copy or a window with equal text
    // elsewhere.
    EXPECT_EQ(label->parent, dialog.window);
    EXPECT_EQ(label->text, row.label);
  }
  // A null control is answered with null, so a caller may pass on the result of a failed
  // GetDlgItem.
  EXPECT_EQ(AccessibleLabel(nullptr), nullptr);
}

// A label that also had a name of its own would be announced twice, once for itself and once for
// the edit it describes. These four kinds therefore give an empty name even when they hold text.
TEST_F(AccessibleNames, LabelsBoxesAndFramesNameNothingThemselves) {
  for (const int templateId : {IDD_STANDARD, IDD_SPECIAL, IDD_ABOUT, IDD_ADVANCED}) {
    WindowGuard dialog(RecordingDialog(templateId));
    for (HWND control : dialog.window->children) {
      const ControlKind kind = control->control;
      if (kind == ControlKind::Static || kind == ControlKind::GroupBox || kind == ControlKind::Frame ||
          kind == ControlKind::IconStatic) {
        EXPECT_EQ(AccessibleName(control), "") << "template " << templateId << " control " << control->id;
      }
    }
  }
}

// In a button's text a single ampersand marks the mnemonic and is dropped, while a doubled one
// stands for a literal ampersand. Removing both would turn "Fish && Chips" into a name with no
// ampersand at all.
TEST_F(AccessibleNames, AButtonsMnemonicIsNoPartOfItsName) {
  WindowGuard dialog(RecordingDialog(IDD_STANDARD));
  HWND male = GetDlgItem(dialog.window, IDC_STANDARD_MALE);
  SetWindowTextA(male, "&Male");
  EXPECT_EQ(AccessibleName(male), "Male");
  SetWindowTextA(male, "Fish && Chips");
  EXPECT_EQ(AccessibleName(male), "Fish & Chips");
}

// The box caption is set after the dialog is built, so the name has to follow the current text of
// the box and not what the template held.
TEST_F(AccessibleNames, ALevelEditIsNamedByTheCaptionItsBoxIsGiven) {
  WindowGuard dialog(RecordingDialog(IDD_ADVANCED));
  SetWindowTextA(GetDlgItem(dialog.window, IDC_ADVANCED_LEVEL2_BOX), "Mage Level");
  EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, IDC_ADVANCED_LEVEL2)), "Mage Level");
}

// With a blank caption the edit falls back to a name by position; once the box has a caption, that
// wins. Asking the same edit twice, with the caption changed in between, also shows that the
// fallback is not remembered.
TEST_F(AccessibleNames, ALevelEditInABoxWithoutACaptionIsNamedByItsPlace) {
  struct Row {
    int edit;
    int box;
    const char* name;
  };
  const Row rows[] = {{IDC_ADVANCED_LEVEL1, IDC_ADVANCED_LEVEL1_BOX, "Level, first class"},
                      {IDC_ADVANCED_LEVEL2, IDC_ADVANCED_LEVEL2_BOX, "Level, second class"},
                      {IDC_ADVANCED_LEVEL3, IDC_ADVANCED_LEVEL3_BOX, "Level, third class"}};
  WindowGuard dialog(RecordingDialog(IDD_ADVANCED));
  for (const Row& row : rows) {
    // Blanking the box explicitly makes the row independent of what the template gives it.
    SetWindowTextA(GetDlgItem(dialog.window, row.box), "");
    EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, row.edit)), row.name);
    SetWindowTextA(GetDlgItem(dialog.window, row.box), "Thief Level");
    EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, row.edit)), "Thief Level");
  }
}

// A sweep over the children in place of a fixed table, so an edit or list added to one of these
// three templates without a usable label fails here even if nobody adds a row for it.
TEST_F(AccessibleNames, EveryEditAndListOfEveryPageHasAName) {
  for (const int templateId : {IDD_STANDARD, IDD_SPECIAL, IDD_ADVANCED}) {
    WindowGuard dialog(RecordingDialog(templateId));  // the level boxes without captions, as made
    for (HWND control : dialog.window->children) {
      if (control->control == ControlKind::Edit || control->control == ControlKind::ComboBox) {
        EXPECT_NE(AccessibleName(control), "") << "template " << templateId << " control " << control->id;
      }
    }
  }
}

TEST_F(AccessibleNames, ADialogIsCompleteOnlyOnceItHoldsEveryTemplateItem) {
  WindowGuard dialog(RecordingDialog(IDD_STANDARD));
  EXPECT_TRUE(HoldsAllTemplateItems(dialog.window));
  // The last child is kept aside and then pushed back, which restores the original order, so the
  // dialog is whole again before the guard ends.
  HWND last = dialog.window->children.back();
  dialog.window->children.pop_back();
  EXPECT_FALSE(HoldsAllTemplateItems(dialog.window));
  dialog.window->children.push_back(last);
  // The empty result for null is what makes the completeness check in the naming test necessary.
  EXPECT_EQ(AccessibleName(nullptr), "");
}

// This lookup reads a table and needs no window, hence a plain TEST without the host fixture.
TEST(ControlNames, OnlyTheProgramsOwnRowsAreFound) {
  // The pointer is asserted first because the next line reads through it; an ordinary expectation
  // would carry on and dereference null.
  ASSERT_NE(FindControlName(IDD_STANDARD, IDC_STANDARD_STRENGTH_PERCENT), nullptr);
  EXPECT_STREQ(FindControlName(IDD_STANDARD, IDC_STANDARD_STRENGTH_PERCENT)->name, "Str: percentage");
  ASSERT_NE(FindControlName(IDD_ADVANCED, IDC_ADVANCED_LEVEL2), nullptr);
  // False means that the control's label comes first and the table name is only the fallback,
  // which matches the level edits taking their box's caption when there is one.
  EXPECT_FALSE(FindControlName(IDD_ADVANCED, IDC_ADVANCED_LEVEL2)->overLabel);
  // An edit whose visible label is enough has no row, so null here is the normal answer and not an
  // error.
  EXPECT_EQ(FindControlName(IDD_STANDARD, IDC_STANDARD_STRENGTH), nullptr);
  // The same id under the wrong template is not found: the key is the pair, not the id alone.
  EXPECT_EQ(FindControlName(IDD_SPECIAL, IDC_STANDARD_STRENGTH_PERCENT), nullptr);
}

}  // namespace
