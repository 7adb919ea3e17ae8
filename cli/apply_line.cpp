// Reading apply's lines through the JSON library's event parser, which keeps its own stack of
// open brackets on the heap: the handler below refuses a line past DeepestApplyLine levels at
// the bracket that goes too deep, and keeps only the values apply uses.
#include "cli/apply_line.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <set>
#include <system_error>

namespace {

// Drives a streaming JSON parse in which each event goes to one handler object that either files a
// value into the caller's ApplyLine or stops the parse by returning false with a reason. Opening
// and closing brackets maintain a small stack, and its top together with the last key decides
// where a value belongs. The required shape is checked once the parse has ended, since keys may
// come in any order. Turning a kept value into an integer is a separate, later step that works on
// the value's text.
constexpr const char* NotALine = "not a line of show --json (an object with file and fields)";
constexpr std::size_t ExcerptLength = 24;

// The first bytes of text, cut where a UTF-8 character begins, then "..." when more followed.
std::string Excerpt(std::string_view text) {
  if (text.size() <= ExcerptLength) return std::string(text);
  // text[cut] exists because text is longer than the limit. If a two-byte character fills bytes 23
  // and 24, text[24] is a continuation byte, so the cut moves back to 23 and the character is
  // dropped whole.
  std::size_t cut = ExcerptLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string Quoted(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

// Fields and Effective are given only to objects directly under the root; arrays and all other
// nested objects are Other, even when their key is "fields".
enum class Section { Root, Fields, Effective, Other };

class LineReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit LineReader(ApplyLine& line) : line_(line) {}

  std::string refusal;
  bool rootIsObject = false;
  bool fileIsString = false;
  bool fieldsIsObject = false;

  bool null() override { return Scalar({LineValue::Kind::Null, "null"}); }
  bool boolean(bool value) override { return Scalar({LineValue::Kind::Boolean, value ? "true" : "false"}); }
  bool number_integer(number_integer_t value) override {
    return Scalar({LineValue::Kind::Number, std::to_string(value)});
  }
  bool number_unsigned(number_unsigned_t value) override {
    return Scalar({LineValue::Kind::Number, std::to_string(value)});
  }
  // The source text is kept rather than the double, so that WholeNumber can tell 10.0 from 10.5
  // and judge digits too long for 64 bits without rounding.
  bool number_float(number_float_t, const string_t& text) override { return Scalar({LineValue::Kind::Number, text}); }
  bool string(string_t& value) override {
    // Only the root's own "file" is taken, and in full; other strings are cut to an excerpt.
    if (open_.size() == 1 && open_.back().section == Section::Root && key_ == "file") {
      line_.file = std::move(value);
      fileIsString = true;
      return true;
    }
    return Scalar({LineValue::Kind::String, Quoted(value)});
  }
  bool binary(binary_t&) override { return Scalar({LineValue::Kind::String, "\"...\""}); }

  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& name) override {
    // The set takes a copy here, so name can still be moved into key_ below. Each open object has
    // its own set, so the same key may recur in different objects.
    if (!open_.back().keys.insert(name).second) {
      refusal = "the key " + Quoted(name) + " is given twice";
      if (open_.back().section == Section::Fields) refusal += " in fields";
      if (open_.back().section == Section::Effective) refusal += " in effective";
      if (open_.back().section == Section::Other) refusal += " in one object";
      return false;
    }
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override {
    constexpr int NumberOverflow = 406;  // the library's id for a number no double holds
    // A reason already given by the handler is more exact than the parser's, so it stays.
    if (!refusal.empty()) return false;
    if (error.id == NumberOverflow)
      refusal = "the number " + Excerpt(token) + " is beyond what any field holds";
    else
      refusal = "not JSON (it stops making sense at byte " + std::to_string(position) + ")";
    return false;
  }

 private:
  struct OpenBracket {
    Section section;
    bool object;
    std::set<std::string> keys;  // an object's, to refuse one given twice
  };

  bool InSectionObject(Section section) const {
    // Two open brackets means a direct member: in {"fields":{"a":{"b":1}}} b arrives with three
    // open and is not kept.
    return open_.size() == 2 && open_.back().section == section && open_.back().object;
  }

  bool Scalar(LineValue value) {
    if (open_.empty()) {
      refusal = NotALine;
      return false;
    }
    Keep(std::move(value));
    return true;
  }

  // A value of the root object or of fields or effective, kept where apply looks for it.
  void Keep(LineValue value) {
    if (open_.size() == 1 && open_.back().section == Section::Root) {
      if (key_ == "effective") line_.effectiveShape = std::move(value);
      return;
    }
    if (InSectionObject(Section::Fields))
      line_.fields.emplace_back(key_, std::move(value));
    else if (InSectionObject(Section::Effective))
      line_.effective.emplace_back(key_, std::move(value));
  }

  bool Open(bool object) {
    // Tested before the push, so the stack never holds more than DeepestApplyLine brackets; with
    // 8, the ninth is refused.
    if (open_.size() >= DeepestApplyLine) {
      refusal = "nested deeper than show --json writes (at most " + std::to_string(DeepestApplyLine) + " levels)";
      return false;
    }
    Section section = Section::Other;
    if (open_.empty()) {
      if (!object) {
        refusal = NotALine;
        return false;
      }
      rootIsObject = true;
      section = Section::Root;
    } else if (open_.size() == 1 && open_.back().section == Section::Root && object &&
               (key_ == "fields" || key_ == "effective")) {
      section = key_ == "fields" ? Section::Fields : Section::Effective;
      if (section == Section::Fields) fieldsIsObject = true;
    } else {
      // Must run before the push, while the top is still the enclosing bracket. The placeholder
      // records that a field was given a container, whose contents are then passed over.
      Keep({object ? LineValue::Kind::Object : LineValue::Kind::Array, object ? "{...}" : "[...]"});
    }
    open_.push_back({section, object, {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  ApplyLine& line_;
  std::vector<OpenBracket> open_;
  std::string key_;  // the last key read in the innermost object
};

}  // namespace

bool ReadApplyLine(std::string_view text, ApplyLine& line, std::string& refusal) {
  // Clears what an earlier line left. The reader writes straight into line, so after a refusal it
  // may be partly filled.
  line = {};
  LineReader reader(line);
  const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
  if (!parsed) {
    refusal = reader.refusal.empty() ? NotALine : reader.refusal;
    return false;
  }
  // A missing "file" or "fields" fails here as one of the wrong type does; "effective" may be
  // absent.
  if (!reader.rootIsObject || !reader.fileIsString || !reader.fieldsIsObject) {
    refusal = NotALine;
    return false;
  }
  return true;
}

std::optional<std::int64_t> WholeNumber(const LineValue& value, std::int64_t least, std::int64_t most,
                                        std::string& refusal) {
  const std::string_view text = value.text;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  // "10.0" splits into "10" and "0" and passes; "10.5" fails here, and "1e3" fails the digits test
  // below.
  const bool zeros = point == std::string_view::npos ||
                     (!fraction.empty() && fraction.find_first_not_of('0') == std::string_view::npos);
  const std::string_view digits = whole.starts_with('-') ? whole.substr(1) : whole;
  const bool isWhole = value.kind == LineValue::Kind::Number && zeros && !digits.empty() &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!isWhole) {
    refusal = "takes a whole number, not " + value.text;
    return std::nullopt;
  }
  std::int64_t number = 0;
  // Parses whole, not digits, to keep the minus sign. Twenty nines pass the digits test but
  // overflow here, and so get the range message.
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), number);
  if (error != std::errc() || end != whole.data() + whole.size() || number < least || number > most) {
    refusal =
        "takes a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not " + value.text;
    return std::nullopt;
  }
  return number;
}
