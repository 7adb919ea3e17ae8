// The Special page: effective thief skills, proficiency, attack and hit point caps, the player
// model list and the max-quantities check box.
#include "pages/pages.h"
#include "tests/support/page_fixture.h"

namespace {

using SpecialPageTest = PageTest;

// A Human at Dexterity 13: the effective value is the base plus the skill constant.
CharacterImage HumanThief(std::initializer_list<FieldSetting> more = {}) {
  // The base values are within the page's limits, so what a test sees comes from its own settings
  // or typing and not from a cap on some other field.
  CharacterImage image = MakeCharacter({{&fields::race, 1},
                                        {&fields::dexterity, 13},
                                        {&fields::playerModel, 0x6300},
                                        {&fields::numAttacks, 1},
                                        {&fields::maxHitPoints, 20},
                                        {&fields::currentHitPoints, 20}});
  for (const Field* prof : {&fields::profLongSword, &fields::profShortSword, &fields::profBow, &fields::profSpear,
                            &fields::profBlunt, &fields::profSpiked, &fields::profAxe, &fields::profMissile})
    StoreField(image, *prof, 1);
  // The caller's settings are stored last and so override the defaults above. If a field is given
  // twice, the later value stands.
  for (const auto& [field, value] : more) StoreField(image, *field, value);
  return image;
}

TEST_F(SpecialPageTest, TypedValuesAreCappedWhenCommitted) {
  struct Row {
    const char* name;
    int id;
    const char* text;
    const Field* field;
    std::int64_t stored;
  };
  // Proficiencies stop at 7, attacks at 5 and hit points at 32622. A thief skill is typed as its
  // effective value and stored less the skill constant, modulo 256. Pick Pockets has constant 15:
  // 300 is capped to 255 and stored as 240, and empty text is 0, stored as 0 - 15 + 256 = 241.
  // Find Traps has constant 5, so 4 is stored as 255.
  const Row rows[] = {
      {"L.Sword 9", IDC_SPECIAL_LONG_SWORD, "9", &fields::profLongSword, 7},
      {"S.Sword 7", IDC_SPECIAL_SHORT_SWORD, "7", &fields::profShortSword, 7},
      {"Bow 6", IDC_SPECIAL_BOW, "6", &fields::profBow, 6},
      {"Spear", IDC_SPECIAL_SPEAR, "8", &fields::profSpear, 7},
      {"Blunt", IDC_SPECIAL_BLUNT, "0", &fields::profBlunt, 0},
      {"Spiked", IDC_SPECIAL_SPIKED, "3", &fields::profSpiked, 3},
      {"Axe", IDC_SPECIAL_AXE, "70", &fields::profAxe, 7},
      {"Missile", IDC_SPECIAL_MISSILE, "2", &fields::profMissile, 2},
      {"attacks 6", IDC_SPECIAL_ATTACKS, "6", &fields::numAttacks, 5},
      {"hit points 40000", IDC_SPECIAL_HIT_POINTS, "40000", &fields::maxHitPoints, 32622},
      {"hit points 32621", IDC_SPECIAL_HIT_POINTS, "32621", &fields::maxHitPoints, 32621},
      {"hit points beyond 32 bits", IDC_SPECIAL_HIT_POINTS, "123456789012", &fields::maxHitPoints, 32622},
      {"Pick Pockets 300 is 255 shown", IDC_SPECIAL_PICK_POCKETS, "300", &fields::pickPocketsBase, 240},
      {"Pick Pockets emptied is 0 shown", IDC_SPECIAL_PICK_POCKETS, "", &fields::pickPocketsBase, 241},
      {"Open Locks 50", IDC_SPECIAL_OPEN_LOCKS, "50", &fields::openLocksBase, 40},
      {"Stealth 10", IDC_SPECIAL_STEALTH, "10", &fields::stealthBase, 0},
      {"Find Traps 4", IDC_SPECIAL_FIND_TRAPS, "4", &fields::findTrapsBase, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(HumanThief());
    StartPages(1);
    TypeInto(row.id, row.text);
    // Leaving the page is the commit that applies the caps.
    ChangeTab(2);
    EXPECT_EQ(Stored(*row.field), row.stored);
    // The page has one hit point box, and its value goes into both the maximum and the current
    // field.
    if (row.field == &fields::maxHitPoints) {
      EXPECT_EQ(Stored(fields::currentHitPoints), row.stored);
    }
  }
}

// Showing the page stores the limits with no edit made. Current hit points of 3 rise to the capped
// maximum, and a player model on no entry is stored as 0, unlike an unknown race, which the
// Standard page leaves alone.
TEST_F(SpecialPageTest, ShowingThePageAppliesTheLimits) {
  Open(HumanThief({{&fields::profBow, 9},
                   {&fields::numAttacks, 9},
                   {&fields::maxHitPoints, 50000},
                   {&fields::currentHitPoints, 3},
                   {&fields::playerModel, 0x1234}}));
  StartPages(1);
  EXPECT_EQ(Stored(fields::profBow), 7);
  EXPECT_EQ(Stored(fields::numAttacks), 5);
  EXPECT_EQ(Stored(fields::maxHitPoints), 32622);
  EXPECT_EQ(Stored(fields::currentHitPoints), 32622);
  EXPECT_EQ(Stored(fields::playerModel), 0);
  EXPECT_EQ(ShownEntry(IDC_SPECIAL_PLAYER_MODEL), "---");
}

// Current hit points are set equal to the maximum, not merely limited by it: 12 rises to 44 as
// soon as the page is shown.
TEST_F(SpecialPageTest, CurrentHitPointsFollowTheMaximum) {
  Open(HumanThief({{&fields::maxHitPoints, 44}, {&fields::currentHitPoints, 12}}));
  StartPages(1);
  EXPECT_EQ(ShownText(IDC_SPECIAL_HIT_POINTS), "44");
  EXPECT_EQ(Stored(fields::currentHitPoints), 44);
}

// The conversion must undo itself exactly, even where it wraps. Open Locks shows 64; the commit
// takes off 70 again, and -6 modulo 256 is the original 250.
TEST_F(SpecialPageTest, ThiefSkillsShowAsEffectiveValuesAndSurviveUnchanged) {
  Open(HumanThief({{&fields::openLocksBase, 250},
                   {&fields::stealthBase, 0},
                   {&fields::findTrapsBase, 7},
                   {&fields::pickPocketsBase, 255},
                   {&fields::race, 4},
                   {&fields::dexterity, 25}}));
  StartPages(1);
  EXPECT_EQ(ShownText(IDC_SPECIAL_OPEN_LOCKS), "64");  // Open Locks 250 + 10 + 50 + 10, modulo 256
  EXPECT_EQ(ShownText(IDC_SPECIAL_STEALTH), "45");
  // This commits the Special page and shows the Standard page, and the next change goes back, so
  // the bases pass through both pages before they are checked.
  ChangeTab(0);
  ChangeTab(1);
  EXPECT_EQ(Stored(fields::openLocksBase), 250);
  EXPECT_EQ(Stored(fields::stealthBase), 0);
  EXPECT_EQ(Stored(fields::findTrapsBase), 7);
  EXPECT_EQ(Stored(fields::pickPocketsBase), 255);
}

TEST_F(SpecialPageTest, PlayerModelShowsTheFirstEntryOfItsCode) {
  struct Row {
    std::int64_t code;
    const char* shown;
  };
  // 25089 is 0x6201 and 24576 is 0x6000. Where several entries share a code, the first is shown,
  // and showing it must leave the stored code as it was.
  for (const Row& row : {Row{25089, "Male/Elf/Mage"}, Row{24576, "Male/Human/Cleric"}, Row{0x6001, "Male/Elf/Cleric"},
                         Row{0x6112, "Female/Dwarf/Fighter"}}) {
    SCOPED_TRACE(row.shown);
    Open(HumanThief({{&fields::playerModel, row.code}}));
    StartPages(1);
    EXPECT_EQ(ShownEntry(IDC_SPECIAL_PLAYER_MODEL), row.shown);
    EXPECT_EQ(Stored(fields::playerModel), row.code);
  }
}

// Only the code is stored, not which entry was picked. The pick commits and reloads the page, so
// the list jumps to the first entry with 0x6111. Picking "---" does store here: it writes 0.
TEST_F(SpecialPageTest, PickingAModelStoresItsCode) {
  Open(HumanThief());
  StartPages(1);
  PickEntry(IDC_SPECIAL_PLAYER_MODEL, "Female/Half-Elf/Paladin");
  EXPECT_EQ(Stored(fields::playerModel), 0x6111);
  EXPECT_EQ(ShownEntry(IDC_SPECIAL_PLAYER_MODEL), "Female/Elf/Fighter");  // the first entry with that code
  PickEntry(IDC_SPECIAL_PLAYER_MODEL, "---");
  EXPECT_EQ(Stored(fields::playerModel), 0);
}

// Resynchronise must only read. If it committed first, the old page's values would overwrite the
// newly opened character. The 9 attacks are therefore shown above the cap, and only the tab change
// brings them down to 5.
TEST_F(SpecialPageTest, ARefreshShowsStoredValuesWithoutCommitting) {
  Open(HumanThief());
  StartPages(1);
  Editor().image = HumanThief({{&fields::numAttacks, 9}});  // another file opened while the page shows
  Resynchronise();
  EXPECT_EQ(ShownText(IDC_SPECIAL_ATTACKS), "9");
  EXPECT_EQ(Stored(fields::numAttacks), 9);
  ChangeTab(0);
  EXPECT_EQ(Stored(fields::numAttacks), 5);
}

// The flag belongs to the editor, not to the character image. It takes the box's state at a
// commit, and the box takes the flag's state when the page is created.
TEST_F(SpecialPageTest, MaxQuantitiesBoxFollowsTheFlag) {
  Open(HumanThief());
  StartPages(1);
  EXPECT_FALSE(ShownChecked(IDC_SPECIAL_MAX_QUANTITIES));
  ClickOn(IDC_SPECIAL_MAX_QUANTITIES);
  EXPECT_FALSE(Editor().maxQuantitiesFlag);  // a click commits nothing by itself
  ChangeTab(0);
  EXPECT_TRUE(Editor().maxQuantitiesFlag);
  ChangeTab(1);
  EXPECT_TRUE(ShownChecked(IDC_SPECIAL_MAX_QUANTITIES));

  Editor().maxQuantitiesFlag = false;  // what a load does; the shown box keeps its state
  Resynchronise();
  EXPECT_TRUE(ShownChecked(IDC_SPECIAL_MAX_QUANTITIES));
  // The box is still checked, so this commit turns the flag on again although it was cleared
  // above.
  CommitBeforeSave();
  EXPECT_TRUE(Editor().maxQuantitiesFlag);
}

// The flag does not depend on a file, so the box shows it even while disabled. The model list is
// filled with its 97 entries, but none is selected.
TEST_F(SpecialPageTest, WithoutAFileTheBoxStillShowsTheFlag) {
  Editor().maxQuantitiesFlag = true;
  StartPages(1);
  EXPECT_TRUE(ShownChecked(IDC_SPECIAL_MAX_QUANTITIES));
  EXPECT_FALSE(ShownEnabled(IDC_SPECIAL_MAX_QUANTITIES));
  EXPECT_EQ(SendDlgItemMessageA(CurrentPage(), IDC_SPECIAL_PLAYER_MODEL, CB_GETCOUNT, 0, 0), 97);
  EXPECT_EQ(ShownEntry(IDC_SPECIAL_PLAYER_MODEL), "");
}

}  // namespace
