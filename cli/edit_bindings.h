// What a person can enter on the editor's pages, under the names skaldrun-cli takes on its command
// line: for each name the page, the control and the way it is entered, and for every other field
// of the file why no page edits it. A NAME=VALUE text is checked here against what that control
// would take from a person; whether a list is enabled at the moment of the pick is known only
// while the editor runs, so the session checks that.
#pragma once

#include "document/character_image.h"
#include "document/code_tables.h"
#include "pages/page_controls.h"  // the control tables, EntryKind and the IDC_* names
#include "pages/pages.h"          // TabPages, whose tab texts name the pages in messages

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A row of a page's control table with the page it is on.
struct EditBinding : PageControl {
  int tab;  // 0 Standard, 1 Special, 2 Advanced
};

constexpr int MaleButton = IDC_STANDARD_MALE;
constexpr int FemaleButton = IDC_STANDARD_FEMALE;

constexpr std::size_t ControlCount() {
  std::size_t count = 0;
  for (std::span<const PageControl> table : PageControlTables) count += table.size();
  return count;
}

// Every row of the pages' control tables, in tab order and within a page in table order.
constexpr std::array<EditBinding, ControlCount()> BindingsOfPages() {
  std::array<EditBinding, ControlCount()> bindings{};
  std::size_t next = 0;
  for (std::size_t tab = 0; tab < std::size(PageControlTables); ++tab)
    for (const PageControl& control : PageControlTables[tab]) bindings[next++] = {control, static_cast<int>(tab)};
  return bindings;
}

inline constexpr std::array<EditBinding, ControlCount()> EditBindings = BindingsOfPages();

struct NotEditedField {
  const Field* field;
  const char* why;  // completes "no page edits NAME: ..."
};

// Every named field that no binding above stores into.
// field                        why
inline constexpr NotEditedField NotEditedFields[] = {
    // clang-format off
    {&fields::signature,        "it is checked when the file is loaded and never written"},
    {&fields::bodyLength,       "it tells where the item table ends"},
    // clang-format on
    {&fields::currentHitPoints, "the Special page stores maxHitPoints here as well; set maxHitPoints"},
    // clang-format off
    {&fields::openLocksBase,    "the Special page takes the effective value; set OpenLocks"},
    {&fields::stealthBase,      "the Special page takes the effective value; set Stealth"},
    {&fields::findTrapsBase,    "the Special page takes the effective value; set FindTraps"},
    {&fields::pickPocketsBase,  "the Special page takes the effective value; set PickPockets"},
    {&fields::itemCount,        "it counts the item records"},
    // clang-format on
};

// Why a page's commit or the save changes a field the person did not name, by the rule the page
// stores it by; also names the field a rule stores into besides its control's own.
// store                         alsoStores                  why
struct UnaskedChange {
  StoreRule store;
  const Field* alsoStores;
  const char* why;  // completes "FIELD: OLD -> NEW: ..."
};
inline constexpr UnaskedChange UnaskedChanges[] = {
    {StoreRule::IfExceptionalStrength, nullptr,
     "the page shows and stores the percentage as 0 while strength is not 18"},
    // clang-format off
    {StoreRule::EffectiveSkill,        nullptr, "the base moves so that the effective skill stays as it was after a race or dexterity change"},
    {StoreRule::IfRangerChosen,        nullptr, "a ranger class with no enemy gets the editor's default enemy at save"},
    {StoreRule::BothHitPoints,         &fields::currentHitPoints, "the Special page stores maxHitPoints here as well"},
    // clang-format on
};

// The words for item quantities the save raised, as maxQuantities asks.
inline constexpr const char* RaisedQuantities =
    "raised at save to the largest their width holds, as maxQuantities=1 asks";

// The binding whose page stores field (as its own or besides it), or nullptr.
const EditBinding* StoringBinding(const Field& field);

// Why field changed from before to after without being named: the cap of the control that stores
// it, the UnaskedChanges row of its rule, or the page's commit in general.
std::string WhyChangedUnasked(const Field& field, std::int64_t before, std::int64_t after);

// Why a number typed for binding is stored as stored, saved beside a strength of strength: the
// byte's width for a signed edit's wrap, the percentage rule, the cap from the control's table.
std::string WhyStoredOtherwise(const EditBinding& binding, std::int64_t typed, std::int64_t stored,
                               std::int64_t strength);

// What the control of binding takes and how it stores it, in words, for the manual: the range and
// cap of a number, the byte width of the signed one, a list's entries, the buttons or the box.
std::string WhatItTakes(const EditBinding& binding);

// The tab captions, for messages: the pages' own.
inline const char* const PageNames[] = {TabPages[0].page->tabText, TabPages[1].page->tabText,
                                        TabPages[2].page->tabText};
static_assert(std::size(PageNames) == TabCount);

// One value to enter, checked against its control.
struct Entry {
  const EditBinding* binding;
  std::string text;  // what is typed, or the entry's or button's text
  int control;       // the control acted on: for gender the button that VALUE names
  int index;         // the list entry to pick, or the check box's state to leave
};

// Returns the binding with that name, matched ignoring case, or nullptr.
const EditBinding* FindEditBinding(std::string_view name);

// The names nearest to an unknown one: those it begins, ignoring case; failing that those a
// letter or two away. Empty when none is near.
std::vector<std::string> NearestNames(std::string_view name);

// Checks one NAME=VALUE text as the control NAME names would take VALUE from a person. Returns
// true with entry filled in; false with refusal set to one line that names the field and why.
bool ParseAssignment(std::string_view assignment, Entry& entry, std::string& refusal);

// The entries page by page in tab order, each page's in its controls' order, whatever the order
// they were given in.
std::vector<Entry> InTabOrder(std::vector<Entry> entries);
