/*
 * Builds character images over a predictable byte pattern and moves whole files between disk and
 * memory, reporting no I/O error to the caller.
 */
#include "tests/support/character_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <system_error>

// The product wraps modulo 256: offset 0 gives 11, offset 7 gives 270 - 256 = 14. As 37 is odd,
// values repeat only every 256 bytes.
std::uint8_t PatternByte(std::uint32_t offset) { return static_cast<std::uint8_t>(offset * 37 + 11); }

CharacterImage MakeCharacter(std::initializer_list<FieldSetting> settings, std::uint32_t length) {
  CharacterImage image;
  image.bytes.resize(length);
  for (std::uint32_t i = 0; i < length; ++i) image.bytes[i] = PatternByte(i);
  std::copy_n(CharacterSignature, std::min<std::uint32_t>(SignatureLength, length), image.bytes.begin());
  // Stored last and in order, so a setting overrides the pattern, and a later one for the same
  // field wins.
  for (const auto& [field, value] : settings) StoreField(image, *field, value);
  return image;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, just like an empty file.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  std::error_code error;  // a link counts, wherever it leads
  const auto status =
      std::filesystem::symlink_status(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
  return !error && status.type() != std::filesystem::file_type::not_found;
}
