// The page skeleton and the choice-list helpers, on the real pages.
#include "pages/pages.h"
#include "platform/person.h"
#include "tests/support/page_fixture.h"

#include <array>
#include <set>
#include <vector>

namespace {

using PageProtocolTest = PageTest;

// SelectChoiceByCode is called directly on the real list, and the index is read back because
// repeated codes make the entry's code alone too weak a check.
TEST_F(PageProtocolTest, SelectByCodeTakesTheFirstMatchAndFallsBackToTheLastEntry) {
  StartPages(1);  // the player model list repeats codes
  HWND page = CurrentPage();
  struct Row {
    std::int32_t value;
    LRESULT index;
  };
  // The list has 97 entries, so 96 is its last, the fallback. Codes on no entry land there, and so
  // do NO_CODE, 0 and -1.
  const Row rows[] = {{0x6101, 13}, {0x6000, 24},  {0x6112, 21}, {0x6200, 0},
                      {0x1234, 96}, {NO_CODE, 96}, {0, 96},      {-1, 96}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    SelectChoiceByCode(page, IDC_SPECIAL_PLAYER_MODEL, PlayerModelChoices, row.value);
    EXPECT_EQ(SendDlgItemMessageA(page, IDC_SPECIAL_PLAYER_MODEL, CB_GETCURSEL, 0, 0), row.index);
  }
}

// Entry 2 is given NO_CODE as its item data, so a plain search would stop there. The fallback must
// win, since NO_CODE means that there is nothing to look for.
TEST_F(PageProtocolTest, NoCodeSelectsTheFallbackEvenWhenAnEntryCarriesIt) {
  StartPages(0);
  HWND page = CurrentPage();
  SendDlgItemMessageA(page, IDC_STANDARD_RACE, CB_SETITEMDATA, 2, NO_CODE);
  SelectChoiceByCode(page, IDC_STANDARD_RACE, RaceChoices, NO_CODE);
  EXPECT_EQ(ShownEntry(IDC_STANDARD_RACE), "---");
}

// With no file open the list is filled but has no selection, which must read as 0. Index 3 carries
// code 4; once its data is -1, the same value as CB_ERR, it must read as 0 too.
TEST_F(PageProtocolTest, SelectedCodeIsZeroWithoutSelectionAndForMinusOne) {
  StartPages(0);
  HWND page = CurrentPage();
  EXPECT_EQ(GetSelectedCode(page, IDC_STANDARD_CLASS), 0);
  SendDlgItemMessageA(page, IDC_STANDARD_CLASS, CB_SETCURSEL, 3, 0);
  EXPECT_EQ(GetSelectedCode(page, IDC_STANDARD_CLASS), 4);
  SendDlgItemMessageA(page, IDC_STANDARD_CLASS, CB_SETITEMDATA, 3, -1);
  EXPECT_EQ(GetSelectedCode(page, IDC_STANDARD_CLASS), 0);
}

// State 2 is the indeterminate state of a Windows check box. It must count as not checked, so
// testing the state for nonzero would be wrong.
TEST_F(PageProtocolTest, IsCheckedOnlyForTheCheckedState) {
  StartPages(1);
  HWND page = CurrentPage();
  for (int state : {0, 1, 2}) {
    SetChecked(page, IDC_SPECIAL_MAX_QUANTITIES, state);
    EXPECT_EQ(IsChecked(page, IDC_SPECIAL_MAX_QUANTITIES), state == 1 ? 1 : 0) << state;
  }
}

// The image is set without a file name, and that is what counts as no file open. Strength 99, 9
// attacks and level 40 are all above their caps, so a page that loaded or committed by mistake
// would change the bytes.
TEST_F(PageProtocolTest, PagesCreatedWithoutAFileAreFilledDisabledAndTouchNothing) {
  // An image held while no file is open stands for anything the pages must leave alone.
  Editor().image = MakeCharacter({{&fields::strength, 99}, {&fields::numAttacks, 9}, {&fields::level1, 40}});
  const CharacterImage before = *Editor().image;
  struct Row {
    int tab;
    std::vector<int> lists;
    std::size_t entries;  // in the first list
  };
  // The counts include the "---" entry. The lists are filled even without a file, but nothing is
  // selected in them and they stay disabled.
  const Row rows[] = {
      {0,
       {IDC_STANDARD_RACE, IDC_STANDARD_CLASS, IDC_STANDARD_ALIGNMENT, IDC_STANDARD_RACIAL_ENEMY,
        IDC_STANDARD_SPECIALIST},
       7},
      {1, {IDC_SPECIAL_PLAYER_MODEL}, 97},
      {2, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tab);
    StartPages(row.tab);
    const PageDefinition& def = *TabPages[static_cast<std::size_t>(row.tab)].page;
    for (int id : def.enableList) EXPECT_FALSE(ShownEnabled(id)) << id;
    for (int id : row.lists) {
      EXPECT_EQ(ShownEntry(id), "") << id;
      EXPECT_FALSE(ShownEnabled(id)) << id;
    }
    if (!row.lists.empty()) {
      EXPECT_EQ(SendDlgItemMessageA(CurrentPage(), row.lists[0], CB_GETCOUNT, 0, 0), static_cast<LRESULT>(row.entries));
    }
    EXPECT_TRUE(IsWindowVisible(CurrentPage()));
    // Changing tab is a commit point when a file is open, so leaving each page is the step most
    // likely to write. The remainder takes tab 2 back to tab 0.
    ChangeTab((row.tab + 1) % 3);
    EXPECT_EQ(Editor().image->bytes, before.bytes);
  }
}

// Controls hold edits until a commit point. Strength and gender both keep their old values after
// the typing and the click, and both change together when the tab changes.
TEST_F(PageProtocolTest, TypingIsStoredAtTheNextCommitAndNotBefore) {
  Open(MakeCharacter({{&fields::strength, 10}, {&fields::gender, 1}}));
  StartPages(0);
  TypeInto(IDC_STANDARD_STRENGTH, "12");
  ClickOn(IDC_STANDARD_FEMALE);  // "Female": a click commits nothing either
  EXPECT_EQ(Stored(fields::strength), 10);
  EXPECT_EQ(Stored(fields::gender), 1);
  ChangeTab(2);
  EXPECT_EQ(Stored(fields::strength), 12);
  EXPECT_EQ(Stored(fields::gender), 2);
}

// Picking from a list commits the whole page, not just that list: both typed abilities are stored
// along with the alignment, and dexterity 30 is capped to 25 on the way.
TEST_F(PageProtocolTest, AListPickCommitsEverythingTypedBefore) {
  Open(MakeCharacter({{&fields::strength, 10}, {&fields::dexterity, 10}, {&fields::race, 1}}));
  StartPages(0);
  TypeInto(IDC_STANDARD_STRENGTH, "14");
  TypeInto(IDC_STANDARD_DEXTERITY, "30");
  PickEntry(IDC_STANDARD_ALIGNMENT, "Chaotic Good");
  EXPECT_EQ(Stored(fields::strength), 14);
  EXPECT_EQ(Stored(fields::dexterity), 25);
  EXPECT_EQ(Stored(fields::alignment), 0x31);
  EXPECT_EQ(ShownText(IDC_STANDARD_DEXTERITY), "25");  // the reload shows the stored, capped value at once
}

// No tab change or list pick happens here, so CommitBeforeSave alone must carry the typed 77 into
// the image. Without that step a save would write the old 3.
TEST_F(PageProtocolTest, SaveCommitsTheCurrentPageFirst) {
  Open(MakeCharacter({{&fields::lore, 3}}));
  StartPages(2);
  TypeInto(IDC_ADVANCED_LORE, "77");
  CommitBeforeSave();
  EXPECT_EQ(Stored(fields::lore), 77);
}

// The two class-dependent lists are on no enable list, so a refresh with 0 leaves them in the
// state the class gave them: the enemy list enabled, the specialist list disabled, and the
// selection as it was.
TEST_F(PageProtocolTest, RefreshWithZeroDisablesTheEnableListOnly) {
  Open(MakeCharacter({{&fields::charClass, 12}}));  // a ranger: the racial enemy list is enabled
  StartPages(0);
  ASSERT_TRUE(ShownEnabled(IDC_STANDARD_RACIAL_ENEMY));
  ASSERT_FALSE(ShownEnabled(IDC_STANDARD_SPECIALIST));
  // The character sets no racial enemy of its own, so the shown text is recorded here and compared
  // later instead of being written out.
  const std::string enemy = ShownEntry(IDC_STANDARD_RACIAL_ENEMY);
  SendMessageA(CurrentPage(), UM_REFRESH, 0, 0);
  for (int id : StandardPage.enableList) EXPECT_FALSE(ShownEnabled(id)) << id;
  EXPECT_TRUE(ShownEnabled(IDC_STANDARD_RACIAL_ENEMY));
  EXPECT_FALSE(ShownEnabled(IDC_STANDARD_SPECIALIST));
  EXPECT_EQ(ShownEntry(IDC_STANDARD_RACIAL_ENEMY), enemy);
}

// The reverse of an image without a name: the file name alone decides whether the controls are
// enabled, while storing needs an image. The tab changes commit with no image present and must not
// create one.
TEST_F(PageProtocolTest, NameWithoutImageKeepsPagesEnabledButStoresNothing) {
  Editor().fileName = std::string("hero.chr");
  for (int tab : {0, 1, 2}) {
    StartPages(tab);
    for (int id : TabPages[static_cast<std::size_t>(tab)].page->enableList) EXPECT_TRUE(ShownEnabled(id)) << id;
    ChangeTab((tab + 1) % 3);
  }
  EXPECT_FALSE(Editor().image.has_value());
}

// The bytes no field names, for the check that the pages leave them alone.
std::set<std::uint32_t> NamedBytes() {
  std::set<std::uint32_t> named;
  // A field covers as many bytes as its type is wide: one of width 2 at offset 10 adds 10 and 11.
  // The set absorbs any overlap between fields.
  for (const Field* field : CharacterFields)
    for (std::uint32_t i = 0; i < FieldWidth(field->type); ++i) named.insert(field->offset + i);
  return named;
}

// Edits go through all three pages, with commits by pick and by tab change, and then every byte
// outside the named fields is compared. Named bytes are left out because the caps may change them
// even where nothing was typed.
TEST_F(PageProtocolTest, EveryUnnamedByteSurvivesAllThreePages) {
  const CharacterImage before = MakeCharacter({}, 2000);  // pattern bytes everywhere, out-of-range values too
  Open(before);
  StartPages(0);
  TypeInto(IDC_STANDARD_STRENGTH, "18");
  TypeInto(IDC_STANDARD_STRENGTH_PERCENT, "55");
  PickEntry(IDC_STANDARD_CLASS, "Ranger");
  // The class must be picked first: that pick commits the page and enables the racial enemy list.
  PickEntry(IDC_STANDARD_RACIAL_ENEMY, "Ghoul");
  ChangeTab(1);
  TypeInto(IDC_SPECIAL_STEALTH, "80");
  TypeInto(IDC_SPECIAL_HIT_POINTS, "40000");
  PickEntry(IDC_SPECIAL_PLAYER_MODEL, "Female/Dwarf/Thief");
  ClickOn(IDC_SPECIAL_MAX_QUANTITIES);
  ChangeTab(2);
  TypeInto(IDC_ADVANCED_THAC0, "-3");
  TypeInto(IDC_ADVANCED_LEVEL2, "9");
  // Leaving tab 2 commits THAC0 and the level typed there.
  ChangeTab(0);
  StopPages();

  const std::set<std::uint32_t> named = NamedBytes();
  const CharacterImage& after = *Editor().image;
  // This must stop the test on a mismatch, since the loop below indexes the new bytes up to the
  // old size.
  ASSERT_EQ(after.bytes.size(), before.bytes.size());
  for (std::uint32_t i = 0; i < before.bytes.size(); ++i) {
    if (named.count(i) == 0) {
      EXPECT_EQ(after.bytes[i], before.bytes[i]) << "byte " << i;
    }
  }
  // These two show that the edits really reached the image, so the comparison above did not pass
  // over idle pages. The 55 is kept because strength was set to 18 in the same commit.
  EXPECT_EQ(Stored(fields::racialEnemy), 108);
  EXPECT_EQ(Stored(fields::strengthPercent), 55);
}

// A page's enable list is its table's order but for the controls it moves, which go, in the order
// named, before the one control named or last; "Female" keeps beside "Male", and a list enabled
// only by SyncDependentControls is on no enable list.
TEST(EnableListMoving, MovesTheNamedControlsAheadOfOneOrLast) {
  //   id                 field    cap choices kind                     store                      name
  constexpr PageControl Table[] = {
      // clang-format off
      {1,                 nullptr, 0,  {},     EntryKind::NumberEdit,   StoreRule::Plain,          "one"},
      {IDC_STANDARD_MALE, nullptr, 0,  {},     EntryKind::GenderRadio,  StoreRule::Plain,          "gender"},
      {3,                 nullptr, 0,  {},     EntryKind::ChoiceList,   StoreRule::IfRangerChosen, "dependent"},
      {4,                 nullptr, 0,  {},     EntryKind::ChoiceList,   StoreRule::Plain,          "list"},
      {5,                 nullptr, 0,  {},     EntryKind::NumberEdit,   StoreRule::Plain,          "five"},
      // clang-format on
  };
  constexpr int Male = IDC_STANDARD_MALE;
  constexpr int Female = IDC_STANDARD_FEMALE;
  struct Row {
    const char* name;
    std::vector<int> moved;
    int aheadOf;
    std::vector<int> expected;
  };
  // An aheadOf of 0 means that the moved controls go last. In the last row, 5 and 4 are taken out
  // of the table order, leaving 1, Male, Female, and are put in before Male as 5, 4.
  const Row rows[] = {
      {"nothing moved: table order", {}, 0, {1, Male, Female, 4, 5}},
      {"the list ahead of the first", {4}, 1, {4, 1, Male, Female, 5}},
      {"gender last", {Male}, 0, {1, 4, 5, Male, Female}},
      {"two, in the order named, ahead of gender", {5, 4}, Male, {1, 5, 4, Male, Female}},
  };
  for (const Row& row : rows) {
    // The count is a template argument, so the table has to be constexpr. Its five rows give five
    // ids: the dependent list drops out and the gender row counts twice, for Male and Female.
    const std::array<int, 5> ids = EnableListMoving<EnabledCount(Table)>(Table, row.moved, row.aheadOf);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), row.expected) << row.name;
    // The match must hold for every order above, so it checks which controls are listed and not
    // the plain table order.
    EXPECT_TRUE(EnableListMatches(ids, Table)) << row.name;
  }
}

}  // namespace
