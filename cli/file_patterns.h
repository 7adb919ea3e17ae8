// File arguments as a Windows program must take them: neither cmd nor PowerShell expands `*` and
// `?`, so the program does. Elsewhere the shell has already done it and a name is only a name.
#pragma once

#include <string>
#include <vector>

// The files a FILE argument names: on Windows, a last component holding `*` or `?` (which no
// Windows name may hold) is matched against its folder, giving the regular files it matches in
// name order, each with the folder as given; a pattern that matches nothing stays as it is, so
// that the load names it. Every other argument, and every argument elsewhere, is itself.
std::vector<std::string> ExpandFilePatterns(const std::vector<std::string>& arguments);

#ifdef _WIN32
#include <string_view>

// UTF-16 text as UTF-8. An unpaired surrogate, which Windows allows in a name, becomes the three
// bytes UTF-8 would give it, so that the escaped name still tells it apart.
std::string Utf8(std::wstring_view text);
#endif
