// One line that apply reads, judged as what show --json writes: an object with file, fields and
// effective, nested two deep, of names and whole numbers. A line is read once, without recursion
// and without keeping more of it than apply uses, so that no line a script feeds can exhaust the
// stack or the memory; what is refused is quoted by a short excerpt of what was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The most show --json could ever write, with room: a line is two levels deep, and a file's name
// escaped byte by byte stays far below a mebibyte on every system.
constexpr std::size_t DeepestApplyLine = 8;
constexpr std::size_t LongestApplyLine = std::size_t{1} << 20;

// A value under fields or effective.
struct LineValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  // a number's text as given; otherwise a short excerpt ("[...]", "\"abc...\"", "true")
};

struct ApplyLine {
  std::string file;                                       // as show writes it, escaped
  std::vector<std::pair<std::string, LineValue>> fields;  // in the order given
  std::optional<LineValue> effectiveShape;                // effective when it is not an object
  std::vector<std::pair<std::string, LineValue>> effective;
};

// Reads one line of text (without its newline). Returns true with line filled in, or false with
// refusal set to why the line is not one of show --json's, in words that need no more context
// than the line's number.
bool ReadApplyLine(std::string_view text, ApplyLine& line, std::string& refusal);

// The whole number a value stands for, in the range from least to most: digits, a minus sign
// leading, and a fraction of zeros at most (10.0 is 10). Returns none with refusal set to the
// words after "takes ", which quote the value as given.
std::optional<std::int64_t> WholeNumber(const LineValue& value, std::int64_t least, std::int64_t most,
                                        std::string& refusal);
