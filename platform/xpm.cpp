// The XPM decoder: only the colour forms the artwork uses, checked strictly, so a broken file shows
// as no image rather than as a wrong one.
#include "platform/xpm.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Colour {
  std::string_view key;
  std::uint32_t argb;
};

// Splits at blanks and tabs.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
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
  const std::vector<std::string_view> words = Words(line.substr(keyLength));
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    if (words[i] != "c") continue;
    const std::optional<std::uint32_t> argb = ColourValue(words[i + 1]);
    if (!argb) return std::nullopt;
    return Colour{line.substr(0, keyLength), *argb};
  }
  return std::nullopt;
}

}  // namespace

Bitmap DecodeXpm(std::span<const char* const> xpm) {
  if (xpm.empty() || xpm[0] == nullptr) return {};
  const std::vector<std::string_view> header = Words(xpm[0]);
  if (header.size() < 4) return {};
  const std::optional<int> width = Number(header[0]), height = Number(header[1]);
  const std::optional<int> colourCount = Number(header[2]), charsPerPixel = Number(header[3]);
  if (!width || !height || !colourCount || !charsPerPixel) return {};
  if (*width <= 0 || *height <= 0 || *colourCount <= 0 || *charsPerPixel <= 0) return {};
  const std::size_t rows = static_cast<std::size_t>(*height), colours = static_cast<std::size_t>(*colourCount);
  if (xpm.size() != 1 + colours + rows) return {};

  std::vector<Colour> palette;
  for (std::size_t i = 1; i <= colours; ++i) {
    if (xpm[i] == nullptr) return {};
    const std::optional<Colour> colour = ParseColour(xpm[i], *charsPerPixel);
    if (!colour) return {};
    palette.push_back(*colour);
  }

  // The rows are measured before anything is made, so a header claiming a huge size costs nothing.
  const std::size_t keyLength = static_cast<std::size_t>(*charsPerPixel);
  const std::size_t rowLength = static_cast<std::size_t>(*width) * keyLength;
  for (std::size_t y = 0; y < rows; ++y) {
    const char* row = xpm[1 + colours + y];
    if (row == nullptr || std::string_view(row).size() != rowLength) return {};
  }

  Bitmap bitmap;
  bitmap.width = *width;
  bitmap.height = *height;
  bitmap.pixels.resize(static_cast<std::size_t>(*width) * rows);
  std::uint32_t* pixel = bitmap.pixels.data();
  // The program's images use one character a pixel: a table of the first colour of each key then
  // replaces a search of the palette for every pixel, which was most of a start-up's work.
  if (keyLength == 1) {
    std::array<const Colour*, 256> byKey{};
    for (const Colour& colour : palette) {
      const auto key = static_cast<unsigned char>(colour.key[0]);
      if (byKey[key] == nullptr) byKey[key] = &colour;
    }
    for (std::size_t y = 0; y < rows; ++y) {
      const char* row = xpm[1 + colours + y];
      for (std::size_t x = 0; x < rowLength; ++x) {
        const Colour* found = byKey[static_cast<unsigned char>(row[x])];
        if (found == nullptr) return {};
        *pixel++ = found->argb;
      }
    }
    return bitmap;
  }
  for (std::size_t y = 0; y < rows; ++y) {
    const std::string_view row = xpm[1 + colours + y];
    for (std::size_t x = 0; x < rowLength; x += keyLength) {
      const std::string_view key = row.substr(x, keyLength);
      const Colour* found = nullptr;
      for (const Colour& colour : palette) {
        if (colour.key == key) {
          found = &colour;
          break;
        }
      }
      if (found == nullptr) return {};
      *pixel++ = found->argb;
    }
  }
  return bitmap;
}
