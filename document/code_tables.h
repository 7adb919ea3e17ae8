// The constant code tables that give the coded fields their names, and the class predicates.
// A table's order is the order of its choice list on screen; every table ends with the fallback
// row "---", shown for a stored value that matches no code. Codes may repeat: the first row with
// a code is the one shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ChoiceEntry {
  const char* name;
  std::int32_t code;
};

// name              code
inline constexpr ChoiceEntry RaceChoices[] = {
    // clang-format off
    {"Human",        1},
    {"Elf",          2},
    {"Half-Elf",     3},
    {"Dwarf",        4},
    {"Halfling",     5},
    {"Gnome",        6},
    {"---",          0},
    // clang-format on
};
static_assert(std::size(RaceChoices) == 7);

// name                      code
inline constexpr ChoiceEntry ClassChoices[] = {
    // clang-format off
    {"Mage",                 1},
    {"Fighter",              2},
    {"Cleric",               3},
    {"Thief",                4},
    {"Bard",                 5},
    {"Paladin",              6},
    {"Fighter/Mage",         7},
    {"Fighter/Cleric",       8},
    {"Fighter/Thief",        9},
    {"Fighter/Mage/Thief",   10},
    {"Druid",                11},
    {"Ranger",               12},
    {"Mage/Thief",           13},
    {"Cleric/Mage",          14},
    {"Thief/Cleric",         15},
    {"Fighter/Druid",        16},
    {"Figter/Mage/Cleric",   17},
    {"Cleric/Ranger",        18},
    {"---",                  0},
    // clang-format on
};
static_assert(std::size(ClassChoices) == 19);

// 16 * lawfulness (1 lawful, 2 neutral, 3 chaotic) + goodness (1 good, 2 neutral, 3 evil)
// name                  code
inline constexpr ChoiceEntry AlignmentChoices[] = {
    // clang-format off
    {"Lawful Good",      0x11},
    {"Neutral Good",     0x21},
    {"Chaotic Good",     0x31},
    {"Lawful Neutral",   0x12},
    {"True Neutral",     0x22},
    {"Chaotic Neutral",  0x32},
    {"Lawful Evil",      0x13},
    {"Neutral Evil",     0x23},
    {"Chaotic Evil",     0x33},
    {"---",              0},
    // clang-format on
};
static_assert(std::size(AlignmentChoices) == 10);

// The codes leave out 105, 106 and 114.
// name                  code
inline constexpr ChoiceEntry RacialEnemyChoices[] = {
    // clang-format off
    {"Carrion Crawler",  104},
    {"Ettercap",         107},
    {"Ghoul",            108},
    {"Gibberling",       109},
    {"Gnoll",            110},
    {"Hobgoblin",        111},
    {"Kobold",           112},
    {"Ogre",             113},
    {"Skeleton",         115},
    {"Spider",           116},
    {"---",              0},
    // clang-format on
};
static_assert(std::size(RacialEnemyChoices) == 11);

// Every code is one bit; "---" carries a bit of its own rather than 0.
// name              code
inline constexpr ChoiceEntry SpecialistChoices[] = {
    // clang-format off
    {"Adjurer",      0x40},
    {"Conjurer",     0x80},
    {"Diviner",      0x100},
    {"Enchanter",    0x200},
    {"Illusionist",  0x400},
    {"Invoker",      0x800},
    {"Necromancer",  0x1000},
    {"Transmutter",  0x2000},
    {"---",          0x4000},
    // clang-format on
};
static_assert(std::size(SpecialistChoices) == 9);

// The racial enemy that a ranger without one gets when the file is written: "Carrion Crawler".
inline constexpr std::int32_t DefaultRangerEnemy = 104;

namespace player_models {

// class group        family
struct ClassGroup {
  const char* name;
  int family;
};
inline constexpr ClassGroup Groups[] = {
    // clang-format off
    {"Mage",     2},
    {"Fighter",  1},
    {"Cleric",   0},
    {"Thief",    3},
    {"Bard",     0},
    {"Paladin",  1},
    {"Druid",    0},
    {"Ranger",   1},
    // clang-format on
};

inline constexpr const char* Genders[] = {"Male", "Female"};

// race          variant
struct RaceVariant {
  const char* name;
  int variant;
};
inline constexpr RaceVariant Races[] = {
    // clang-format off
    {"Human",     0},
    {"Elf",       1},
    {"Half-Elf",  1},
    {"Dwarf",     2},
    {"Halfling",  3},
    {"Gnome",     2},
    // clang-format on
};

inline constexpr std::size_t Rows = std::size(Groups) * std::size(Genders) * std::size(Races) + 1;
inline constexpr std::size_t NameSize = 24;  // "Female/Halfling/Paladin" and its NUL

constexpr void Append(std::array<char, NameSize>& out, std::size_t& at, const char* text) {
  while (*text != '\0') out[at++] = *text++;
}

// Row index = 12 * class group + 6 * gender + race; the name is gender/race/class group.
constexpr std::array<std::array<char, NameSize>, Rows> BuildNames() {
  std::array<std::array<char, NameSize>, Rows> names{};
  std::size_t row = 0;
  for (const ClassGroup& group : Groups)
    for (const char* gender : Genders)
      for (const RaceVariant& race : Races) {
        std::size_t at = 0;
        Append(names[row], at, gender);
        Append(names[row], at, "/");
        Append(names[row], at, race.name);
        Append(names[row], at, "/");
        Append(names[row], at, group.name);
        ++row;
      }
  std::size_t at = 0;
  Append(names[row], at, "---");
  return names;
}

inline constexpr auto Names = BuildNames();

// code = 0x6000 + 0x100 * family + 0x10 * gender + race variant
constexpr std::array<ChoiceEntry, Rows> BuildChoices() {
  std::array<ChoiceEntry, Rows> rows{};
  std::size_t row = 0;
  for (const ClassGroup& group : Groups)
    for (std::size_t gender = 0; gender < std::size(Genders); ++gender)
      for (const RaceVariant& race : Races) {
        rows[row] = {Names[row].data(), 0x6000 + 0x100 * group.family + 0x10 * static_cast<int>(gender) + race.variant};
        ++row;
      }
  rows[row] = {Names[row].data(), 0};
  return rows;
}

}  // namespace player_models

inline constexpr std::array<ChoiceEntry, player_models::Rows> PlayerModelChoices = player_models::BuildChoices();
static_assert(PlayerModelChoices.size() == 97);
static_assert(PlayerModelChoices[14].code == 0x6101);

// True for the class codes 12 ("Ranger") and 18 ("Cleric/Ranger").
bool IsRangerClass(std::int32_t classCode);

// True for the class codes that include Mage: 1, 7, 10, 13, 14 and 17.
bool IsMageClass(std::int32_t classCode);
