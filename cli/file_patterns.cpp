#include "cli/file_patterns.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

std::string Utf8(std::wstring_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++at] - 0xDC00);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

namespace {

std::wstring Wide(const std::string& text) {
  const int wide =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return {};
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), result.data(), wide);
  return result;
}

// The files one pattern matches, or the pattern itself when it matches none.
std::vector<std::string> Matches(const std::string& argument) {
  const std::size_t nameAt = argument.find_last_of("\\/:") == std::string::npos ? 0 : argument.find_last_of("\\/:") + 1;
  if (argument.find_first_of("*?", nameAt) == std::string::npos) return {argument};
  const std::wstring pattern = Wide(argument);
  WIN32_FIND_DATAW found{};
  const HANDLE search = pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {argument};
  std::vector<std::string> names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (names.empty()) return {argument};
  std::sort(names.begin(), names.end());
  for (std::string& name : names) name = argument.substr(0, nameAt) + name;
  return names;
}

}  // namespace

std::vector<std::string> ExpandFilePatterns(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments)
    for (std::string& file : Matches(argument)) files.push_back(std::move(file));
  return files;
}
#else
std::vector<std::string> ExpandFilePatterns(const std::vector<std::string>& arguments) { return arguments; }
#endif
