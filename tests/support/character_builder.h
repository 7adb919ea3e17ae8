// Small fixtures for the document tests: a character image with just the fields a test needs,
// and files read and written whole.
#pragma once

#include "document/character_image.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using FieldSetting = std::pair<const Field*, std::int64_t>;

// A signed image of length bytes. Every byte that the settings do not name holds a pattern that
// depends on its offset, so a byte that is zeroed or moved shows.
CharacterImage MakeCharacter(std::initializer_list<FieldSetting> settings = {}, std::uint32_t length = 1000);

std::uint8_t PatternByte(std::uint32_t offset);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool FileExists(const std::string& path);
