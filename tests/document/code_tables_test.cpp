// The code tables and the class predicates.
#include "document/code_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>

namespace {

// Pins the code tables by size, by their first and last rows and by chosen rows in between, then
// tries the two class predicates on every byte value. Rows are addressed by position, so inserting
// or moving an entry fails here even when its name and code are right. Each table of the first
// test closes with a row named "---", which the loops over classes and player models leave out.
struct TableRow {
  const char* table;
  std::span<const ChoiceEntry> entries;
  std::size_t rows;
  ChoiceEntry first;
  ChoiceEntry last;
};

TEST(CodeTables, CountsFirstAndLastRows) {
  const TableRow tables[] = {
      {"RaceChoices", RaceChoices, 7, {"Human", 1}, {"---", 0}},
      {"ClassChoices", ClassChoices, 19, {"Mage", 1}, {"---", 0}},
      {"AlignmentChoices", AlignmentChoices, 10, {"Lawful Good", 0x11}, {"---", 0}},
      {"RacialEnemyChoices", RacialEnemyChoices, 11, {"Carrion Crawler", 104}, {"---", 0}},
      {"SpecialistChoices", SpecialistChoices, 9, {"Adjurer", 0x40}, {"---", 0x4000}},
      {"PlayerModelChoices", PlayerModelChoices, 97, {"Male/Human/Mage", 0x6200}, {"---", 0}},
  };
  for (const TableRow& t : tables) {
    SCOPED_TRACE(t.table);
    // ASSERT, because front and back on an empty span are undefined.
    ASSERT_EQ(t.entries.size(), t.rows);
    EXPECT_STREQ(t.entries.front().name, t.first.name);
    EXPECT_EQ(t.entries.front().code, t.first.code);
    EXPECT_STREQ(t.entries.back().name, t.last.name);
    EXPECT_EQ(t.entries.back().code, t.last.code);
  }
}

TEST(CodeTables, ClassCodesAreRowPlusOneAndKeepTheirSpelling) {
  // Stops before the closing row, whose code is 0. Of the 19 rows, 0 to 17 must hold the codes 1
  // to 18.
  for (std::size_t row = 0; row + 1 < std::size(ClassChoices); ++row)
    EXPECT_EQ(ClassChoices[row].code, static_cast<std::int32_t>(row + 1)) << ClassChoices[row].name;
  EXPECT_STREQ(ClassChoices[16].name, "Figter/Mage/Cleric");
  EXPECT_STREQ(ClassChoices[17].name, "Cleric/Ranger");
  EXPECT_STREQ(SpecialistChoices[7].name, "Transmutter");
}

TEST(CodeTables, AlignmentAndRacialEnemyCodes) {
  EXPECT_STREQ(AlignmentChoices[4].name, "True Neutral");
  EXPECT_EQ(AlignmentChoices[4].code, 34);
  for (const ChoiceEntry& e : AlignmentChoices) EXPECT_NE(e.code, 0x14) << e.name;
  // The codes start at 104 but have gaps, so a code cannot be worked out from its row: row 8 holds
  // 115.
  for (const ChoiceEntry& e : RacialEnemyChoices)
    for (int missing : {105, 106, 114}) EXPECT_NE(e.code, missing) << e.name;
  EXPECT_EQ(RacialEnemyChoices[8].code, 115);
}

TEST(CodeTables, PlayerModelsFollowTheirRule) {
  struct Row {
    std::size_t row;
    const char* name;
    std::int32_t code;
  };
  // Rows 13 and 14 share 0x6101, and rows 23 and 95 share 0x6112, so a code alone does not tell
  // which row it came from.
  const Row rows[] = {
      {0, "Male/Human/Mage", 0x6200},
      {13, "Male/Elf/Fighter", 0x6101},
      {14, "Male/Half-Elf/Fighter", 0x6101},
      {23, "Female/Gnome/Fighter", 0x6112},
      // clang-format off
      {24, "Male/Human/Cleric", 0x6000},   {25, "Male/Elf/Cleric", 0x6001},
      {47, "Female/Gnome/Thief", 0x6312},  {95, "Female/Gnome/Ranger", 0x6112},
      // clang-format on
      {96, "---", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_STREQ(PlayerModelChoices[r.row].name, r.name);
    EXPECT_EQ(PlayerModelChoices[r.row].code, r.code);
  }
}

TEST(CodeTables, PlayerModelsHave32DistinctCodesAndTheFirstOfEachIsShown) {
  std::map<std::int32_t, std::size_t> firstRow;
  for (std::size_t row = 0; row + 1 < PlayerModelChoices.size(); ++row)
    firstRow.emplace(PlayerModelChoices[row].code, row);
  EXPECT_EQ(firstRow.size(), 32u);
  EXPECT_EQ(firstRow.at(0x6000), 24u);
  EXPECT_EQ(firstRow.at(0x6001), 25u);
  EXPECT_EQ(firstRow.at(25089), 1u);
}

TEST(CodeTables, ClassPredicatesOverEveryByte) {
  // Codes as in ClassChoices, where a code is its row plus one: 18 is row 17, Cleric/Ranger, and
  // 17 is row 16.
  const std::set<int> rangers = {12, 18};
  const std::set<int> mages = {1, 7, 10, 13, 14, 17};
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(IsRangerClass(code), rangers.count(code) == 1) << code;
    EXPECT_EQ(IsMageClass(code), mages.count(code) == 1) << code;
  }
  // Values outside a byte must not be cut down to one. 257 has the low byte 1, which is a mage's
  // code, and must still give false.
  EXPECT_FALSE(IsRangerClass(-1));
  EXPECT_FALSE(IsMageClass(256 + 1));
}

}  // namespace
