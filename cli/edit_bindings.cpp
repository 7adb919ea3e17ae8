// Checking NAME=VALUE texts against the controls of the pages.
#include "cli/edit_bindings.h"

#include <algorithm>

namespace {

std::string InQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool AllDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

const NotEditedField* FindNotEdited(std::string_view name) {
  for (const NotEditedField& entry : NotEditedFields)
    if (name == entry.field->name) return &entry;
  return nullptr;
}

bool IsNumber(std::string_view text) { return !text.empty() && AllDigits(text); }

bool IsSignedNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return IsNumber(text);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, {}, Lower, Lower);
}

// The entry with that exact text (a list holds a text once); failing that the one entry that
// matches when case is ignored. -1 for none, or when case-blind matching finds several.
int FindChoice(std::span<const ChoiceEntry> choices, std::string_view text) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (text == choices[i].name) return static_cast<int>(i);
  int found = -1;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (!SameIgnoringCase(text, choices[i].name)) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

std::string EntriesOf(std::span<const ChoiceEntry> choices) {
  std::string text;
  for (const ChoiceEntry& choice : choices) text += (text.empty() ? "" : ", ") + InQuotes(choice.name);
  return text;
}

}  // namespace

const EditBinding* FindEditBinding(std::string_view name) {
  for (const EditBinding& binding : EditBindings)
    if (name == binding.name) return &binding;
  return nullptr;
}

bool ParseAssignment(std::string_view assignment, Entry& entry, std::string& refusal) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    refusal = InQuotes(assignment) + ": expected NAME=VALUE";
    return false;
  }
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const std::string field(name);

  const EditBinding* binding = FindEditBinding(name);
  if (binding == nullptr) {
    if (const NotEditedField* notEdited = FindNotEdited(name))
      refusal = field + ": no page of the editor edits this field: " + notEdited->why;
    else
      refusal = field + ": no such field";
    return false;
  }

  entry = {binding, std::string(value), binding->control, 0};
  // An unset shell variable gives an empty value; stored, it would zero the field unasked.
  if (value.empty() && (binding->kind == EntryKind::NumberEdit || binding->kind == EntryKind::SignedEdit)) {
    refusal = field + ": empty value; give 0 to store 0";
    return false;
  }
  switch (binding->kind) {
    case EntryKind::NumberEdit:
      if (IsNumber(value)) return true;
      refusal = field + ": the edit takes digits only, not " + InQuotes(value);
      return false;
    case EntryKind::SignedEdit:
      // The window's edit takes any text and stores what is no number as 0; a script means a number.
      if (IsSignedNumber(value)) return true;
      refusal = field + ": the edit takes a number (a minus sign may lead), not " + InQuotes(value);
      return false;
    case EntryKind::ChoiceList:
      entry.index = FindChoice(binding->choices, value);
      if (entry.index >= 0) {
        entry.text = binding->choices[static_cast<std::size_t>(entry.index)].name;
        return true;
      }
      refusal = field + ": the list has no entry " + InQuotes(value) + "; it has " + EntriesOf(binding->choices);
      return false;
    case EntryKind::GenderRadio:
      if (SameIgnoringCase(value, "Male") || SameIgnoringCase(value, "Female")) {
        const bool male = SameIgnoringCase(value, "Male");
        entry.control = male ? MaleButton : FemaleButton;
        entry.text = male ? "Male" : "Female";
        return true;
      }
      refusal = field + ": the buttons are \"Male\" and \"Female\", not " + InQuotes(value);
      return false;
    case EntryKind::CheckBox:
      if (value == "0" || value == "1") {
        entry.index = value == "1" ? 1 : 0;
        return true;
      }
      refusal = field + ": the check box takes 0 or 1, not " + InQuotes(value);
      return false;
  }
  return false;
}

std::vector<Entry> InTabOrder(std::vector<Entry> entries) {
  std::ranges::stable_sort(entries, {}, [](const Entry& entry) { return entry.binding->tab; });
  return entries;
}
