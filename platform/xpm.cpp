// The XPM decoder: only the colour forms the artwork uses, checked strictly, so a broken file shows
// as no image rather than as a wrong one.
#include "platform/xpm.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct Colour {
  std::string_view key;
  std::uint32_t argb;
};

// The word of text that starts at or after at, split at blanks and tabs, with at moved past it;
// empty when none is left. Words are taken one at a time, so that a decode allocates nothing but
// its pixels.
std::string_view NextWord(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const std::size_t start = at;
  while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
  return text.substr(start, at - start);
}

std::optional<int> Number(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool IsNone(std::string_view value) {
  constexpr std::string_view None = "none";
  if (value.size() != None.size()) return false;
  for (std::size_t i = 0; i < None.size(); ++i)
    if ((value[i] | 0x20) != None[i]) return false;
  return true;
}

std::optional<std::uint32_t> ColourValue(std::string_view value) {
  if (IsNone(value)) return 0u;
  if (value.size() != 7 || value[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  const auto [end, error] = std::from_chars(value.data() + 1, value.data() + 7, rgb, 16);
  if (error != std::errc{} || end != value.data() + 7) return std::nullopt;
  return 0xFF000000u | rgb;
}

// A colour line: the key, then pairs of a visual ("c" for colour) and its value; the colour pair
// is the one used.
std::optional<Colour> ParseColour(std::string_view line, int charsPerPixel) {
  const std::size_t keyLength = static_cast<std::size_t>(charsPerPixel);
  if (line.size() <= keyLength) return std::nullopt;
  const std::string_view pairs = line.substr(keyLength);
  std::size_t at = 0;
  while (true) {
    const std::string_view visual = NextWord(pairs, at);
    const std::string_view value = NextWord(pairs, at);
    if (value.empty()) return std::nullopt;
    if (visual != "c") continue;
    const std::optional<std::uint32_t> argb = ColourValue(value);
    if (!argb) return std::nullopt;
    return Colour{line.substr(0, keyLength), *argb};
  }
}

struct Header {
  int width, height, colourCount, charsPerPixel;
};

// The header line's four numbers, when they are numbers, positive, and the lines are as many as
// they say.
std::optional<Header> ReadHeader(std::span<const char* const> xpm) {
  if (xpm.empty() || xpm[0] == nullptr) return std::nullopt;
  const std::string_view line = xpm[0];
  std::size_t at = 0;
  std::array<int, 4> numbers{};
  for (int& number : numbers) {
    const std::string_view word = NextWord(line, at);
    if (word.empty()) return std::nullopt;
    const std::optional<int> value = Number(word);
    if (!value || *value <= 0) return std::nullopt;
    number = *value;
  }
  const Header header{numbers[0], numbers[1], numbers[2], numbers[3]};
  if (xpm.size() != 1 + static_cast<std::size_t>(header.colourCount) + static_cast<std::size_t>(header.height))
    return std::nullopt;
  return header;
}

}  // namespace

bool XpmSize(std::span<const char* const> xpm, int& width, int& height) {
  const std::optional<Header> header = ReadHeader(xpm);
  if (!header) return false;
  width = header->width;
  height = header->height;
  return true;
}

bool DecodeXpmInto(std::span<const char* const> xpm, Bitmap& bitmap) {
  bitmap.width = 0;
  bitmap.height = 0;
  bitmap.pixels.clear();
  const std::optional<Header> header = ReadHeader(xpm);
  if (!header) return false;
  const std::size_t rows = static_cast<std::size_t>(header->height);
  const std::size_t colours = static_cast<std::size_t>(header->colourCount);
  const std::size_t keyLength = static_cast<std::size_t>(header->charsPerPixel);

  // The program's images use one character a pixel: a table of the first colour of each key then
  // replaces a search of the palette for every pixel, which was most of a start-up's work. Other
  // keys are looked up in the palette.
  std::array<std::optional<std::uint32_t>, 256> byKey{};
  std::vector<Colour> palette;
  for (std::size_t i = 1; i <= colours; ++i) {
    if (xpm[i] == nullptr) return false;
    const std::optional<Colour> colour = ParseColour(xpm[i], header->charsPerPixel);
    if (!colour) return false;
    if (keyLength == 1) {
      std::optional<std::uint32_t>& entry = byKey[static_cast<unsigned char>(colour->key[0])];
      if (!entry) entry = colour->argb;
    } else {
      palette.push_back(*colour);
    }
  }

  // The rows are measured before anything is made, so a header claiming a huge size costs nothing.
  const std::size_t rowLength = static_cast<std::size_t>(header->width) * keyLength;
  for (std::size_t y = 0; y < rows; ++y) {
    const char* row = xpm[1 + colours + y];
    if (row == nullptr || std::string_view(row).size() != rowLength) return false;
  }

  bitmap.pixels.resize(static_cast<std::size_t>(header->width) * rows);
  std::uint32_t* pixel = bitmap.pixels.data();
  const auto undeclared = [&bitmap] {
    bitmap.pixels.clear();
    return false;
  };
  for (std::size_t y = 0; y < rows; ++y) {
    const std::string_view row = xpm[1 + colours + y];
    if (keyLength == 1) {
      for (const char key : row) {
        const std::optional<std::uint32_t>& found = byKey[static_cast<unsigned char>(key)];
        if (!found) return undeclared();
        *pixel++ = *found;
      }
      continue;
    }
    for (std::size_t x = 0; x < rowLength; x += keyLength) {
      const std::string_view key = row.substr(x, keyLength);
      const auto found =
          std::find_if(palette.begin(), palette.end(), [key](const Colour& colour) { return colour.key == key; });
      if (found == palette.end()) return undeclared();
      *pixel++ = found->argb;
    }
  }
  bitmap.width = header->width;
  bitmap.height = header->height;
  return true;
}

Bitmap DecodeXpm(std::span<const char* const> xpm) {
  Bitmap bitmap;
  if (!DecodeXpmInto(xpm, bitmap)) return {};
  return bitmap;
}
