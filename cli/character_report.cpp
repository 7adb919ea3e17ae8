// Describing a character as the editor shows it, as text and as JSON, and comparing two.
#include "cli/character_report.h"

#include "pages/thief_skills.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace {

// The keys of show's "shown" object, in the order they are listed.
constexpr const char* ShownKeys[] = {"race",       "charClass",   "alignment", "racialEnemy",
                                     "specialist", "playerModel", "gender"};

const ShownValue* FindShown(const CharacterReport& report, std::string_view name) {
  for (const ShownValue& shown : report.shown)
    if (name == shown.binding->name) return &shown;
  return nullptr;
}

// The shown value of the list or radio pair that stores into field, or nullptr.
const ShownValue* ShownChoiceOf(const CharacterReport& report, const Field& field) {
  for (const ShownValue& shown : report.shown)
    if (shown.binding->field == &field &&
        (shown.binding->kind == EntryKind::ChoiceList || shown.binding->kind == EntryKind::GenderRadio))
      return &shown;
  return nullptr;
}

bool IsThiefSkillBase(const Field* field) {
  return std::ranges::any_of(ThiefSkills, [field](const ThiefSkillInfo& skill) { return skill.base == field; });
}

bool IsThiefSkill(const ShownValue& shown) { return IsThiefSkillBase(shown.binding->field); }

std::optional<std::int64_t> StoredValue(const CharacterImage& image, const Field& field) {
  if (!FieldInImage(image, field)) return std::nullopt;
  return FieldValue(image, field);
}

std::string ValueText(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "-"; }

std::int64_t ShownNumber(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

struct TextLine {
  std::string name;
  std::string value;
  std::string shown;
};

std::string Aligned(const std::vector<TextLine>& lines) {
  std::size_t nameWidth = 0;
  std::size_t valueWidth = 0;
  for (const TextLine& line : lines) {
    nameWidth = std::max(nameWidth, line.name.size());
    if (!line.shown.empty()) valueWidth = std::max(valueWidth, line.value.size());
  }
  std::string text;
  for (const TextLine& line : lines) {
    std::string row = Padded(line.name, nameWidth + 2) + Padded(line.value, valueWidth + 2) + line.shown;
    row.erase(row.find_last_not_of(' ') + 1);
    text += row + "\n";
  }
  return text;
}

bool InNamedRange(std::uint32_t offset) {
  if (offset >= NameOffset && offset < NameOffset + NameSize) return true;
  return std::ranges::any_of(CharacterFields, [offset](const Field* field) {
    return offset >= field->offset && offset < field->offset + FieldWidth(field->type);
  });
}

// A thief skill's base as a player reads it: the race and Dexterity adjustments may exceed the
// effective skill, and the byte then holds the difference modulo 256.
std::string BaseText(std::int64_t base) {
  return base > 127 ? std::to_string(base - 256) + ", stored " + std::to_string(base) : std::to_string(base);
}

// The shown value of the edit that stores into field, or nullptr.
const ShownValue* ShownEditOf(const CharacterReport& report, const Field& field) {
  for (const ShownValue& shown : report.shown)
    if (shown.binding->field == &field) return &shown;
  return nullptr;
}

std::string ThiefSkillText(const std::optional<std::int64_t>& base, const ShownValue* shown) {
  if (!base || shown == nullptr) return ValueText(base);
  return "base " + BaseText(*base) + " (" + shown->binding->name + " " + shown->text + ")";
}

std::string WithShown(const std::optional<std::int64_t>& value, const ShownValue* shown) {
  if (!value || shown == nullptr) return ValueText(value);
  return ValueText(value) + " (" + shown->text + ")";
}

// Returns the length of the well-formed UTF-8 sequence that text starts with, with its code point
// in character; 0 when text starts with none (a stray, overlong, surrogate or too large one).
std::size_t WellFormedLength(std::string_view text, char32_t& character) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range the second byte must lie in
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i > 1 && (byte(i) < 0x80 || byte(i) > 0xBF)) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  character = value;
  return length;
}

// The characters a terminal acts on instead of showing: the C0 and C1 controls and DEL, which can
// move the cursor, split a line or start an escape sequence, and the bidirectional controls, which
// can make a name read as another.
// first    last
constexpr char32_t HiddenControls[][2] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069},
};

bool IsHiddenControl(char32_t character) {
  return std::ranges::any_of(HiddenControls,
                             [character](const auto& range) { return character >= range[0] && character <= range[1]; });
}

// Whether the escaped form of text starts with a backslash or an x, which a backslash before it
// would run into.
bool WrittenWithABackslash(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == 'x' || text.front() == '\\') return true;
  char32_t character = 0;
  return WellFormedLength(text, character) == 0 || IsHiddenControl(character);
}

}  // namespace

std::optional<std::string> CharacterName(const CharacterImage& image) {
  if (!InImage(image, NameOffset, NameSize)) return std::nullopt;
  const auto* first = reinterpret_cast<const char*>(image.bytes.data() + NameOffset);
  const auto* end = std::find(first, first + NameSize, '\0');
  std::string name;
  for (const char* at = first; at != end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x80) {
      name += static_cast<char>(byte);
    } else {
      name += static_cast<char>(0xC0 | (byte >> 6));
      name += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return name;
}

std::string EscapedForTerminal(std::string_view text) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t character = 0;
    const std::size_t length = WellFormedLength(text.substr(at), character);
    if (length != 0 && !IsHiddenControl(character)) {
      // A backslash is doubled only where it would otherwise read as the start of an escape, so
      // a Windows path keeps its look.
      if (character == '\\' && WrittenWithABackslash(text.substr(at + 1))) escaped += '\\';
      escaped.append(text.substr(at, length));
      at += length;
      continue;
    }
    for (const std::size_t end = at + std::max<std::size_t>(length, 1); at < end; ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      escaped += "\\x";
      escaped += digits[byte >> 4];
      escaped += digits[byte & 0xF];
    }
  }
  return escaped;
}

CharacterReport DescribeCharacter(std::string file, CharacterImage onDisk) {
  std::vector<ShownValue> shown = ShowOnPages(onDisk);
  return {std::move(file), std::move(onDisk), std::move(shown)};
}

std::string ShowText(const CharacterReport& report) {
  const std::optional<std::string> name = CharacterName(report.image);
  std::vector<TextLine> lines = {
      {"file", EscapedForTerminal(report.file), ""},
      {"name", name ? EscapedForTerminal(*name) : "-", name ? "" : "(beyond the end of the file)"},
  };
  for (const ShownValue& shown : report.shown) {
    const Field* field = shown.binding->field;
    if (field == nullptr) continue;  // the check box stands for no byte of the file
    const std::optional<std::int64_t> stored = StoredValue(report.image, *field);
    TextLine line{shown.binding->name, ValueText(stored), ""};
    if (!stored) {
      line.shown = "(beyond the end of the file)";
    } else if (IsThiefSkill(shown)) {
      line.value = shown.text;
      line.shown = "(effective; base " + BaseText(*stored) + ")";
    } else if (shown.binding->kind == EntryKind::ChoiceList || shown.binding->kind == EntryKind::GenderRadio) {
      line.shown = shown.text;
      if (!shown.enabled) line.shown += "  (the list is disabled for this class)";
    }
    lines.push_back(std::move(line));
  }
  return Aligned(lines);
}

std::string ShowJson(const CharacterReport& report) {
  using Json = nlohmann::ordered_json;
  Json out;
  // Escaped as on the terminal, so that every name survives a file name's stray bytes unchanged
  // and a value printed by jq -r is as safe as the text output.
  out["file"] = EscapedForTerminal(report.file);
  const std::optional<std::string> name = CharacterName(report.image);
  out["name"] = name ? Json(EscapedForTerminal(*name)) : Json(nullptr);

  Json fieldValues = Json::object();
  for (const Field* field : CharacterFields) {
    if (field == &fields::signature) continue;
    const std::optional<std::int64_t> stored = StoredValue(report.image, *field);
    fieldValues[field->name] = stored ? Json(*stored) : Json(nullptr);
  }
  out["fields"] = fieldValues;

  Json effective = Json::object();
  for (const ShownValue& shown : report.shown)
    if (IsThiefSkill(shown))
      effective[shown.binding->name] =
          FieldInImage(report.image, *shown.binding->field) ? Json(ShownNumber(shown.text)) : Json(nullptr);
  out["effective"] = effective;

  Json shownTexts = Json::object();
  for (const char* key : ShownKeys) {
    const ShownValue* shown = FindShown(report, key);
    const bool present = shown != nullptr && FieldInImage(report.image, *shown->binding->field);
    shownTexts[key] = present ? Json(shown->text) : Json(nullptr);
  }
  out["shown"] = shownTexts;
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

DiffOutcome DiffCharacters(const CharacterReport& a, const CharacterReport& b) {
  if (a.image.bytes == b.image.bytes) return {true, ""};

  std::vector<TextLine> lines;
  const std::optional<std::string> nameA = CharacterName(a.image);
  const std::optional<std::string> nameB = CharacterName(b.image);
  if (nameA != nameB)
    lines.push_back(
        {"name",
         "\"" + EscapedForTerminal(nameA.value_or("-")) + "\" -> \"" + EscapedForTerminal(nameB.value_or("-")) + "\"",
         ""});
  for (const Field* field : CharacterFields) {
    const std::optional<std::int64_t> valueA = StoredValue(a.image, *field);
    const std::optional<std::int64_t> valueB = StoredValue(b.image, *field);
    if (valueA == valueB) continue;
    if (field == &fields::signature) continue;  // both loaded, so both hold the signature
    if (IsThiefSkillBase(field)) {
      lines.push_back(
          {field->name,
           ThiefSkillText(valueA, ShownEditOf(a, *field)) + " -> " + ThiefSkillText(valueB, ShownEditOf(b, *field)),
           ""});
      continue;
    }
    lines.push_back({field->name,
                     WithShown(valueA, ShownChoiceOf(a, *field)) + " -> " + WithShown(valueB, ShownChoiceOf(b, *field)),
                     ""});
  }

  const std::uint32_t common = std::min(ImageLength(a.image), ImageLength(b.image));
  std::uint32_t otherBytes = 0;
  for (std::uint32_t offset = 0; offset < common; ++offset)
    if (a.image.bytes[offset] != b.image.bytes[offset] && !InNamedRange(offset)) ++otherBytes;

  std::string text = Aligned(lines);
  text += std::to_string(otherBytes) + (otherBytes == 1 ? " other byte differs" : " other bytes differ") + "\n";
  if (ImageLength(a.image) != ImageLength(b.image))
    text += "the lengths differ: " + std::to_string(ImageLength(a.image)) + " and " +
            std::to_string(ImageLength(b.image)) + " bytes\n";
  return {false, text};
}
