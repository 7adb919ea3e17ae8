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

// The first entry with that exact text; a list may hold one text only once, so it is the one.
int FindChoice(std::span<const ChoiceEntry> choices, std::string_view text) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (text == choices[i].name) return static_cast<int>(i);
  return -1;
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
  switch (binding->kind) {
    case EntryKind::NumberEdit:
      if (AllDigits(value)) return true;
      refusal = field + ": the edit takes digits only, not " + InQuotes(value);
      return false;
    case EntryKind::SignedEdit:
      return true;
    case EntryKind::ChoiceList:
      entry.index = FindChoice(binding->choices, value);
      if (entry.index >= 0) return true;
      refusal = field + ": the list has no entry " + InQuotes(value);
      return false;
    case EntryKind::GenderRadio:
      if (value == "Male" || value == "Female") {
        entry.control = value == "Male" ? MaleButton : FemaleButton;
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
