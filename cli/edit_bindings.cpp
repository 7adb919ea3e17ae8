// Checking NAME=VALUE texts against the controls of the pages.
#include "cli/edit_bindings.h"

#include <algorithm>

namespace {

// Puts quotes round text as it stands; a quote inside it is not escaped, so the result is for
// messages and not for parsing.
std::string InQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// True for empty text as well, since all_of finds nothing to object to; IsNumber adds the test for
// emptiness.
bool AllDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Sets no limit on length or size, so a number above a control's cap passes here.
bool IsNumber(std::string_view text) { return !text.empty() && AllDigits(text); }

// Drops at most one leading minus: "-5" leaves "5" and passes, while "-" leaves nothing and "--5"
// leaves "-5", so both fail.
bool IsSignedNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return IsNumber(text);
}

// Changes only A to Z and leaves other bytes alone, so matching does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first, so a mere prefix does not match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, {}, Lower, Lower);
}

// The entry with that exact text (a list holds a text once); failing that the one entry that
// matches when case is ignored. -1 for none, or when case-blind matching finds several.
int FindChoice(std::span<const ChoiceEntry> choices, std::string_view text) {
  // The exact pass runs first so that an entry differing from another only in case can still be
  // picked by its own spelling.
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

// Returns a pointer into NotEditedFields, so the loop must go by reference; ParseAssignment asks
// here only after FindEditBinding found nothing.
const NotEditedField* FindNotEdited(std::string_view name) {
  for (const NotEditedField& entry : NotEditedFields)
    if (SameIgnoringCase(name, entry.field->name)) return &entry;
  return nullptr;
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), Lower);
  return lowered;
}

// The edits (insert, delete, replace) that turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: before each pass, row[j] is the distance from the
  // letters of a handled so far to the first j letters of b. For "ab" and "b" the row goes from 0
  // 1 to 1 1 to 2 1, and the answer is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs the previous row's value as
      // its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Gives "A", "A or B" or "A, B or C"; testing for the first name before the last keeps a single
// name free of " or ".
std::string AlternativesOf(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

std::string EntriesOf(std::span<const ChoiceEntry> choices) {
  std::string text;
  for (const ChoiceEntry& choice : choices) text += (text.empty() ? "" : ", ") + InQuotes(choice.name);
  return text;
}

}  // namespace

// Returns a pointer into EditBindings itself, which InTabOrder relies on to work out an entry's
// position.
const EditBinding* FindEditBinding(std::string_view name) {
  for (const EditBinding& binding : EditBindings)
    if (SameIgnoringCase(name, binding.name)) return &binding;
  return nullptr;
}

// Collects two lists in one pass over EditBindings, names that start with the word and names close
// to it by EditDistance, each in table order.
std::vector<std::string> NearestNames(std::string_view name) {
  const std::string wanted = Lowered(name);
  std::vector<std::string> begun;
  std::vector<std::string> near;
  std::size_t nearest = 3;  // more letters away than this is another word
  for (const EditBinding& binding : EditBindings) {
    const std::string candidate = Lowered(binding.name);
    // Every name starts with an empty word, so without the first test an empty NAME would suggest
    // the whole table.
    if (!wanted.empty() && candidate.starts_with(wanted)) begun.push_back(binding.name);
    const std::size_t distance = EditDistance(wanted, candidate);
    // The second test scales the allowance to the candidate's length: one edit for names of up to
    // five letters, two from six letters, three from nine.
    if (distance > nearest || distance * 3 > std::max<std::size_t>(candidate.size(), 3)) continue;
    // A closer name discards those found so far, while names at the same distance are kept
    // together.
    if (distance < nearest) near.clear();
    nearest = distance;
    near.push_back(binding.name);
  }
  return begun.empty() ? near : begun;
}

// Fields are compared by address, so field must be the very object the tables point to and not a
// copy. The rows of UnaskedChanges with a null alsoStores match nothing here.
const EditBinding* StoringBinding(const Field& field) {
  for (const EditBinding& binding : EditBindings) {
    if (binding.field == &field) return &binding;
    for (const UnaskedChange& change : UnaskedChanges)
      if (change.store == binding.store && change.alsoStores == &field) return &binding;
  }
  return nullptr;
}

std::string WhyChangedUnasked(const Field& field, std::int64_t before, std::int64_t after) {
  const EditBinding* binding = StoringBinding(field);
  if (binding == nullptr) return "the page stores it so when it commits";
  // The cap explains the change only for the control's own field under the plain rule, and only if
  // the value fell exactly to the cap. Other rules get their reason from UnaskedChanges below.
  if (binding->field == &field && binding->kind == EntryKind::NumberEdit && binding->store == StoreRule::Plain &&
      before > after && after == static_cast<std::int64_t>(binding->cap))
    return "the page shows and stores at most " + std::to_string(binding->cap) + ", the editor's cap";
  for (const UnaskedChange& change : UnaskedChanges)
    if (change.store == binding->store) return change.why;
  return "the page stores it so when it commits";
}

std::string WhyStoredOtherwise(const EditBinding& binding, std::int64_t typed, std::int64_t stored,
                               std::int64_t strength) {
  // This comes before the cap test, since without a strength of 18 the percentage is stored as 0
  // whatever was typed.
  if (binding.store == StoreRule::IfExceptionalStrength && strength != ExceptionalStrength)
    for (const UnaskedChange& change : UnaskedChanges)
      if (change.store == binding.store) return change.why;
  if (binding.kind == EntryKind::SignedEdit && binding.field != nullptr) {
    // The width gives the range in the message: one byte is 8 bits, so -128 to 127, and two bytes
    // give -32768 to 32767. The shift is done in 64 bits so that a four-byte field does not
    // overflow it.
    const std::uint32_t bits = 8 * FieldWidth(binding.field->type);
    return "the field is " + std::to_string(bits / 8) + " signed byte" + (bits == 8 ? "" : "s") + " (" +
           std::to_string(-(std::int64_t{1} << (bits - 1))) + " to " +
           std::to_string((std::int64_t{1} << (bits - 1)) - 1) + "), so the value wraps around";
  }
  if (typed > stored && stored == static_cast<std::int64_t>(binding.cap)) return "the editor's cap";
  return "by the editor's rules";
}

namespace {

// Checks value against what the control of entry's binding takes from a person; fills in the
// entry's control, index and text, or sets refusal (after the field's name) and returns false.
bool TakesValue(std::string_view value, Entry& entry, std::string& refusal) {
  // The caller must have set entry.binding, and entry.text too, because the edits and the check
  // box leave the text as typed.
  const EditBinding& binding = *entry.binding;
  const std::string field = binding.name;
  switch (binding.kind) {
    case EntryKind::NumberEdit:
      // A number above the cap is not refused here; WhatItTakes describes what is stored then.
      if (IsNumber(value)) return true;
      refusal = field + ": the edit takes digits only, not " + InQuotes(value);
      return false;
    case EntryKind::SignedEdit:
      // The window's edit takes any text and stores what is no number as 0; a script means a number.
      if (IsSignedNumber(value)) return true;
      refusal = field + ": the edit takes a number (a minus sign may lead), not " + InQuotes(value);
      return false;
    case EntryKind::ChoiceList:
      entry.index = FindChoice(binding.choices, value);
      if (entry.index >= 0) {
        // Takes the list's own spelling, which may differ in case from what was typed.
        entry.text = binding.choices[static_cast<std::size_t>(entry.index)].name;
        return true;
      }
      refusal = field + ": the list has no entry " + InQuotes(value) + "; it has " + EntriesOf(binding.choices);
      return false;
    case EntryKind::GenderRadio:
      if (SameIgnoringCase(value, "Male") || SameIgnoringCase(value, "Female")) {
        const bool male = SameIgnoringCase(value, "Male");
        // Replaces the binding's own control, because each gender has a button of its own.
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

}  // namespace

bool ParseAssignment(std::string_view assignment, Entry& entry, std::string& refusal) {
  // Splits at the first equals sign, so VALUE may itself contain one; "=5" gives an empty NAME,
  // which is looked up like any other.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    refusal = InQuotes(assignment) + ": expected NAME=VALUE";
    return false;
  }
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);

  const EditBinding* binding = FindEditBinding(name);
  if (binding == nullptr) {
    if (const NotEditedField* notEdited = FindNotEdited(name))
      refusal = std::string(name) + ": no page of the editor edits this field: " + notEdited->why;
    else if (const std::vector<std::string> nearest = NearestNames(name); !nearest.empty())
      refusal = std::string(name) + ": no such field; did you mean " + AlternativesOf(nearest) + "?";
    else
      refusal = std::string(name) + ": no such field; skaldrun-cli set --help lists every NAME";
    return false;
  }
  // An unset shell variable gives an empty value; stored, it would zero the field unasked.
  if (value.empty() && (binding->kind == EntryKind::NumberEdit || binding->kind == EntryKind::SignedEdit)) {
    refusal = std::string(name) + ": empty value; give 0 to store 0";
    return false;
  }
  // Until here a refusal leaves entry untouched; from here on TakesValue may refuse with entry
  // partly filled, so callers should use it only on true. The text is copied, so entry does not
  // depend on assignment staying alive.
  entry = {binding, std::string(value), binding->id, 0};
  return TakesValue(value, entry, refusal);
}

std::vector<Entry> InTabOrder(std::vector<Entry> entries) {
  // EditBindings lies in tab order and within a page in its controls' order.
  std::ranges::stable_sort(entries, {}, [](const Entry& entry) { return entry.binding - EditBindings.data(); });
  return entries;
}

// Builds the text from the binding's kind, store rule, cap and field width, so it follows changes
// to the control tables.
std::string WhatItTakes(const EditBinding& binding) {
  const std::string cap = std::to_string(binding.cap);
  switch (binding.kind) {
    case EntryKind::NumberEdit:
      switch (binding.store) {
        case StoreRule::IfExceptionalStrength:
          return "0 to " + cap + " (the editor's cap), kept only beside a strength of 18; stored as 0 otherwise";
        case StoreRule::EffectiveSkill:
          return "the effective skill, 0 to " + cap +
                 " (the editor's cap); the base stored follows from the race and "
                 "dexterity";
        case StoreRule::BothHitPoints:
          return "0 to " + cap + " (the editor's cap), stored into currentHitPoints as well";
        default: return "0 to " + cap + " (the editor's cap); more is stored as " + cap;
      }
    case EntryKind::SignedEdit: {
      const std::uint32_t bits = 8 * FieldWidth(binding.field->type);
      return "a whole number, a minus sign may lead; stored in " + std::to_string(bits / 8) + " signed byte" +
             (bits == 8 ? "" : "s") + " (" + std::to_string(-(std::int64_t{1} << (bits - 1))) + " to " +
             std::to_string((std::int64_t{1} << (bits - 1)) - 1) + "), so other values wrap around";
    }
    case EntryKind::ChoiceList: {
      std::string text = "one of the list's entries";
      if (binding.store == StoreRule::IfRangerChosen) text += ", enabled only while the class is a ranger's";
      if (binding.store == StoreRule::IfMageChosen) text += ", enabled only while the class is a mage's";
      return text + ": " + EntriesOf(binding.choices);
    }
    case EntryKind::GenderRadio: return "Male or Female";
    case EntryKind::CheckBox: return "0 or 1; 1 raises the item quantities to the largest their width holds at save";
  }
  return "";
}
