// File arguments as a Windows program must take them: neither cmd nor PowerShell expands `*` and
// `?`, so the program does. Elsewhere the shell has already done it and a name is only a name.
#pragma once

#include <string>
#include <vector>

#include <string_view>

// The files a FILE argument names: on Windows, a last component holding `*` or `?` (which no
// Windows name may hold) is matched against the long names of its folder (MatchesFilePattern),
// giving the regular files it matches in name order, each with the folder as given; a pattern
// that matches nothing stays as it is, so that it can be named as such. Every other argument, and
// every argument elsewhere, is itself.
std::vector<std::string> ExpandFilePatterns(const std::vector<std::string>& arguments);

// True on Windows when the argument's last component holds `*` or `?`: after ExpandFilePatterns,
// a pattern that matched no file. Always false elsewhere, where such a name is a name.
bool HoldsFilePattern(std::string_view argument);

#ifdef _WIN32
// Whether a file's long name matches pattern: `*` any run of characters, `?` exactly one, every
// other character itself regardless of case; a pattern ending in ".*" also takes a name without a
// dot ("*.*" is every file). Never by a name's 8.3 short name.
bool MatchesFilePattern(std::wstring_view name, std::wstring_view pattern);

// UTF-16 text as UTF-8. An unpaired surrogate, which Windows allows in a name, becomes the three
// bytes UTF-8 would give it, so that the escaped name still tells it apart.
std::string Utf8(std::wstring_view text);
#endif
