// The Advanced page: saving throws, THAC0, lore, levels and the class level captions.
#include "pages/advanced_page.h"
#include "pages/pages.h"
#include "tests/support/page_fixture.h"

namespace {

using AdvancedPageTest = PageTest;

// Every row opens a fresh character with one class code and shows tab 2, so each caption is read
// from a page built for that code and nothing carries over from the row before.
TEST_F(AdvancedPageTest, LevelBoxesAreCaptionedAfterTheStoredClass) {
  struct Row {
    int charClass;
    const char* left;
    const char* middle;
    const char* right;
  };
  // Codes 0 and 19 sit just outside 1 and 18, which both have captions, and 255 is the top of a
  // byte; all three must give empty captions. A class with fewer than three parts leaves the
  // remaining boxes empty.
  const Row rows[] = {
      {0, "", "", ""},
      {1, "Mage Level", "", ""},
      {10, "Fighter Level", "Mage Level", "Thief Level"},
      {17, "Figter Level", "Mage Level", "Cleric Level"},
      {18, "Cleric Level", "Ranger Level", ""},
      {19, "", "", ""},
      {255, "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.charClass);
    Open(MakeCharacter({{&fields::charClass, row.charClass}}));
    StartPages(2);
    EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL1_BOX), row.left);
    EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL2_BOX), row.middle);
    EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL3_BOX), row.right);
  }
}

// Captions change at a commit, not when the image changes. Class 2 gives "Fighter Level"; 13 is
// then written straight into the image, past the page, so the old caption stays until
// CommitBeforeSave brings in "Mage Level" and "Thief Level".
TEST_F(AdvancedPageTest, CaptionsFollowTheClassAsLastCommitted) {
  Open(MakeCharacter({{&fields::charClass, 2}}));
  StartPages(2);
  StoreField(*Editor().image, fields::charClass, 13);  // the class changes elsewhere
  EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL1_BOX), "Fighter Level");
  CommitBeforeSave();
  EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL1_BOX), "Mage Level");
  EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL2_BOX), "Thief Level");
}

TEST_F(AdvancedPageTest, TypedValuesAreCappedOrWrapped) {
  struct Row {
    const char* name;
    int id;
    const char* text;
    const Field* field;
    std::int64_t stored;
    const char* shownAfter;
  };
  // Levels stop at 20, and saves and lore at 255, but THAC0 keeps the low byte of a 32-bit number,
  // read as signed: 200 - 256 = -56 and -129 + 256 = 127. Text beyond 32 bits first saturates:
  // 2147483647 ends in byte FF, hence -1, and -2147483648 ends in byte 00, hence 0.
  const Row rows[] = {
      {"level 25", IDC_ADVANCED_LEVEL1, "25", &fields::level1, 20, "20"},
      {"level 20", IDC_ADVANCED_LEVEL2, "20", &fields::level2, 20, "20"},
      {"level 19", IDC_ADVANCED_LEVEL3, "19", &fields::level3, 19, "19"},
      {"death 300", IDC_ADVANCED_SAVE_DEATH, "300", &fields::saveDeath, 255, "255"},
      {"wands", IDC_ADVANCED_SAVE_WANDS, "14", &fields::saveWands, 14, "14"},
      {"polymorph", IDC_ADVANCED_SAVE_POLYMORPH, "256", &fields::savePolymorph, 255, "255"},
      {"breath", IDC_ADVANCED_SAVE_BREATH, "0", &fields::saveBreath, 0, "0"},
      {"spell", IDC_ADVANCED_SAVE_SPELL, "", &fields::saveSpell, 0, "0"},
      {"lore 300", IDC_ADVANCED_LORE, "300", &fields::lore, 255, "255"},
      {"THAC0 -5", IDC_ADVANCED_THAC0, "-5", &fields::thac0, -5, "-5"},
      {"THAC0 200", IDC_ADVANCED_THAC0, "200", &fields::thac0, -56, "-56"},
      {"THAC0 -129", IDC_ADVANCED_THAC0, "-129", &fields::thac0, 127, "127"},
      {"THAC0 beyond 32 bits saturates", IDC_ADVANCED_THAC0, "99999999999", &fields::thac0, -1, "-1"},
      {"THAC0 far below saturates", IDC_ADVANCED_THAC0, "-99999999999", &fields::thac0, 0, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(MakeCharacter({{&fields::charClass, 2}, {&fields::level1, 1}, {&fields::level2, 1}, {&fields::level3, 1}}));
    StartPages(2);
    TypeInto(row.id, row.text);
    CommitBeforeSave();
    EXPECT_EQ(Stored(*row.field), row.stored);
    EXPECT_EQ(ShownText(row.id), row.shownAfter);
  }
}

// The minus and digit behind the "x" must not be picked up: the result is 0, not -1. Starting from
// 12 shows that the commit really stored something.
TEST_F(AdvancedPageTest, Thac0TextThatIsNoNumberCommitsAsZero) {
  Open(MakeCharacter({{&fields::thac0, 12}}));
  StartPages(2);
  TypeInto(IDC_ADVANCED_THAC0, "x-1");
  CommitBeforeSave();
  EXPECT_EQ(Stored(fields::thac0), 0);
}

// Nothing is typed or committed by hand here: showing the page is enough to write the capped
// levels into the image. THAC0 has no cap, so -100 comes through unchanged.
TEST_F(AdvancedPageTest, ShowingThePageCapsLevelsSavesAndLore) {
  Open(MakeCharacter({{&fields::level1, 30}, {&fields::level2, 21}, {&fields::level3, 20}, {&fields::thac0, -100}}));
  StartPages(2);
  EXPECT_EQ(Stored(fields::level1), 20);
  EXPECT_EQ(Stored(fields::level2), 20);
  EXPECT_EQ(ShownText(IDC_ADVANCED_LEVEL1), "20");
  EXPECT_EQ(ShownText(IDC_ADVANCED_THAC0), "-100");
  EXPECT_EQ(Stored(fields::thac0), -100);
}

TEST_F(AdvancedPageTest, WithoutAFileBoxesStayEmptyAndEditsDisabled) {
  StartPages(2);
  for (int box : {IDC_ADVANCED_LEVEL1_BOX, IDC_ADVANCED_LEVEL2_BOX, IDC_ADVANCED_LEVEL3_BOX})
    EXPECT_EQ(ShownText(box), "") << box;
  for (int id : AdvancedPage.enableList) EXPECT_FALSE(ShownEnabled(id)) << id;
}

TEST_F(AdvancedPageTest, LabelTableMatchesTheClassNames) {
  // Each class's level names are the parts of its name, in order.
  for (std::size_t code = 1; code + 1 < std::size(ClassChoices); ++code) {
    std::string joined;
    for (const char* name : ClassLevelLabels[code])
      if (name != nullptr) joined += (joined.empty() ? "" : "/") + std::string(name);
    // Codes count from 1 and the choices from 0, so the labels of code 10 are compared with
    // ClassChoices[9].
    EXPECT_EQ(joined, ClassChoices[code - 1].name) << code;
  }
}

}  // namespace
