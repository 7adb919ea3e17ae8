// The names skaldrun-cli takes: every binding points at the control its page really has, every
// field of the file is either edited through exactly one binding or known as not edited, and a
// NAME=VALUE text is taken or refused as its control would take or refuse it.
#include "cli/edit_bindings.h"

#include "pages/pages.h"
#include "pages/thief_skills.h"
#include "platform/headless/headless_host.h"
#include "platform/window_classes.h"
#include "tests/support/page_driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Gives the kind of control a binding must point at. The switch has no default, so a compiler can
// warn when a new EntryKind is not handled. Static, returned after it, is the kind of no entry, so
// an unhandled one fails the test.
ControlKind ExpectedKind(EntryKind kind) {
  switch (kind) {
    case EntryKind::NumberEdit:
    // Both number entries sit on an edit control; the ES_NUMBER style tells them apart in the test
    // below.
    case EntryKind::SignedEdit: return ControlKind::Edit;
    case EntryKind::ChoiceList: return ControlKind::ComboBox;
    case EntryKind::GenderRadio: return ControlKind::RadioButton;
    case EntryKind::CheckBox: return ControlKind::CheckBox;
  }
  return ControlKind::Static;
}

// Looks the control up in the page's template, so no page has to be open. Returns null when the
// template or the id is not found. tab is used as an index unchecked and must be a valid one.
const DialogItem* FindItem(int tab, int id) {
  const DialogTemplate* page = FindDialogTemplate(TabPages[tab].page->templateId);
  if (page == nullptr) return nullptr;
  for (const DialogItem& item : page->items)
    if (item.id == id) return &item;
  return nullptr;
}

TEST(EditBindings, NameTheControlsTheirPagesHave) {
  for (const EditBinding& binding : EditBindings) {
    SCOPED_TRACE(binding.name);
    const DialogItem* item = FindItem(binding.tab, binding.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, ExpectedKind(binding.kind));
    // A number-only edit is exactly one whose template refuses anything but digits.
    if (item->kind == ControlKind::Edit) {
      // Comparing the two truths checks both directions: a digits-only entry must have the style,
      // and a signed one must not, since the control would then refuse the minus sign.
      EXPECT_EQ((item->style & ES_NUMBER) != 0, binding.kind == EntryKind::NumberEdit);
    }
  }
  // Gender is one binding over two radio buttons, and the loop above looks up just one id for each
  // binding. Here both buttons are checked, with the texts a user has to give.
  const DialogItem* female = FindItem(0, FemaleButton);
  ASSERT_NE(female, nullptr);
  EXPECT_EQ(female->kind, ControlKind::RadioButton);
  EXPECT_STREQ(female->text, "Female");
  EXPECT_STREQ(FindItem(0, MaleButton)->text, "Male");
}

// The bindings, the pages and the messages read one table of controls and one tab text per page.
TEST(EditBindings, ComeFromTheTablesThePagesWalk) {
  ASSERT_EQ(std::size(PageNames), TabCount);
  // Runs on across the pages without starting again: the bindings must be the pages' tables laid
  // end to end, in tab order and, within a page, in the order of its controls.
  std::size_t next = 0;
  for (std::size_t tab = 0; tab < TabCount; ++tab) {
    const PageDefinition& page = *TabPages[tab].page;
    // Compares addresses, not contents. A page with a copy of the table would fail even while the
    // two were equal, because they could drift apart later.
    EXPECT_EQ(page.controls.data(), PageControlTables[tab].data()) << tab;
    EXPECT_EQ(page.controls.size(), PageControlTables[tab].size()) << tab;
    EXPECT_EQ(PageNames[tab], page.tabText) << tab;
    for (const PageControl& control : page.controls) {
      // Stops the test before the lines below read past the last binding.
      ASSERT_LT(next, std::size(EditBindings));
      EXPECT_EQ(EditBindings[next].name, control.name);
      EXPECT_EQ(EditBindings[next].tab, static_cast<int>(tab));
      EXPECT_EQ(EditBindings[next].id, control.id);
      ++next;
    }
  }
  // No binding may be left over that belongs to no page's table.
  EXPECT_EQ(next, std::size(EditBindings));
}

// Compares each binding's choices with what the started page really put into its list, as the
// template alone does not show the entries.
TEST(EditBindings, ListsHoldTheEntriesTheirPagesFill) {
  headless::Install();
  for (std::size_t tab = 0; tab < TabCount; ++tab) {
    StartPages(static_cast<int>(tab));
    HWND page = CurrentPage();
    for (const EditBinding& binding : EditBindings) {
      // GetDlgItem finds only the children of the page it is given, so bindings of the other tabs
      // wait for their own pass.
      if (binding.tab != static_cast<int>(tab) || binding.kind != EntryKind::ChoiceList) continue;
      SCOPED_TRACE(binding.name);
      const HWND list = GetDlgItem(page, binding.id);
      // The sizes come first: a surplus entry in the list would go unnoticed by the loop, and a
      // missing one would make it read past the end.
      ASSERT_EQ(list->items.size(), binding.choices.size());
      for (std::size_t i = 0; i < binding.choices.size(); ++i) {
        // Text and code must agree at the same position, because a parsed entry picks by position
        // while the file receives the code.
        EXPECT_EQ(list->items[i].text, binding.choices[i].name);
        EXPECT_EQ(list->items[i].data, binding.choices[i].code);
      }
    }
  }
  StopPages();
  headless::Install();
}

// A binding is named after the field it stores, but for the thief skills, whose names are those
// of the effective values the Special page takes and converts into the base bytes.
TEST(EditBindings, EveryFieldIsEditedUnderItsNameOrKnownAsNotEdited) {
  // The two counts must add up to one. Zero means a field nobody accounted for; two means a field
  // that is bound twice, or both bound and listed as not edited.
  for (const Field* field : CharacterFields) {
    SCOPED_TRACE(field->name);
    // A binding counts only if its name matches as well. OpenLocks stores into openLocksBase under
    // another name, so that field has to be among those listed as not edited.
    int named = 0;
    for (const EditBinding& binding : EditBindings)
      named += binding.field == field && std::string(binding.name) == field->name;
    int notEdited = 0;
    for (const NotEditedField& entry : NotEditedFields) notEdited += entry.field == field ? 1 : 0;
    EXPECT_EQ(named + notEdited, 1);
  }
  int thiefSkills = 0;
  for (const EditBinding& binding : EditBindings) {
    // Bindings without a field are passed over, as are those named after theirs. What remains must
    // store into the base byte of a thief skill.
    if (binding.field == nullptr || binding.field->name == std::string(binding.name)) continue;
    ++thiefSkills;
    bool isBase = false;
    for (const ThiefSkillInfo& skill : ThiefSkills) isBase |= skill.base == binding.field;
    EXPECT_TRUE(isBase) << binding.name;
  }
  // Without the count the loop would also pass if it found no such binding at all.
  EXPECT_EQ(thiefSkills, 4);
}

// Works on its own copy of the text. The cast to unsigned char is needed because toupper and
// tolower are undefined for a negative char.
std::string InCase(std::string text, int (*change)(int)) {
  for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return text;
}

// A name is found in any case, so no two may differ only in case.
TEST(EditBindings, NamesAreUniqueAndFoundByNameInAnyCase) {
  for (const EditBinding& binding : EditBindings) {
    // The address is compared, so a name has to lead to its own binding and not to an earlier one
    // of the same name.
    EXPECT_EQ(FindEditBinding(binding.name), &binding) << binding.name;
    EXPECT_EQ(FindEditBinding(InCase(binding.name, std::toupper)), &binding) << binding.name;
    EXPECT_EQ(FindEditBinding(InCase(binding.name, std::tolower)), &binding) << binding.name;
  }
  EXPECT_EQ(FindEditBinding("Strength"), FindEditBinding("strength"));
  EXPECT_EQ(FindEditBinding("openLocks"), FindEditBinding("OpenLocks"));
  // The field's name is no NAME to set: the page takes the effective value, under OpenLocks.
  EXPECT_EQ(FindEditBinding("openLocksBase"), nullptr);
  // The lookup wants the whole name. Beginnings are left to NearestNames, which only suggests.
  EXPECT_EQ(FindEditBinding("strengt"), nullptr);
}

// An unknown name is answered with the names it begins, or failing that the ones a letter or two
// away, and only those.
TEST(EditBindings, AnUnknownNameSuggestsTheNearestOnes) {
  struct Row {
    const char* name;
    std::vector<std::string> nearest;
  };
  // The order of the suggestions is compared too. An empty name begins every other one, yet it
  // must suggest nothing, as must a text that is close to none.
  const Row rows[] = {
      // clang-format off
      {"str",          {"strength", "strengthPercent"}},
      {"STR",          {"strength", "strengthPercent"}},
      {"save",         {"saveDeath", "saveWands", "savePolymorph", "saveBreath", "saveSpell"}},
      {"dexterty",     {"dexterity"}},
      {"stelth",       {"Stealth"}},
      {"levle1",       {"level1"}},
      {"raceEnemy",    {"racialEnemy"}},
      {"xyz",          {}},
      {"/output",      {}},
      {"",             {}},
      // clang-format on
  };
  for (const Row& row : rows) EXPECT_EQ(NearestNames(row.name), row.nearest) << row.name;

  Entry entry{};
  std::string refusal;
  // The refusal joins the suggestions with "or". When there are none, as for xyz, it points to the
  // help that lists every name.
  EXPECT_FALSE(ParseAssignment("str=18", entry, refusal));
  EXPECT_EQ(refusal, "str: no such field; did you mean strength or strengthPercent?");
  EXPECT_FALSE(ParseAssignment("xyz=1", entry, refusal));
  EXPECT_EQ(refusal, "xyz: no such field; skaldrun-cli set --help lists every NAME");
}

TEST(ParseAssignment, TakesWhatTheControlTakes) {
  // control is the id of the control to operate, which for gender is the button chosen. index is
  // the entry's place in a list or the state of the check box, and 0 for the rest. A null name
  // marks the row that must be refused.
  struct Row {
    const char* assignment;
    const char* name;
    const char* text;
    int control;
    int index;
  };
  // The text of a number is kept as typed: 0040000 keeps its zeros, and "-0" its sign. Its size is
  // no reason to refuse it here; a cap is applied when the value is stored, as with level1=30,
  // which is stored as 20.
  const Row rows[] = {
      {"strength=30", "strength", "30", IDC_STANDARD_STRENGTH, 0},
      {"maxHitPoints=0040000", "maxHitPoints", "0040000", IDC_SPECIAL_HIT_POINTS, 0},
      {"thac0=-5", "thac0", "-5", IDC_ADVANCED_THAC0, 0},
      {"thac0=12", "thac0", "12", IDC_ADVANCED_THAC0, 0},
      {"thac0=-0", "thac0", "-0", IDC_ADVANCED_THAC0, 0},
      {"OpenLocks=120", "OpenLocks", "120", IDC_SPECIAL_OPEN_LOCKS, 0},
      {"charClass=Cleric/Ranger", "charClass", "Cleric/Ranger", IDC_STANDARD_CLASS, 17},
      {"charClass=Figter/Mage/Cleric", "charClass", "Figter/Mage/Cleric", IDC_STANDARD_CLASS, 16},
      {"charClass=---", "charClass", "---", IDC_STANDARD_CLASS, 18},
      // Case is ignored when exactly one entry matches; the entry's own text is what is picked.
      {"charClass=cleric/ranger", "charClass", "Cleric/Ranger", IDC_STANDARD_CLASS, 17},
      {"race=HALF-ELF", "race", "Half-Elf", IDC_STANDARD_RACE, 2},
      {"gender=male", "gender", "Male", IDC_STANDARD_MALE, 0},
      {"gender=FEMALE", "gender", "Female", IDC_STANDARD_FEMALE, 0},
      {"playerModel=Male/Half-Elf/Fighter", "playerModel", "Male/Half-Elf/Fighter", IDC_SPECIAL_PLAYER_MODEL, 14},
      {"racialEnemy=Carrion Crawler", "racialEnemy", "Carrion Crawler", IDC_STANDARD_RACIAL_ENEMY, 0},
      {"specialist=---", "specialist", "---", IDC_STANDARD_SPECIALIST, 8},
      {"gender=Male", "gender", "Male", IDC_STANDARD_MALE, 0},
      {"gender=Female", "gender", "Female", IDC_STANDARD_FEMALE, 0},
      {"maxQuantities=1", "maxQuantities", "1", IDC_SPECIAL_MAX_QUANTITIES, 1},
      {"maxQuantities=0", "maxQuantities", "0", IDC_SPECIAL_MAX_QUANTITIES, 0},
      {"lore=a=b", nullptr, nullptr, 0, 0},  // the value runs from the first '='
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.assignment);
    Entry entry{};
    std::string refusal;
    const bool taken = ParseAssignment(row.assignment, entry, refusal);
    // The refusal quotes the whole of "a=b", which shows that the second '=' was left in the
    // value.
    if (row.name == nullptr) {
      EXPECT_FALSE(taken);
      EXPECT_EQ(refusal, "lore: the edit takes digits only, not \"a=b\"");
      continue;
    }
    // Ends the test on a refusal, since the next line follows entry.binding, which is null in the
    // empty Entry made above.
    ASSERT_TRUE(taken) << refusal;
    EXPECT_STREQ(entry.binding->name, row.name);
    EXPECT_EQ(entry.text, row.text);
    EXPECT_EQ(entry.control, row.control);
    EXPECT_EQ(entry.index, row.index);
  }
}

TEST(ParseAssignment, RefusesWithOneLineNamingTheFieldAndWhy) {
  struct Row {
    const char* assignment;
    const char* refusal;
  };
  // A name that is found appears in its own spelling, so STRENGTH=-3 is answered with "strength";
  // one that is not found is repeated as typed. For a field no page edits the value does not
  // matter: the signature is refused even when given as "CHR V1.0".
  const Row rows[] = {
      {"strength", "\"strength\": expected NAME=VALUE"},
      {"Strenght=3", "Strenght: no such field; did you mean strength?"},
      {"=3", ": no such field; skaldrun-cli set --help lists every NAME"},
      {"STRENGTH=-3", "strength: the edit takes digits only, not \"-3\""},
      {"strength=-3", "strength: the edit takes digits only, not \"-3\""},
      // An unset shell variable must not zero a stat.
      {"strength=", "strength: empty value; give 0 to store 0"},
      {"thac0=", "thac0: empty value; give 0 to store 0"},
      {"thac0=abc", "thac0: the edit takes a number (a minus sign may lead), not \"abc\""},
      {"thac0=-", "thac0: the edit takes a number (a minus sign may lead), not \"-\""},
      {"thac0=5-", "thac0: the edit takes a number (a minus sign may lead), not \"5-\""},
      {"thac0=+5", "thac0: the edit takes a number (a minus sign may lead), not \"+5\""},
      {"strength=1x", "strength: the edit takes digits only, not \"1x\""},
      {"lore= 5", "lore: the edit takes digits only, not \" 5\""},
      {"charClass=cleric ranger", "charClass: the list has no entry \"cleric ranger\"; it has "},
      {"playerModel=Male/Human/Figter", "playerModel: the list has no entry \"Male/Human/Figter\"; it has "},
      {"race=", "race: the list has no entry \"\"; it has "},
      {"gender=males", "gender: the buttons are \"Male\" and \"Female\", not \"males\""},
      {"gender=1", "gender: the buttons are \"Male\" and \"Female\", not \"1\""},
      {"maxQuantities=yes", "maxQuantities: the check box takes 0 or 1, not \"yes\""},
      {"signature=CHR V1.0",
       "signature: no page of the editor edits this field: it is checked when the file is loaded and never written"},
      {"currentHitPoints=5",
       "currentHitPoints: no page of the editor edits this field: the Special page stores maxHitPoints here as well; set maxHitPoints"},
      {"openLocksBase=5",
       "openLocksBase: no page of the editor edits this field: the Special page takes the effective value; set OpenLocks"},
      {"pickPocketsBase=5",
       "pickPocketsBase: no page of the editor edits this field: the Special page takes the effective value; set PickPockets"},
      {"itemCount=5", "itemCount: no page of the editor edits this field: it counts the item records"},
      {"bodyLength=5", "bodyLength: no page of the editor edits this field: it tells where the item table ends"},
  };
  for (const Row& row : rows) {
    Entry entry{};
    std::string refusal;
    EXPECT_FALSE(ParseAssignment(row.assignment, entry, refusal)) << row.assignment;
    // The rows for lists stop at "it has ", and the rest is built from the binding, so a change to
    // a list needs no change here.
    std::string expected = row.refusal;
    // A refused list value is followed by every entry the list takes, in its order.
    if (expected.ends_with("it has ")) {
      // The part before the '=': for "race=" the position found is 4, and the first 4 characters
      // are the name.
      const std::string name(row.assignment, std::string_view(row.assignment).find('='));
      // Each entry is quoted, with a comma and a space between two of them, which is the form the
      // refusal must have.
      std::string entries;
      for (const ChoiceEntry& choice : FindEditBinding(name)->choices)
        entries += (entries.empty() ? "\"" : ", \"") + std::string(choice.name) + "\"";
      expected += entries;
    }
    // The whole line is compared, so a list that is cut short or in another order fails.
    EXPECT_EQ(refusal, expected) << row.assignment;
  }
}

// Whatever the order given, each page's values go in in the order of its controls.
TEST(InTabOrder, GroupsByPageInTheOrderOfTheControls) {
  std::vector<Entry> entries;
  // Given out of order on purpose: lore comes first here but must come out fifth, and charClass,
  // given last, must come out first.
  for (const char* assignment : {"lore=1", "Stealth=2", "strength=3", "level1=4", "OpenLocks=5", "charClass=Mage"}) {
    Entry entry{};
    std::string refusal;
    // InTabOrder needs a binding in each entry, so an assignment that is refused ends the test
    // here.
    ASSERT_TRUE(ParseAssignment(assignment, entry, refusal)) << refusal;
    entries.push_back(entry);
  }
  std::vector<std::string> order;
  // Name and value are joined before comparing, so a value that came loose from its binding while
  // sorting would show.
  for (const Entry& entry : InTabOrder(entries)) order.push_back(std::string(entry.binding->name) + "=" + entry.text);
  EXPECT_EQ(order, (std::vector<std::string>{"charClass=Mage", "strength=3", "OpenLocks=5", "Stealth=2", "lore=1",
                                             "level1=4"}));
}

// The manual's words for each NAME come from its control's row: a number's cap, a list's every
// entry, the signed byte's range.
TEST(EditBindings, WhatEachNameTakesComesFromItsRow) {
  for (const EditBinding& binding : EditBindings) {
    // The text is checked by kind and mostly by search, so the wording around these parts may
    // change. The cap and the entries are read from the binding, which keeps the manual in step
    // with the tables.
    const std::string text = WhatItTakes(binding);
    switch (binding.kind) {
      case EntryKind::NumberEdit:
        EXPECT_NE(text.find("0 to " + std::to_string(binding.cap) + " (the editor's cap)"), std::string::npos) << text;
        break;
      case EntryKind::SignedEdit: EXPECT_NE(text.find("1 signed byte (-128 to 127)"), std::string::npos) << text; break;
      case EntryKind::ChoiceList:
        // Each entry is looked for with its quotes, so a name that is only part of a longer one,
        // as Mage is of Figter/Mage/Cleric, does not count as found.
        for (const ChoiceEntry& choice : binding.choices)
          EXPECT_NE(text.find("\"" + std::string(choice.name) + "\""), std::string::npos)
              << binding.name << ": " << choice.name;
        break;
      case EntryKind::GenderRadio: EXPECT_EQ(text, "Male or Female"); break;
      // rfind from position 0 can match only at the very start, so the text must begin with "0 or
      // 1" and may go on after it.
      case EntryKind::CheckBox: EXPECT_EQ(text.rfind("0 or 1", 0), 0u) << text; break;
    }
  }
  // These two fields matter only under a condition, a ranger's class and a strength of 18, and
  // their texts must say so.
  EXPECT_NE(WhatItTakes(*FindEditBinding("racialEnemy")).find("ranger's"), std::string::npos);
  EXPECT_NE(WhatItTakes(*FindEditBinding("strengthPercent")).find("strength of 18"), std::string::npos);
}

}  // namespace
