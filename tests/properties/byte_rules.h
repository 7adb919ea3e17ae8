// Which bytes of a character file the editor may change, and by which rule: the named fields, and
// bytes 10, 11 and 16 of item records that a slot names (the max-quantities step). Every other
// byte must leave the editor exactly as it came in, and so must the file's length, its signature
// and the item table's geometry. Shared by the properties and the fuzz targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Returns "" when written differs from original only where a rule owns the bytes and the item
// bytes moved only as the max-quantities step moves them; otherwise a description of the first
// offending byte.
std::string UnownedChange(const std::vector<std::uint8_t>& original, const std::vector<std::uint8_t>& written);

// Checks every file a session may have written in the current folder (hero.chr, copy.chr,
// skaldrun.bak) against the file it started from. A file that is no character stays as it was.
std::string CheckWrittenFiles(const std::vector<std::uint8_t>& original);

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
