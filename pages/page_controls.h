// The controls of the three pages, one table per page: for each control a person can change, its ID
// in the page's template, the field it shows, its cap or its list's entries, the way it is entered,
// how the commit stores it, and the name skaldrun-cli gives it. The pages' fill, reload and commit
// walk these tables (page_protocol.h), their enable lists are derived from them and checked against
// them here, and the command-line tool takes its names from them. A new number field is a row here
// and one in each of three other tables (docs/DESIGN.md, "Adding a field").
#pragma once

#include "document/character_image.h"
#include "document/code_tables.h"
#include "resources/resource.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

enum class EntryKind : std::uint8_t {
  NumberEdit,   // a number-only edit: digits, or nothing for an emptied edit
  SignedEdit,   // the THAC0 edit, the one edit that takes any text, a minus sign among it
  ChoiceList,   // VALUE is the exact text of an entry; picking it commits the page at once
  GenderRadio,  // "Male" or "Female": a click on that radio button
  CheckBox,     // "0" or "1": the state the box is left in, clicked only when it differs
};

// How a control is shown and stored, beyond its kind.
enum class StoreRule : std::uint8_t {
  Plain,                  // numbers min(typed, cap), the signed edit as typed, a list its code
  UnlessNone,             // a list whose code 0 ("---" and the like) leaves the field as it was
  IfRangerChosen,         // a list stored (0 too) only when the class list's class is a ranger's
  IfMageChosen,           // a list stored (0 too) only when the class list's class is a mage's
  IfExceptionalStrength,  // min(typed, cap) beside a typed strength of 18, else 0 and the edit unread
  EffectiveSkill,         // shown and typed as the effective thief skill, stored as its base
  BothHitPoints,          // stored into currentHitPoints as well
};

struct PageControl {
  int id;                                // in the page's template; the "Male" button for gender
  const Field* field;                    // nullptr for the check box, which sets maxQuantitiesFlag
  std::uint32_t cap;                     // the largest number a number edit stores
  std::span<const ChoiceEntry> choices;  // a list's entries
  EntryKind kind;
  StoreRule store;
  const char* name;  // as skaldrun-cli takes it and its show prints it
};

// The stored gender of each radio button, and the strength beside which the percentage counts.
inline constexpr std::int64_t GenderMale = 1;
inline constexpr std::int64_t GenderFemale = 2;
inline constexpr std::uint32_t ExceptionalStrength = 18;

inline constexpr std::uint32_t AbilityCap = 25;
inline constexpr std::uint32_t StrengthPercentCap = 100;
inline constexpr std::uint32_t EffectiveSkillCap = 255;
inline constexpr std::uint32_t ProficiencyCap = 7;
inline constexpr std::uint32_t AttacksCap = 5;
inline constexpr std::uint32_t HitPointCap = 32622;
inline constexpr std::uint32_t SaveCap = 255;
inline constexpr std::uint32_t LoreCap = 255;
inline constexpr std::uint32_t LevelCap = 20;

// In the order the page reloads the controls, which is also the order the commit stores them in.
//   id                             field                     cap                 choices             kind                    store                             name
inline constexpr PageControl StandardControls[] = {
    // clang-format off
    {IDC_STANDARD_MALE,             &fields::gender,          0,                  {},                 EntryKind::GenderRadio, StoreRule::Plain,                 "gender"},
    {IDC_STANDARD_RACE,             &fields::race,            0,                  RaceChoices,        EntryKind::ChoiceList,  StoreRule::UnlessNone,            "race"},
    {IDC_STANDARD_CLASS,            &fields::charClass,       0,                  ClassChoices,       EntryKind::ChoiceList,  StoreRule::UnlessNone,            "charClass"},
    {IDC_STANDARD_ALIGNMENT,        &fields::alignment,       0,                  AlignmentChoices,   EntryKind::ChoiceList,  StoreRule::UnlessNone,            "alignment"},
    {IDC_STANDARD_STRENGTH,         &fields::strength,        AbilityCap,         {},                 EntryKind::NumberEdit,  StoreRule::Plain,                 "strength"},
    {IDC_STANDARD_STRENGTH_PERCENT, &fields::strengthPercent, StrengthPercentCap, {},                 EntryKind::NumberEdit,  StoreRule::IfExceptionalStrength, "strengthPercent"},
    {IDC_STANDARD_DEXTERITY,        &fields::dexterity,       AbilityCap,         {},                 EntryKind::NumberEdit,  StoreRule::Plain,                 "dexterity"},
    {IDC_STANDARD_CONSTITUTION,     &fields::constitution,    AbilityCap,         {},                 EntryKind::NumberEdit,  StoreRule::Plain,                 "constitution"},
    {IDC_STANDARD_INTELLIGENCE,     &fields::intelligence,    AbilityCap,         {},                 EntryKind::NumberEdit,  StoreRule::Plain,                 "intelligence"},
    {IDC_STANDARD_WISDOM,           &fields::wisdom,          AbilityCap,         {},                 EntryKind::NumberEdit,  StoreRule::Plain,                 "wisdom"},
    {IDC_STANDARD_CHARISMA,         &fields::charisma,        AbilityCap,         {},                 EntryKind::NumberEdit,  StoreRule::Plain,                 "charisma"},
    {IDC_STANDARD_RACIAL_ENEMY,     &fields::racialEnemy,     0,                  RacialEnemyChoices, EntryKind::ChoiceList,  StoreRule::IfRangerChosen,        "racialEnemy"},
    {IDC_STANDARD_SPECIALIST,       &fields::specialist,      0,                  SpecialistChoices,  EntryKind::ChoiceList,  StoreRule::IfMageChosen,          "specialist"},
    // clang-format on
};

// The thief skills in the order of their base fields; the proficiency IDs do not follow the
// fields' order, and the hit point edit's ID lies among theirs.
//   id                          field                     cap                choices             kind                   store                      name
inline constexpr PageControl SpecialControls[] = {
    // clang-format off
    {IDC_SPECIAL_OPEN_LOCKS,     &fields::openLocksBase,   EffectiveSkillCap, {},                 EntryKind::NumberEdit, StoreRule::EffectiveSkill, "OpenLocks"},
    {IDC_SPECIAL_STEALTH,        &fields::stealthBase,     EffectiveSkillCap, {},                 EntryKind::NumberEdit, StoreRule::EffectiveSkill, "Stealth"},
    {IDC_SPECIAL_FIND_TRAPS,     &fields::findTrapsBase,   EffectiveSkillCap, {},                 EntryKind::NumberEdit, StoreRule::EffectiveSkill, "FindTraps"},
    {IDC_SPECIAL_PICK_POCKETS,   &fields::pickPocketsBase, EffectiveSkillCap, {},                 EntryKind::NumberEdit, StoreRule::EffectiveSkill, "PickPockets"},
    {IDC_SPECIAL_LONG_SWORD,     &fields::profLongSword,   ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profLongSword"},
    {IDC_SPECIAL_SHORT_SWORD,    &fields::profShortSword,  ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profShortSword"},
    {IDC_SPECIAL_BOW,            &fields::profBow,         ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profBow"},
    {IDC_SPECIAL_SPEAR,          &fields::profSpear,       ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profSpear"},
    {IDC_SPECIAL_BLUNT,          &fields::profBlunt,       ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profBlunt"},
    {IDC_SPECIAL_SPIKED,         &fields::profSpiked,      ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profSpiked"},
    {IDC_SPECIAL_AXE,            &fields::profAxe,         ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profAxe"},
    {IDC_SPECIAL_MISSILE,        &fields::profMissile,     ProficiencyCap,    {},                 EntryKind::NumberEdit, StoreRule::Plain,          "profMissile"},
    {IDC_SPECIAL_ATTACKS,        &fields::numAttacks,      AttacksCap,        {},                 EntryKind::NumberEdit, StoreRule::Plain,          "numAttacks"},
    {IDC_SPECIAL_HIT_POINTS,     &fields::maxHitPoints,    HitPointCap,       {},                 EntryKind::NumberEdit, StoreRule::BothHitPoints,  "maxHitPoints"},
    {IDC_SPECIAL_PLAYER_MODEL,   &fields::playerModel,     0,                 PlayerModelChoices, EntryKind::ChoiceList, StoreRule::Plain,          "playerModel"},
    {IDC_SPECIAL_MAX_QUANTITIES, nullptr,                  0,                 {},                 EntryKind::CheckBox,   StoreRule::Plain,          "maxQuantities"},
    // clang-format on
};

// THAC0 sits between the saves and lore; the level edits do not follow their IDs (level1 is the
// left one, level2 the middle one).
//   id                           field                   cap       choices kind               store             name
inline constexpr PageControl AdvancedControls[] = {
    // clang-format off
    {IDC_ADVANCED_SAVE_DEATH,     &fields::saveDeath,     SaveCap,  {}, EntryKind::NumberEdit, StoreRule::Plain, "saveDeath"},
    {IDC_ADVANCED_SAVE_WANDS,     &fields::saveWands,     SaveCap,  {}, EntryKind::NumberEdit, StoreRule::Plain, "saveWands"},
    {IDC_ADVANCED_SAVE_POLYMORPH, &fields::savePolymorph, SaveCap,  {}, EntryKind::NumberEdit, StoreRule::Plain, "savePolymorph"},
    {IDC_ADVANCED_SAVE_BREATH,    &fields::saveBreath,    SaveCap,  {}, EntryKind::NumberEdit, StoreRule::Plain, "saveBreath"},
    {IDC_ADVANCED_SAVE_SPELL,     &fields::saveSpell,     SaveCap,  {}, EntryKind::NumberEdit, StoreRule::Plain, "saveSpell"},
    {IDC_ADVANCED_THAC0,          &fields::thac0,         0,        {}, EntryKind::SignedEdit, StoreRule::Plain, "thac0"},
    {IDC_ADVANCED_LORE,           &fields::lore,          LoreCap,  {}, EntryKind::NumberEdit, StoreRule::Plain, "lore"},
    {IDC_ADVANCED_LEVEL1,         &fields::level1,        LevelCap, {}, EntryKind::NumberEdit, StoreRule::Plain, "level1"},
    {IDC_ADVANCED_LEVEL2,         &fields::level2,        LevelCap, {}, EntryKind::NumberEdit, StoreRule::Plain, "level2"},
    {IDC_ADVANCED_LEVEL3,         &fields::level3,        LevelCap, {}, EntryKind::NumberEdit, StoreRule::Plain, "level3"},
    // clang-format on
};

// The control tables indexed by tab, as TabPages (pages.h) orders the pages.
inline constexpr std::span<const PageControl> PageControlTables[] = {StandardControls, SpecialControls,
                                                                     AdvancedControls};

// The lists the commit stores only for some classes; SyncDependentControls alone enables them.
constexpr bool IsDependentList(const PageControl& control) {
  return control.store == StoreRule::IfRangerChosen || control.store == StoreRule::IfMageChosen;
}

// How often a control ID is enabled by UM_REFRESH for this table: once for every row but the
// dependent lists, and the "Female" button once beside the gender row's "Male".
constexpr int TimesEnabled(std::span<const PageControl> table, int id) {
  int times = 0;
  for (const PageControl& control : table) {
    if (IsDependentList(control)) continue;
    times += control.id == id ? 1 : 0;
    times += control.kind == EntryKind::GenderRadio && id == IDC_STANDARD_FEMALE ? 1 : 0;
  }
  return times;
}

// The enable list in table order, for a page whose protocol enables its controls in that order.
template <std::size_t N>
constexpr std::array<int, N> EnableListInTableOrder(std::span<const PageControl> table) {
  std::array<int, N> ids{};
  std::size_t next = 0;
  for (const PageControl& control : table) {
    if (IsDependentList(control)) continue;
    ids[next++] = control.id;
    if (control.kind == EntryKind::GenderRadio) ids[next++] = IDC_STANDARD_FEMALE;
  }
  return ids;
}

// How many controls UM_REFRESH enables for the table.
constexpr std::size_t EnabledCount(std::span<const PageControl> table) {
  std::size_t count = 0;
  for (const PageControl& control : table)
    if (!IsDependentList(control)) count += control.kind == EntryKind::GenderRadio ? 2 : 1;
  return count;
}

// The enable list of a page that enables some controls out of table order: table order, but the
// controls moved names are taken out and enabled, in moved's order, right before the control
// aheadOf, or last when aheadOf is 0. "Female" follows "Male" wherever it goes.
template <std::size_t N>
constexpr std::array<int, N> EnableListMoving(std::span<const PageControl> table, std::span<const int> moved,
                                              int aheadOf) {
  std::array<int, N> ids{};
  std::size_t next = 0;
  const auto enable = [&](const PageControl& control) {
    ids[next++] = control.id;
    if (control.kind == EntryKind::GenderRadio) ids[next++] = IDC_STANDARD_FEMALE;
  };
  const auto enableMoved = [&] {
    for (int id : moved)
      for (const PageControl& control : table)
        if (control.id == id) enable(control);
  };
  for (const PageControl& control : table) {
    if (IsDependentList(control) || std::count(std::begin(moved), std::end(moved), control.id) > 0) continue;
    if (control.id == aheadOf) enableMoved();
    enable(control);
  }
  if (aheadOf == 0) enableMoved();
  return ids;
}

// True when the enable list names each control TimesEnabled says exactly that often and no other.
constexpr bool EnableListMatches(std::span<const int> enableList, std::span<const PageControl> table) {
  if (enableList.size() != EnabledCount(table)) return false;
  return std::all_of(enableList.begin(), enableList.end(), [&](int id) {
    return std::count(enableList.begin(), enableList.end(), id) == TimesEnabled(table, id) &&
           TimesEnabled(table, id) == 1;
  });
}

// True when order names every list of the table exactly once.
constexpr bool NamesEveryListOnce(std::span<const int> order, std::span<const PageControl> table) {
  std::size_t lists = 0;
  for (const PageControl& control : table) {
    if (control.kind != EntryKind::ChoiceList) continue;
    ++lists;
    if (std::count(order.begin(), order.end(), control.id) != 1) return false;
  }
  return order.size() == lists;
}
