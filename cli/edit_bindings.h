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

struct EditBinding {
  const char* name;                      // as on the command line and in show's output
  int tab;                               // 0 Standard, 1 Special, 2 Advanced
  int control;                           // control ID on that page; the "Male" button for gender
  EntryKind kind;
  const Field* field;                    // the field the page stores it in; nullptr for the check box
  std::span<const ChoiceEntry> choices;  // the list's entries, for ChoiceList only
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
    for (const PageControl& control : PageControlTables[tab])
      bindings[next++] = {control.name, static_cast<int>(tab), control.id, control.kind, control.field, control.choices};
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
    {&fields::signature,        "it is checked when the file is loaded and never written"},
    {&fields::bodyLength,       "it tells where the item table ends"},
    {&fields::currentHitPoints, "the Special page stores maxHitPoints here as well; set maxHitPoints"},
    {&fields::openLocksBase,    "the Special page takes the effective value; set OpenLocks"},
    {&fields::stealthBase,      "the Special page takes the effective value; set Stealth"},
    {&fields::findTrapsBase,    "the Special page takes the effective value; set FindTraps"},
    {&fields::pickPocketsBase,  "the Special page takes the effective value; set PickPockets"},
    {&fields::itemCount,        "it counts the item records"},
};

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

// Returns the binding with that name, or nullptr.
const EditBinding* FindEditBinding(std::string_view name);

// Checks one NAME=VALUE text as the control NAME names would take VALUE from a person. Returns
// true with entry filled in; false with refusal set to one line that names the field and why.
bool ParseAssignment(std::string_view assignment, Entry& entry, std::string& refusal);

// The entries page by page in tab order, each page's in the order they were given.
std::vector<Entry> InTabOrder(std::vector<Entry> entries);
