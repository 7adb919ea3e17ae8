// The Standard page: caps, gender, the class-dependent lists and thief-skill preservation.
#include "pages/pages.h"
#include "pages/thief_skills.h"
#include "tests/support/page_fixture.h"

namespace {

using StandardPageTest = PageTest;

// One edit and its expected result. The last member holds extra fields to store before the file is
// opened, for rules that depend on a second field; rows that need none leave it empty.
struct TypedRow {
  const char* name;
  int id;
  const char* text;
  const Field* field;
  std::int64_t stored;
  std::vector<FieldSetting> file = {};
};

TEST_F(StandardPageTest, TypedValuesAreCappedWhenCommitted) {
  // Abilities stop at 25, and a number too long for 32 bits must still count as large instead of
  // wrapping to a small one. Strength percent is kept only beside a strength of 18, where it stops
  // at 100: 150 becomes 100, but 50 beside 17 becomes 0.
  const TypedRow rows[] = {
      {"30 caps at 25", IDC_STANDARD_STRENGTH, "30", &fields::strength, 25},
      {"25 stays", IDC_STANDARD_STRENGTH, "25", &fields::strength, 25},
      {"24 stays", IDC_STANDARD_STRENGTH, "24", &fields::strength, 24},
      {"empty is 0", IDC_STANDARD_STRENGTH, "", &fields::strength, 0},
      {"more than 32 bits is still above the cap", IDC_STANDARD_DEXTERITY, "99999999999999", &fields::dexterity, 25},
      {"Con", IDC_STANDARD_CONSTITUTION, "26", &fields::constitution, 25},
      {"Int", IDC_STANDARD_INTELLIGENCE, "7", &fields::intelligence, 7},
      {"Wis", IDC_STANDARD_WISDOM, "100", &fields::wisdom, 25},
      {"Cha", IDC_STANDARD_CHARISMA, "0", &fields::charisma, 0},
      {"percent 150 beside 18",
       IDC_STANDARD_STRENGTH_PERCENT,
       "150",
       &fields::strengthPercent,
       100,
       {{&fields::strength, 18}}},
      {"percent 99 beside 18",
       IDC_STANDARD_STRENGTH_PERCENT,
       "99",
       &fields::strengthPercent,
       99,
       {{&fields::strength, 18}}},
      {"percent beside 17 is 0",
       IDC_STANDARD_STRENGTH_PERCENT,
       "50",
       &fields::strengthPercent,
       0,
       {{&fields::strength, 17}}},
  };
  for (const TypedRow& row : rows) {
    SCOPED_TRACE(row.name);
    CharacterImage image = MakeCharacter({{&fields::strength, 10},
                                          {&fields::dexterity, 10},
                                          {&fields::constitution, 10},
                                          {&fields::intelligence, 10},
                                          {&fields::wisdom, 10},
                                          {&fields::charisma, 10}});
    // These go in after the common abilities of 10, so a row's own strength of 18 or 17 replaces
    // the 10.
    for (const auto& [field, value] : row.file) StoreField(image, *field, value);
    Open(image);
    StartPages(0);
    TypeInto(row.id, row.text);
    ChangeTab(1);
    EXPECT_EQ(Stored(*row.field), row.stored);
  }
}

// Setting the window text gets letters past the edit's own input filter, so the commit has to cope
// with them. Starting from 10 makes the stored 0 visible as a change.
TEST_F(StandardPageTest, TextThatIsNoNumberCommitsAsZero) {
  Open(MakeCharacter({{&fields::strength, 10}}));
  StartPages(0);
  SetWindowTextA(GetDlgItem(CurrentPage(), IDC_STANDARD_STRENGTH), "abc");  // pasted: the edit cannot be typed into so
  ChangeTab(1);
  EXPECT_EQ(Stored(fields::strength), 0);
}

// The percent is judged by the strength typed in the same commit, not by the stored 18, beside
// which 77 would have been kept. The pick of a race is what commits and reloads the page, so the 0
// shows at once.
TEST_F(StandardPageTest, PercentBesideAStrengthCappedFrom30IsZeroAndShownSo) {
  Open(MakeCharacter({{&fields::strength, 18}, {&fields::strengthPercent, 40}}));
  StartPages(0);
  TypeInto(IDC_STANDARD_STRENGTH, "30");
  TypeInto(IDC_STANDARD_STRENGTH_PERCENT, "77");
  PickEntry(IDC_STANDARD_RACE, "Elf");
  EXPECT_EQ(Stored(fields::strength), 25);
  EXPECT_EQ(Stored(fields::strengthPercent), 0);
  EXPECT_EQ(ShownText(IDC_STANDARD_STRENGTH_PERCENT), "0");
}

// The page has just two buttons, so any value but 1 is shown as Female. Showing the page also
// stores that reading: 0 and 3 both become 2 without a click.
TEST_F(StandardPageTest, GenderOtherThanMaleShowsFemaleAndIsStoredAsTwo) {
  struct Row {
    int stored;
    bool male;
    int after;
  };
  for (const Row& row : {Row{0, false, 2}, Row{3, false, 2}, Row{2, false, 2}, Row{1, true, 1}}) {
    SCOPED_TRACE(row.stored);
    Open(MakeCharacter({{&fields::gender, row.stored}}));
    StartPages(0);
    EXPECT_EQ(ShownChecked(IDC_STANDARD_MALE), row.male);
    EXPECT_EQ(ShownChecked(IDC_STANDARD_FEMALE), !row.male);
    EXPECT_EQ(Stored(fields::gender), row.after);
  }
}

// Showing the page is enough to store the corrected values. The order matters for strength
// percent: 200 becomes 0 and not 100, because strength has been capped from 40 to 25. Unknown race
// and alignment codes are shown as "---" but kept.
TEST_F(StandardPageTest, ShowingThePageAppliesEveryRule) {
  Open(MakeCharacter({{&fields::strength, 40},
                      {&fields::strengthPercent, 200},
                      {&fields::charisma, 26},
                      {&fields::charClass, 12},
                      {&fields::racialEnemy, 5},
                      {&fields::race, 9},
                      {&fields::alignment, 0x14}}));
  StartPages(0);
  EXPECT_EQ(Stored(fields::strength), 25);
  EXPECT_EQ(Stored(fields::strengthPercent), 0);
  EXPECT_EQ(Stored(fields::charisma), 25);
  EXPECT_EQ(Stored(fields::racialEnemy), 0);  // a ranger's enemy outside the table
  EXPECT_EQ(Stored(fields::race), 9);         // shown as "---", left alone
  EXPECT_EQ(ShownEntry(IDC_STANDARD_RACE), "---");
  EXPECT_EQ(Stored(fields::alignment), 0x14);
  EXPECT_EQ(ShownEntry(IDC_STANDARD_ALIGNMENT), "---");
}

// For a class with a specialist list, "---" has a code of its own, 16384, which is stored in place
// of an unknown value. Race, class and alignment differ: their unknown values stay in the file.
TEST_F(StandardPageTest, MageSpecialistOutsideTheTableBecomesTheFallbackCode) {
  Open(MakeCharacter({{&fields::charClass, 14}, {&fields::specialist, 0}}));
  StartPages(0);
  EXPECT_EQ(Stored(fields::specialist), 16384);
  EXPECT_EQ(ShownEntry(IDC_STANDARD_SPECIALIST), "---");
  EXPECT_TRUE(ShownEnabled(IDC_STANDARD_SPECIALIST));
}

// The specialist field is written only while the class has a specialist list. The steps build on
// each other, each pick committing and reloading the page.
TEST_F(StandardPageTest, ClassChangesDriveTheSpecialistList) {
  Open(MakeCharacter({{&fields::charClass, 1}, {&fields::specialist, 0x80}}));
  StartPages(0);
  EXPECT_EQ(ShownEntry(IDC_STANDARD_SPECIALIST), "Conjurer");
  EXPECT_TRUE(ShownEnabled(IDC_STANDARD_SPECIALIST));

  PickEntry(IDC_STANDARD_CLASS, "Fighter");
  EXPECT_EQ(Stored(fields::charClass), 2);
  EXPECT_EQ(ShownEntry(IDC_STANDARD_SPECIALIST), "---");
  EXPECT_FALSE(ShownEnabled(IDC_STANDARD_SPECIALIST));
  // The list shows "---" for a fighter, but the stored specialist is left alone.
  EXPECT_EQ(Stored(fields::specialist), 0x80);

  PickEntry(IDC_STANDARD_CLASS, "Mage");
  EXPECT_EQ(Stored(fields::charClass), 1);
  // Going back to Mage does not bring the Conjurer back: 0x80 is replaced by the fallback code.
  EXPECT_EQ(Stored(fields::specialist), 16384);
  EXPECT_TRUE(ShownEnabled(IDC_STANDARD_SPECIALIST));

  PickEntry(IDC_STANDARD_SPECIALIST, "Invoker");
  EXPECT_EQ(Stored(fields::specialist), 0x800);
}

// The 107 left in the file from before must not become the new ranger's enemy. The class pick
// enables the list, shows "---" and stores 0; the second pick then stores a real code.
TEST_F(StandardPageTest, PickingARangerStoresNoEnemyUntilOneIsPicked) {
  for (const char* ranger : {"Ranger", "Cleric/Ranger"}) {
    SCOPED_TRACE(ranger);
    Open(MakeCharacter({{&fields::charClass, 3}, {&fields::racialEnemy, 107}}));
    StartPages(0);
    EXPECT_FALSE(ShownEnabled(IDC_STANDARD_RACIAL_ENEMY));
    PickEntry(IDC_STANDARD_CLASS, ranger);
    EXPECT_EQ(Stored(fields::racialEnemy), 0);
    EXPECT_TRUE(ShownEnabled(IDC_STANDARD_RACIAL_ENEMY));
    EXPECT_EQ(ShownEntry(IDC_STANDARD_RACIAL_ENEMY), "---");
    PickEntry(IDC_STANDARD_RACIAL_ENEMY, "Spider");
    EXPECT_EQ(Stored(fields::racialEnemy), 116);
  }
}

// For these three lists "---" means no choice, so picking it stores nothing and the reload selects
// the stored entry again. The shown text is read before the pick so that it can be compared
// afterwards.
TEST_F(StandardPageTest, FallbackPicksStoreNothingAndTheStoredEntryComesBack) {
  Open(MakeCharacter({{&fields::race, 4}, {&fields::charClass, 9}, {&fields::alignment, 0x22}}));
  StartPages(0);
  for (int id : {IDC_STANDARD_RACE, IDC_STANDARD_CLASS, IDC_STANDARD_ALIGNMENT}) {
    SCOPED_TRACE(id);
    const std::string shown = ShownEntry(id);
    PickEntry(id, "---");
    EXPECT_EQ(ShownEntry(id), shown);
  }
  EXPECT_EQ(Stored(fields::race), 4);
  EXPECT_EQ(Stored(fields::charClass), 9);
  EXPECT_EQ(Stored(fields::alignment), 0x22);
}

// An unknown class counts as neither ranger nor mage, so both dependent lists are disabled and
// their fields are not written.
TEST_F(StandardPageTest, ClassOutsideTheTableEnablesNeitherListAndStoresNeither) {
  Open(MakeCharacter({{&fields::charClass, 40}, {&fields::specialist, 0x1234}, {&fields::racialEnemy, 99}}));
  StartPages(0);
  EXPECT_EQ(ShownEntry(IDC_STANDARD_CLASS), "---");
  EXPECT_FALSE(ShownEnabled(IDC_STANDARD_RACIAL_ENEMY));
  EXPECT_FALSE(ShownEnabled(IDC_STANDARD_SPECIALIST));
  // This pick commits the whole page, which is the moment when class 40 and the two odd codes
  // could be overwritten.
  PickEntry(IDC_STANDARD_RACE, "Gnome");
  EXPECT_EQ(Stored(fields::charClass), 40);
  EXPECT_EQ(Stored(fields::specialist), 0x1234);
  EXPECT_EQ(Stored(fields::racialEnemy), 99);
}

std::vector<int> Effective(const CharacterImage& image) {
  std::vector<int> values;
  // The values follow the order of ThiefSkills: Open Locks, Stealth, Find Traps, Pick Pockets. The
  // expected lists in the tests below rely on it.
  for (const ThiefSkillInfo& skill : ThiefSkills) values.push_back(StoredEffectiveSkill(image, skill));
  return values;
}

std::vector<int> Bases(const CharacterImage& image) {
  std::vector<int> values;
  // These are the stored values without the race and dexterity part, in the same order as in
  // Effective.
  for (const ThiefSkillInfo& skill : ThiefSkills) values.push_back(static_cast<int>(FieldValue(image, *skill.base)));
  return values;
}

// A change of race or dexterity alters the skill constants, so the bases are shifted the other way
// to keep the effective values.
TEST_F(StandardPageTest, RaceAndDexterityChangesKeepTheEffectiveThiefSkills) {
  Open(MakeCharacter({{&fields::race, 1},
                      {&fields::dexterity, 13},
                      {&fields::openLocksBase, 20},
                      {&fields::stealthBase, 0},
                      {&fields::findTrapsBase, 0},
                      {&fields::pickPocketsBase, 0}}));
  StartPages(0);
  EXPECT_EQ(Effective(*Editor().image), (std::vector<int>{30, 10, 5, 15}));
  TypeInto(IDC_STANDARD_DEXTERITY, "18");
  ChangeTab(1);
  // Dexterity 18 raises the constants from 10, 10, 5, 15 to 25, 20, 10, 25. Open Locks becomes 30
  // - 25 = 5; the others fall below zero and wrap: 10 - 20 is stored as 246, 5 - 10 as 251 and 15
  // - 25 as 246.
  EXPECT_EQ(Bases(*Editor().image), (std::vector<int>{5, 246, 251, 246}));
  EXPECT_EQ(Effective(*Editor().image), (std::vector<int>{30, 10, 5, 15}));
  EXPECT_EQ(ShownText(IDC_SPECIAL_OPEN_LOCKS), "30");

  ChangeTab(0);
  // A change of race goes through the same adjustment, this time committed by the pick itself.
  PickEntry(IDC_STANDARD_RACE, "Halfling");
  EXPECT_EQ(Effective(*Editor().image), (std::vector<int>{30, 10, 5, 15}));
}

// When all four bases are 0 they are not adjusted, so the effective values move with the
// constants: Open Locks goes from 10 to 25. One nonzero base is enough to have all four adjusted,
// as in the test before.
TEST_F(StandardPageTest, AllZeroBasesStayZeroAndTheEffectiveValuesMove) {
  Open(MakeCharacter({{&fields::race, 1},
                      {&fields::dexterity, 13},
                      {&fields::openLocksBase, 0},
                      {&fields::stealthBase, 0},
                      {&fields::findTrapsBase, 0},
                      {&fields::pickPocketsBase, 0}}));
  StartPages(0);
  EXPECT_EQ(Effective(*Editor().image), (std::vector<int>{10, 10, 5, 15}));
  TypeInto(IDC_STANDARD_DEXTERITY, "18");
  ChangeTab(1);
  EXPECT_EQ(Bases(*Editor().image), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Effective(*Editor().image), (std::vector<int>{25, 20, 10, 25}));
}

// Strength lies within the 700 bytes and the class beyond them, so one commit has to store the
// first and drop the second. All three pages are shown, since each has fields that could reach
// past the end.
TEST_F(StandardPageTest, ShortFileShowsWhatItHasAndStoresNothingBeyondItsEnd) {
  const CharacterImage image = MakeCharacter({}, 700);  // ends inside the abilities
  Open(image);
  StartPages(0);
  TypeInto(IDC_STANDARD_STRENGTH, "12");
  PickEntry(IDC_STANDARD_CLASS, "Thief");
  ChangeTab(1);
  ChangeTab(2);
  ChangeTab(0);
  // Storing must not lengthen the image to make room for a field.
  EXPECT_EQ(Editor().image->bytes.size(), 700u);
  EXPECT_EQ(Stored(fields::strength), 12);
  EXPECT_FALSE(FieldInImage(*Editor().image, fields::charClass));
}

}  // namespace
