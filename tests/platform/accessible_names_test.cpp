// Accessible names from the page layouts, with no toolkit: every edit, list and button of the
// program's templates is named as a person reading the page would name it.
#include "platform/accessible_names.h"

#include "platform/headless/headless_host.h"
#include "resources/accessible_names.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AccessibleNames : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
  void TearDown() override { headless::Install(); }
};

struct NameRow {
  int templateId;
  int id;
  const char* name;
};

TEST_F(AccessibleNames, EditsListsAndButtonsAreNamedByWhatStandsBesideThem) {
  const NameRow rows[] = {
      {101, 1000, "Str:"},
      {101, 1001, "Dex:"},
      {101, 1005, "Cha:"},
      {101, 1006, "Str: percentage"},  // level with "Str:" too: the program's own name
      {101, 1007, "Male"},
      {101, 1008, "Female"},
      {101, 1011, "Race"},
      {101, 1012, "Class"},
      {101, 1013, "Alignment"},
      {101, 1015, "Racial Enemy (required for ranger)"},
      {101, 1016, "Specialist"},
      {104, 1028, "Stealth"},
      {104, 1031, "Pick Pockets"},
      {104, 1042, "L.Sword:"},
      {104, 1036, "Spiked:"},
      {104, 1039, "Missile:"},
      {104, 1038, "Hit Point Base"},
      {104, 1040, "Num of Attacks"},
      {104, 1041, "Player Model (some are identical)"},
      {104, 1047, "Max Quantitys"},
      {111, 1048, "Paralyzation, Poison and Death Magic:"},
      {111, 1029, "Rod, Staff or Wand:"},
      {111, 1032, "Spell:"},
      {111, 1049, "THAC0 Base"},
      {111, 1050, "Lore Rating"},
      {108, 1, "Skaldrun v2.1"},
  };
  for (const NameRow& row : rows) {
    WindowGuard dialog(RecordingDialog(row.templateId));
    ASSERT_TRUE(HoldsAllTemplateItems(dialog.window));
    EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, row.id)), row.name)
        << "template " << row.templateId << " control " << row.id;
  }
}

TEST_F(AccessibleNames, LabelsBoxesAndFramesNameNothingThemselves) {
  for (const int templateId : {101, 104, 108, 111}) {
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

TEST_F(AccessibleNames, AButtonsMnemonicIsNoPartOfItsName) {
  WindowGuard dialog(RecordingDialog(101));
  HWND male = GetDlgItem(dialog.window, 1007);
  SetWindowTextA(male, "&Male");
  EXPECT_EQ(AccessibleName(male), "Male");
  SetWindowTextA(male, "Fish && Chips");
  EXPECT_EQ(AccessibleName(male), "Fish & Chips");
}

TEST_F(AccessibleNames, ALevelEditIsNamedByTheCaptionItsBoxIsGiven) {
  WindowGuard dialog(RecordingDialog(111));
  SetWindowTextA(GetDlgItem(dialog.window, 1055), "Mage Level");
  EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, 1052)), "Mage Level");
}

TEST_F(AccessibleNames, ALevelEditInABoxWithoutACaptionIsNamedByItsPlace) {
  struct Row {
    int edit;
    int box;
    const char* name;
  };
  const Row rows[] = {{1053, 1051, "Level, first class"}, {1052, 1055, "Level, second class"},
                      {1054, 1056, "Level, third class"}};
  WindowGuard dialog(RecordingDialog(111));
  for (const Row& row : rows) {
    SetWindowTextA(GetDlgItem(dialog.window, row.box), "");
    EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, row.edit)), row.name);
    SetWindowTextA(GetDlgItem(dialog.window, row.box), "Thief Level");
    EXPECT_EQ(AccessibleName(GetDlgItem(dialog.window, row.edit)), "Thief Level");
  }
}

TEST_F(AccessibleNames, EveryEditAndListOfEveryPageHasAName) {
  for (const int templateId : {101, 104, 111}) {
    WindowGuard dialog(RecordingDialog(templateId));  // the level boxes without captions, as made
    for (HWND control : dialog.window->children) {
      if (control->control == ControlKind::Edit || control->control == ControlKind::ComboBox) {
        EXPECT_NE(AccessibleName(control), "") << "template " << templateId << " control " << control->id;
      }
    }
  }
}

TEST_F(AccessibleNames, ADialogIsCompleteOnlyOnceItHoldsEveryTemplateItem) {
  WindowGuard dialog(RecordingDialog(101));
  EXPECT_TRUE(HoldsAllTemplateItems(dialog.window));
  HWND last = dialog.window->children.back();
  dialog.window->children.pop_back();
  EXPECT_FALSE(HoldsAllTemplateItems(dialog.window));
  dialog.window->children.push_back(last);
  EXPECT_EQ(AccessibleName(nullptr), "");
}

TEST(ControlNames, OnlyTheProgramsOwnRowsAreFound) {
  ASSERT_NE(FindControlName(101, 1006), nullptr);
  EXPECT_STREQ(FindControlName(101, 1006)->name, "Str: percentage");
  ASSERT_NE(FindControlName(111, 1052), nullptr);
  EXPECT_FALSE(FindControlName(111, 1052)->overLabel);
  EXPECT_EQ(FindControlName(101, 1000), nullptr);
  EXPECT_EQ(FindControlName(104, 1006), nullptr);
}

}  // namespace
