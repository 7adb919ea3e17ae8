// The thief-skill tables and the conversions between stored base and shown effective value.
#include "pages/thief_skills.h"

#include "tests/support/character_builder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Checks the thief-skill records and the arithmetic between a stored base byte and the effective
// value shown for a race and Dexterity. A table of hand-written conversions pins exact numbers,
// and an exhaustive loop then shows that each direction undoes the other for every byte. The last
// test moves from plain numbers to a character image, using the pure conversions already tested as
// the reference for what the image functions read and write.
constexpr std::uint8_t Human = 1;
constexpr std::uint8_t Elf = 2;
constexpr std::uint8_t Dwarf = 4;
constexpr std::uint8_t Halfling = 5;

// Both loops over skills take their list from here, so a skill left out would go unchecked without
// any test failing.
constexpr ThiefSkill AllSkills[] = {ThiefSkill::OpenLocks, ThiefSkill::Stealth, ThiefSkill::FindTraps,
                                    ThiefSkill::PickPockets};

TEST(ThiefSkills, RecordsFollowTheBaseFields) {
  struct Row {
    ThiefSkill skill;
    const char* caption;
    std::uint32_t offset;
  };
  // The offsets are spelled out as numbers instead of being taken from the field definitions, so
  // moving a base field makes this test fail.
  const Row rows[] = {
      {ThiefSkill::OpenLocks, "Open Locks", 203},
      {ThiefSkill::Stealth, "Stealth", 204},
      {ThiefSkill::FindTraps, "Find Traps", 205},
      {ThiefSkill::PickPockets, "Pick Pockets", 206},
  };
  for (const Row& r : rows) {
    const ThiefSkillInfo& info = ThiefSkillRecord(r.skill);
    // STREQ compares the characters; comparing the two pointers would depend on where the literals
    // are stored.
    EXPECT_STREQ(info.caption, r.caption);
    EXPECT_EQ(info.base->offset, r.offset) << r.caption;
    EXPECT_EQ(info.base->type, FieldType::U8) << r.caption;
  }
}

// Each row is one conversion from base to effective; every row is also converted back.
struct Conversion {
  const char* name;
  ThiefSkill skill;
  // A raw byte, so that rows can also use codes such as 0, 7, 8 and 255 that have no constant
  // above.
  std::uint8_t race;
  std::uint8_t dexterity;
  std::uint8_t base;
  // Kept as a byte because the sum wraps modulo 256 and is not clamped.
  std::uint8_t effective;
};

// The adjustments add up. A Human of Dexterity 13 gets 10 on Stealth; at Dexterity 20 the same
// base 0 gives 28, the 18 more that the row's name states. An Elf of Dexterity 13 gets 5 on Open
// Locks where race 7 gets 10, hence the -5. Where a race or Dexterity has no row, the rest of the
// sum still applies, so race 8 still gets 10 on Stealth.
constexpr Conversion Conversions[] = {
    {"Human Dex 13 Open Locks", ThiefSkill::OpenLocks, Human, 13, 40, 50},
    {"Human Dex 13 Stealth", ThiefSkill::Stealth, Human, 13, 40, 50},
    {"Human Dex 14 Find Traps", ThiefSkill::FindTraps, Human, 14, 40, 45},
    {"Human Dex 15 Pick Pockets", ThiefSkill::PickPockets, Human, 15, 40, 55},
    {"Human Dex 15 Open Locks", ThiefSkill::OpenLocks, Human, 15, 0, 10},
    {"Elf Dex 18 Stealth", ThiefSkill::Stealth, Elf, 18, 20, 50},
    {"Elf Dex 18 Find Traps", ThiefSkill::FindTraps, Elf, 18, 20, 30},
    {"Elf Dex 18 Open Locks", ThiefSkill::OpenLocks, Elf, 18, 20, 40},
    {"Elf Dex 18 Pick Pockets", ThiefSkill::PickPockets, Elf, 18, 20, 50},
    {"Stealth wraps below 0", ThiefSkill::Stealth, Human, 9, 0, 246},
    {"Open Locks wraps above 255", ThiefSkill::OpenLocks, Dwarf, 25, 250, 64},
    {"Pick Pockets effective 255", ThiefSkill::PickPockets, Human, 13, 240, 255},
    {"Pick Pockets effective 0", ThiefSkill::PickPockets, Human, 13, 241, 0},
    // Cells that are easy to misread: uneven Stealth steps, the zero rows, columns out of enum order.
    {"Stealth +18 at Dex 20", ThiefSkill::Stealth, Human, 20, 0, 28},
    {"Stealth +23 at Dex 22", ThiefSkill::Stealth, Human, 22, 0, 33},
    {"Dex 0 Stealth is not Dex 1", ThiefSkill::Stealth, Human, 0, 0, 10},
    {"Dex 0 Find Traps", ThiefSkill::FindTraps, Human, 0, 0, 5},
    {"Dex 0 Open Locks", ThiefSkill::OpenLocks, Human, 0, 0, 10},
    {"Dex 0 Pick Pockets", ThiefSkill::PickPockets, Human, 0, 0, 15},
    {"Dex 1 Pick Pockets", ThiefSkill::PickPockets, Human, 1, 0, 0},
    {"Dex 10 Open Locks", ThiefSkill::OpenLocks, Human, 10, 0, 5},
    {"Dex 11 Find Traps", ThiefSkill::FindTraps, Human, 11, 0, 0},
    {"Dex 25 Open Locks", ThiefSkill::OpenLocks, Human, 25, 0, 60},
    {"Dex 25 Pick Pockets", ThiefSkill::PickPockets, Human, 25, 0, 60},
    {"Race 0 Stealth", ThiefSkill::Stealth, 0, 13, 0, 10},
    {"Race 7 Stealth", ThiefSkill::Stealth, 7, 13, 0, 10},
    {"Race 7 Find Traps", ThiefSkill::FindTraps, 7, 13, 0, 5},
    {"Race 7 Open Locks", ThiefSkill::OpenLocks, 7, 13, 0, 10},
    {"Race 7 Pick Pockets", ThiefSkill::PickPockets, 7, 13, 0, 15},
    {"Elf Open Locks is -5", ThiefSkill::OpenLocks, Elf, 13, 0, 5},
    {"Dwarf Find Traps", ThiefSkill::FindTraps, Dwarf, 13, 0, 20},
    {"Halfling Stealth", ThiefSkill::Stealth, Halfling, 13, 0, 25},
    {"Gnome Find Traps", ThiefSkill::FindTraps, 6, 13, 0, 15},
    {"Half-Elf Pick Pockets", ThiefSkill::PickPockets, 3, 13, 0, 25},
    // Beyond the tables: no adjustment from the missing row.
    {"Race 8 has no row", ThiefSkill::Stealth, 8, 13, 0, 10},
    {"Race 255 has no row", ThiefSkill::FindTraps, 255, 13, 0, 5},
    {"Dex 26 has no row", ThiefSkill::OpenLocks, Human, 26, 0, 10},
    {"Dex 255 has no row", ThiefSkill::PickPockets, Elf, 255, 0, 20},
};

TEST(ThiefSkills, ConvertsBothWays) {
  for (const Conversion& c : Conversions) {
    // The Dwarf row shows the wrap: 250 plus an adjustment of 70 is 320, stored as 64.
    EXPECT_EQ(ThiefSkillEffective(c.skill, c.base, c.race, c.dexterity), c.effective) << c.name;
    // Going back, 64 minus 70 is -6, which wraps to 250 again. No base is lost to the wrap,
    // because adding a fixed amount modulo 256 maps the bytes one to one.
    EXPECT_EQ(ThiefSkillBase(c.skill, c.effective, c.race, c.dexterity), c.base) << c.name;
  }
}

// Every skill, byte value, race code and Dexterity, in both directions. The hot loop counts
// mismatches and remembers the first, so the sanitizer build stays quick.
TEST(ThiefSkills, EveryTripleRoundTripsBothWays) {
  for (ThiefSkill skill : AllSkills) {
    long mismatches = 0;
    // -1 lies outside the byte range, so it cannot be taken for a real first mismatch.
    int firstValue = -1, firstRace = -1, firstDex = -1;
    // The counters are int because a byte counter would wrap from 255 to 0 and the loop would not
    // end. Each skill takes 256 * 256 * 256, or 16,777,216, triples.
    for (int race = 0; race < 256; ++race)
      for (int dex = 0; dex < 256; ++dex)
        for (int value = 0; value < 256; ++value) {
          const auto v = static_cast<std::uint8_t>(value);
          const auto r = static_cast<std::uint8_t>(race);
          const auto d = static_cast<std::uint8_t>(dex);
          const bool baseBack = ThiefSkillBase(skill, ThiefSkillEffective(skill, v, r, d), r, d) == v;
          const bool effectiveBack = ThiefSkillEffective(skill, ThiefSkillBase(skill, v, r, d), r, d) == v;
          if (baseBack && effectiveBack) continue;
          // The post-increment tests the old count, so the three values are saved at the first
          // mismatch alone; the commas keep all three assignments under the one if.
          if (mismatches++ == 0) firstValue = value, firstRace = race, firstDex = dex;
        }
    EXPECT_EQ(mismatches, 0) << ThiefSkillRecord(skill).caption << ": first at value " << firstValue << ", race "
                             << firstRace << ", Dexterity " << firstDex;
  }
}

// On an image the pair reads the race and Dexterity it stores (an Elf of Dexterity 18 and the
// other way round give different values), and the store writes the one base byte.
TEST(ThiefSkills, OnAnImageUseTheStoredRaceAndDexterityAndWriteOnlyTheBase) {
  const std::uint8_t Dexterity = 18;
  for (ThiefSkill skill : AllSkills) {
    const ThiefSkillInfo& info = ThiefSkillRecord(skill);
    // The base starts at 7, a value the later store has to replace for any of the four skills.
    CharacterImage image = MakeCharacter({{&fields::race, Elf}, {&fields::dexterity, Dexterity}, {info.base, 7}});
    EXPECT_EQ(StoredEffectiveSkill(image, info), ThiefSkillEffective(skill, 7, Elf, Dexterity)) << info.caption;

    const std::vector<std::uint8_t> before = image.bytes;
    // Storing the shown value 200 must subtract the adjustment first: for this Elf, Open Locks has
    // 20 and Stealth 30, so the bytes become 180 and 170.
    StoreEffectiveSkill(image, info, 200);
    EXPECT_EQ(StoredEffectiveSkill(image, info), 200) << info.caption;
    EXPECT_EQ(image.bytes[info.base->offset], ThiefSkillBase(skill, 200, Elf, Dexterity)) << info.caption;
    for (std::size_t i = 0; i < before.size(); ++i) {
      // The base byte is the one meant to change and was checked just above; any other difference
      // from the copy is a stray write.
      if (i == info.base->offset) continue;
      EXPECT_EQ(image.bytes[i], before[i]) << info.caption << ": byte " << i;
    }
  }
}

}  // namespace
