// What skaldrun-cli tells about a character: the fields as they are stored on disk, the name, and
// what the editor's pages show for them (list entries, the radio pair, the effective thief
// skills), as aligned text or as JSON; and the differences between two characters.
#pragma once

#include "cli/editor_session.h"
#include "document/character_image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CharacterReport {
  std::string file;               // as given on the command line
  CharacterImage image;           // the bytes as they are on disk
  std::vector<ShownValue> shown;  // what the pages show for them
};

// The character's name: the 32 bytes from offset 8 up to the first NUL, read as Latin-1 and given
// as UTF-8; none when the file ends before those 32 bytes do.
std::optional<std::string> CharacterName(const CharacterImage& image);

// Returns text fit to print on a terminal, from which the original bytes can be told exactly: each
// byte of a control character (C0, DEL, C1) or of a bidirectional control (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), and each byte that is not part of well-formed UTF-8, as
// \xHH; a backslash that comes before an x, a backslash or an escaped byte as \\. Everything else is
// kept as it is, so a plain name or a Windows path reads as given.
std::string EscapedForTerminal(std::string_view text);

// Shows onDisk on the editor's pages and keeps what they show.
CharacterReport DescribeCharacter(std::string file, CharacterImage onDisk);

// One aligned line a field: its name, its stored value and what the editor shows for it.
std::string ShowText(const CharacterReport& report);

// One JSON object on one line, with the keys file, name, fields, effective and shown; file and name
// are escaped as EscapedForTerminal escapes them.
std::string ShowJson(const CharacterReport& report);

struct DiffOutcome {
  bool identical;    // the two files hold the same bytes
  std::string text;  // a line for each named field that differs, then the other bytes; empty when identical
};

DiffOutcome DiffCharacters(const CharacterReport& a, const CharacterReport& b);
