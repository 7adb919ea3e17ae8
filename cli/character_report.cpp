// Describing a character as the editor shows it, as text and as JSON, and comparing two.
#include "cli/character_report.h"

#include "pages/thief_skills.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// The keys of show's "shown" object, in the order they are listed.
constexpr const char* ShownKeys[] = {"race", "charClass", "alignment", "racialEnemy", "specialist", "playerModel",
                                     "gender"};
static_assert(std::size(ShownKeys) == 7);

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

std::string WithShown(const std::optional<std::int64_t>& value, const ShownValue* shown) {
  if (!value || shown == nullptr) return ValueText(value);
  return ValueText(value) + " (" + shown->text + ")";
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080..U+009F, the C1 controls, arrive as C2 80..C2 9F in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      const unsigned char shown = c1 ? static_cast<unsigned char>(text[++i]) : byte;
      escaped += "\\x";
      escaped += digits[shown >> 4];
      escaped += digits[shown & 0xF];
    } else {
      escaped += static_cast<char>(byte);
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
      line.shown = "(effective; base " + ValueText(stored) + ")";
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
  out["file"] = report.file;
  const std::optional<std::string> name = CharacterName(report.image);
  out["name"] = name ? Json(*name) : Json(nullptr);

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
    lines.push_back({"name",
                     "\"" + EscapedForTerminal(nameA.value_or("-")) + "\" -> \"" + EscapedForTerminal(nameB.value_or("-")) + "\"",
                     ""});
  for (const Field* field : CharacterFields) {
    const std::optional<std::int64_t> valueA = StoredValue(a.image, *field);
    const std::optional<std::int64_t> valueB = StoredValue(b.image, *field);
    if (valueA == valueB) continue;
    if (field == &fields::signature) continue;  // both loaded, so both hold the signature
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
