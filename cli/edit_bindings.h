// What a person can enter on the editor's pages, under the names skaldrun-cli takes on its command
// line: for each name the page, the control and the way it is entered, and for every other field
// of the file why no page edits it. A NAME=VALUE text is checked here against what that control
// would take from a person; whether a list is enabled at the moment of the pick is known only
// while the editor runs, so the session checks that.
#pragma once

#include "document/character_image.h"
#include "document/code_tables.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class EntryKind : std::uint8_t {
  NumberEdit,   // a number-only edit: digits, or nothing for an emptied edit
  SignedEdit,   // the THAC0 edit, the one edit that takes any text, a minus sign among it
  ChoiceList,   // VALUE is the exact text of an entry; picking it commits the page at once
  GenderRadio,  // "Male" or "Female": a click on that radio button
  CheckBox,     // "0" or "1": the state the box is left in, clicked only when it differs
};

struct EditBinding {
  const char* name;                      // as on the command line and in show's output
  int tab;                               // 0 Standard, 1 Special, 2 Advanced
  int control;                           // control ID on that page; the "Male" button for gender
  EntryKind kind;
  const Field* field;                    // the field the page stores it in; nullptr for the check box
  std::span<const ChoiceEntry> choices;  // the list's entries, for ChoiceList only
};

constexpr int MaleButton = 1007;
constexpr int FemaleButton = 1008;

// In tab order, and within a page in the order its reload shows the controls.
// name               tab  control  kind                    field                      choices
inline constexpr EditBinding EditBindings[] = {
    {"gender",          0, MaleButton, EntryKind::GenderRadio, &fields::gender,          {}},
    {"race",            0, 1011,  EntryKind::ChoiceList,  &fields::race,             RaceChoices},
    {"charClass",       0, 1012,  EntryKind::ChoiceList,  &fields::charClass,        ClassChoices},
    {"alignment",       0, 1013,  EntryKind::ChoiceList,  &fields::alignment,        AlignmentChoices},
    {"strength",        0, 1000,  EntryKind::NumberEdit,  &fields::strength,         {}},
    {"strengthPercent", 0, 1006,  EntryKind::NumberEdit,  &fields::strengthPercent,  {}},
    {"dexterity",       0, 1001,  EntryKind::NumberEdit,  &fields::dexterity,        {}},
    {"constitution",    0, 1002,  EntryKind::NumberEdit,  &fields::constitution,     {}},
    {"intelligence",    0, 1003,  EntryKind::NumberEdit,  &fields::intelligence,     {}},
    {"wisdom",          0, 1004,  EntryKind::NumberEdit,  &fields::wisdom,           {}},
    {"charisma",        0, 1005,  EntryKind::NumberEdit,  &fields::charisma,         {}},
    {"racialEnemy",     0, 1015,  EntryKind::ChoiceList,  &fields::racialEnemy,      RacialEnemyChoices},
    {"specialist",      0, 1016,  EntryKind::ChoiceList,  &fields::specialist,       SpecialistChoices},
    {"OpenLocks",       1, 1030,  EntryKind::NumberEdit,  &fields::openLocksBase,    {}},
    {"Stealth",         1, 1028,  EntryKind::NumberEdit,  &fields::stealthBase,      {}},
    {"FindTraps",       1, 1029,  EntryKind::NumberEdit,  &fields::findTrapsBase,    {}},
    {"PickPockets",     1, 1031,  EntryKind::NumberEdit,  &fields::pickPocketsBase,  {}},
    {"profLongSword",   1, 1042,  EntryKind::NumberEdit,  &fields::profLongSword,    {}},
    {"profShortSword",  1, 1032,  EntryKind::NumberEdit,  &fields::profShortSword,   {}},
    {"profBow",         1, 1033,  EntryKind::NumberEdit,  &fields::profBow,          {}},
    {"profSpear",       1, 1034,  EntryKind::NumberEdit,  &fields::profSpear,        {}},
    {"profBlunt",       1, 1035,  EntryKind::NumberEdit,  &fields::profBlunt,        {}},
    {"profSpiked",      1, 1036,  EntryKind::NumberEdit,  &fields::profSpiked,       {}},
    {"profAxe",         1, 1037,  EntryKind::NumberEdit,  &fields::profAxe,          {}},
    {"profMissile",     1, 1039,  EntryKind::NumberEdit,  &fields::profMissile,      {}},
    {"numAttacks",      1, 1040,  EntryKind::NumberEdit,  &fields::numAttacks,       {}},
    {"maxHitPoints",    1, 1038,  EntryKind::NumberEdit,  &fields::maxHitPoints,     {}},
    {"playerModel",     1, 1041,  EntryKind::ChoiceList,  &fields::playerModel,      PlayerModelChoices},
    {"maxQuantities",   1, 1047,  EntryKind::CheckBox,    nullptr,                   {}},
    {"saveDeath",       2, 1048,  EntryKind::NumberEdit,  &fields::saveDeath,        {}},
    {"saveWands",       2, 1029,  EntryKind::NumberEdit,  &fields::saveWands,        {}},
    {"savePolymorph",   2, 1030,  EntryKind::NumberEdit,  &fields::savePolymorph,    {}},
    {"saveBreath",      2, 1031,  EntryKind::NumberEdit,  &fields::saveBreath,       {}},
    {"saveSpell",       2, 1032,  EntryKind::NumberEdit,  &fields::saveSpell,        {}},
    {"thac0",           2, 1049,  EntryKind::SignedEdit,  &fields::thac0,            {}},
    {"lore",            2, 1050,  EntryKind::NumberEdit,  &fields::lore,             {}},
    {"level1",          2, 1053,  EntryKind::NumberEdit,  &fields::level1,           {}},
    {"level2",          2, 1052,  EntryKind::NumberEdit,  &fields::level2,           {}},
    {"level3",          2, 1054,  EntryKind::NumberEdit,  &fields::level3,           {}},
};
static_assert(std::size(EditBindings) == 39);

struct NotEditedField {
  const Field* field;
  const char* why;  // completes "no page edits NAME: ..."
};

// Every named field that no binding above stores into.
// field                        why
inline constexpr NotEditedField NotEditedFields[] = {
    {&fields::signature,        "it is checked when the file is loaded and never written"},
    {&fields::bodyLength,       "it tells where the item table ends"},
    {&fields::currentHitPoints, "the Special page stores maxHitPoints here as well; set maxHitPoints"},
    {&fields::openLocksBase,    "the Special page takes the effective value; set OpenLocks"},
    {&fields::stealthBase,      "the Special page takes the effective value; set Stealth"},
    {&fields::findTrapsBase,    "the Special page takes the effective value; set FindTraps"},
    {&fields::pickPocketsBase,  "the Special page takes the effective value; set PickPockets"},
    {&fields::itemCount,        "it counts the item records"},
};
static_assert(std::size(NotEditedFields) == 8);

// The tab captions, for messages.
inline constexpr const char* PageNames[] = {"Standard", "Special", "Advanced"};

// One value to enter, checked against its control.
struct Entry {
  const EditBinding* binding;
  std::string text;  // what is typed, or the entry's or button's text
  int control;       // the control acted on: for gender the button that VALUE names
  int index;         // the list entry to pick, or the check box's state to leave
};

// Returns the binding with that name, or nullptr.
const EditBinding* FindEditBinding(std::string_view name);

// Checks one NAME=VALUE text as the control NAME names would take VALUE from a person. Returns
// true with entry filled in; false with refusal set to one line that names the field and why.
bool ParseAssignment(std::string_view assignment, Entry& entry, std::string& refusal);

// The entries page by page in tab order, each page's in the order they were given.
std::vector<Entry> InTabOrder(std::vector<Entry> entries);
