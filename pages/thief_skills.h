// The four thief skills, their racial and Dexterity adjustment tables, and the conversions between
// the base value stored in the file and the effective value the Special page shows.
//
// effective = base + race adjustment + Dexterity adjustment + skill constant, modulo 256 both ways,
// so the two conversions are exact inverses for every byte. A race code above 7 or a Dexterity above
// 25 has no row and gets no adjustment, the same in both directions.
#pragma once

#include "document/character_image.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

// In the order of the base fields in the file, which is the order every caller converts them in.
enum class ThiefSkill : std::uint8_t { OpenLocks, Stealth, FindTraps, PickPockets };

// One row of an adjustment table; the members follow the printed column order, and every lookup
// goes through a member pointer so a column can never be taken by position.
struct ThiefAdjustment {
  std::int8_t stealth;
  std::int8_t findTraps;
  std::int8_t openLocks;
  std::int8_t pickPockets;
};

struct ThiefSkillInfo {
  ThiefSkill skill;
  const char* caption;                   // as on the Special page
  const Field* base;                     // the stored byte, 0..255
  std::int8_t ThiefAdjustment::*column;  // this skill's column in both adjustment tables
  std::int8_t constant;
};

//   skill                    caption         base field                column                         constant
inline constexpr ThiefSkillInfo ThiefSkills[] = {
    // clang-format off
    {ThiefSkill::OpenLocks,   "Open Locks",   &fields::openLocksBase,   &ThiefAdjustment::openLocks,   10},
    {ThiefSkill::Stealth,     "Stealth",      &fields::stealthBase,     &ThiefAdjustment::stealth,     10},
    {ThiefSkill::FindTraps,   "Find Traps",   &fields::findTrapsBase,   &ThiefAdjustment::findTraps,   5},
    // clang-format on
    {ThiefSkill::PickPockets, "Pick Pockets", &fields::pickPocketsBase, &ThiefAdjustment::pickPockets, 15},
};
static_assert(std::size(ThiefSkills) == 4);

constexpr bool ThiefSkillsIndexedBySkill() {
  for (std::size_t i = 0; i < std::size(ThiefSkills); ++i)
    if (static_cast<std::size_t>(ThiefSkills[i].skill) != i) return false;
  return true;
}
static_assert(ThiefSkillsIndexedBySkill());

constexpr const ThiefSkillInfo& ThiefSkillRecord(ThiefSkill skill) {
  return ThiefSkills[static_cast<std::size_t>(skill)];
}

// Indexed by race code; 1..6 are the races of RaceChoices, 0 is "---", 7 is a row of zeros.
// columns: stealth, findTraps, openLocks, pickPockets; then the race code and name
inline constexpr ThiefAdjustment ThiefRaceAdjustment[] = {
    // clang-format off
    {  0,   0,   0,   0},  // 0 ---
    {  0,   0,   0,   0},  // 1 Human
    { 10,   0,  -5,   5},  // 2 Elf
    {  5,   0,   0,  10},  // 3 Half-Elf
    {  0,  15,  10,   0},  // 4 Dwarf
    { 15,   5,   5,   5},  // 5 Halfling
    {  5,  10,   5,   0},  // 6 Gnome
    {  0,   0,   0,   0},  // 7
    // clang-format on
};
static_assert(std::size(ThiefRaceAdjustment) == 8);

// Indexed by Dexterity 0..25. Row 0 is all zeros, not a copy of row 1; Stealth's +18 at 20 and +23
// at 22 are not steps of 5.
// columns: stealth, findTraps, openLocks, pickPockets; then the Dexterity score
inline constexpr ThiefAdjustment ThiefDexAdjustment[] = {
    {0, 0, 0, 0},          // 0
    {-20, -10, -10, -15},  // 1
    {-20, -10, -10, -15},  // 2
    {-20, -10, -10, -15},  // 3
    {-20, -10, -10, -15},  // 4
    {-20, -10, -10, -15},  // 5
    {-20, -10, -10, -15},  // 6
    {-20, -10, -10, -15},  // 7
    {-20, -10, -10, -15},  // 8
    {-20, -10, -10, -15},  // 9
                           // clang-format off
    {-15, -10,  -5, -10},  // 10
    {-10,  -5,   0,  -5},  // 11
    { -5,   0,   0,   0},  // 12
    {  0,   0,   0,   0},  // 13
    {  0,   0,   0,   0},  // 14
    {  0,   0,   0,   0},  // 15
    {  0,   0,   5,   0},  // 16
    {  5,   0,  10,   5},  // 17
    { 10,   5,  15,  10},  // 18
    { 15,  10,  20,  15},  // 19
    { 18,  15,  25,  20},  // 20
    { 20,  20,  30,  25},  // 21
    { 23,  25,  35,  30},  // 22
    { 25,  30,  40,  35},  // 23
    { 30,  35,  45,  40},  // 24
    { 35,  40,  50,  45},  // 25
                           // clang-format on
};
static_assert(std::size(ThiefDexAdjustment) == 26);

// Returns the value shown for a stored base byte, modulo 256.
std::uint8_t ThiefSkillEffective(ThiefSkill skill, std::uint8_t base, std::uint8_t race, std::uint8_t dexterity);

// Returns the base byte to store for a shown value 0..255; the exact inverse of ThiefSkillEffective
// for the same race and Dexterity.
std::uint8_t ThiefSkillBase(ThiefSkill skill, std::uint8_t effective, std::uint8_t race, std::uint8_t dexterity);

// The value the Special page shows for skill: its base in image, with the race and Dexterity
// image stores.
std::uint8_t StoredEffectiveSkill(const CharacterImage& image, const ThiefSkillInfo& skill);

// Stores skill's base so that it shows as effective beside the race and Dexterity image stores.
void StoreEffectiveSkill(CharacterImage& image, const ThiefSkillInfo& skill, std::uint8_t effective);
