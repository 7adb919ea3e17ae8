#include "cli/file_patterns.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

std::string Utf8(std::wstring_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t c = text[at];
    // A surrogate pair becomes one code point, and ++at steps over its second half: D83D DE00
    // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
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

// How many UTF-16 units the character at at takes: two for a surrogate pair.
std::size_t UnitsAt(std::wstring_view text, std::size_t at) {
  const bool pair = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF && text[at + 1] >= 0xDC00 &&
                    text[at + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

// Letters compare as the file system compares names: without regard to case, by the system's table.
bool SameUnit(wchar_t a, wchar_t b) { return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

// * is any run of characters, ? exactly one; found by the usual walk that goes back to the last *.
bool MatchesWholly(std::wstring_view name, std::wstring_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t afterStar = std::wstring_view::npos;
  std::size_t starTook = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      afterStar = ++p;
      starTook = n;
    } else if (p < pattern.size() && pattern[p] == L'?') {
      n += UnitsAt(name, n);
      ++p;
    } else if (p < pattern.size() && SameUnit(name[n], pattern[p])) {
      ++n;
      ++p;
    } else if (afterStar != std::wstring_view::npos) {
      starTook += UnitsAt(name, starTook);
      n = starTook;
      p = afterStar;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

std::wstring_view LastComponent(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// The files one pattern matches; none when it matches none.
std::vector<std::string> Matches(const std::string& argument) {
  const std::wstring pattern = Wide(argument);
  if (pattern.empty()) return {};
  const std::wstring_view namePattern = LastComponent(pattern);
  const std::wstring everything = pattern.substr(0, pattern.size() - namePattern.size()) + L"*";
  // Every name of the folder, judged here by its long name alone: the system's own matching also
  // tries each name's 8.3 short name, by which *.chr takes a.chrx ("A~1B2C.CHR").
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(everything.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::vector<std::string> names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && MatchesFilePattern(found.cFileName, namePattern))
      names.push_back(Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  const std::string folder =
      argument.substr(0, argument.find_last_of("\\/:") == std::string::npos ? 0 : argument.find_last_of("\\/:") + 1);
  for (std::string& name : names) name = folder + name;
  return names;
}

}  // namespace

bool MatchesFilePattern(std::wstring_view name, std::wstring_view pattern) {
  if (MatchesWholly(name, pattern)) return true;
  // ".*" at the end takes a name without any extension too, as it always has on Windows: *.* is
  // every file.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
         name.find(L'.') == std::wstring_view::npos && MatchesWholly(name, pattern.substr(0, pattern.size() - 2));
}

bool HoldsFilePattern(std::string_view argument) {
  const std::size_t separator = argument.find_last_of("\\/:");
  const std::size_t nameAt = separator == std::string_view::npos ? 0 : separator + 1;
  return argument.find_first_of("*?", nameAt) != std::string_view::npos;
}

std::vector<std::string> ExpandFilePatterns(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (!HoldsFilePattern(argument)) {
      files.push_back(argument);
      continue;
    }
    std::vector<std::string> matched = Matches(argument);
    if (matched.empty()) files.push_back(argument);  // named as matching nothing
    for (std::string& file : matched) files.push_back(std::move(file));
  }
  return files;
}
#else
bool HoldsFilePattern(std::string_view) { return false; }

std::vector<std::string> ExpandFilePatterns(const std::vector<std::string>& arguments) { return arguments; }
#endif
