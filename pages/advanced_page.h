// The class level captions of the Advanced page.
#pragma once

#include "platform/windows.h"

#include <array>
#include <cstdint>
#include <iterator>

// One name per level box, left to right; nullptr leaves the box without a caption.
using ClassLevelNames = std::array<const char*, 3>;

// Indexed by class code; codes 19 and above use row 0. Row 17 spells "Figter", as its class does.
// left        middle     right             class
inline constexpr ClassLevelNames ClassLevelLabels[] = {
    // clang-format off
    {nullptr,   nullptr,   nullptr},   // 0
    {"Mage",    nullptr,   nullptr},   // 1
    {"Fighter", nullptr,   nullptr},   // 2
    {"Cleric",  nullptr,   nullptr},   // 3
    {"Thief",   nullptr,   nullptr},   // 4
    {"Bard",    nullptr,   nullptr},   // 5
    {"Paladin", nullptr,   nullptr},   // 6
    {"Fighter", "Mage",    nullptr},   // 7
    {"Fighter", "Cleric",  nullptr},   // 8
    {"Fighter", "Thief",   nullptr},   // 9
    {"Fighter", "Mage",    "Thief"},   // 10
    {"Druid",   nullptr,   nullptr},   // 11
    {"Ranger",  nullptr,   nullptr},   // 12
    {"Mage",    "Thief",   nullptr},   // 13
    {"Cleric",  "Mage",    nullptr},   // 14
    {"Thief",   "Cleric",  nullptr},   // 15
    {"Fighter", "Druid",   nullptr},   // 16
    {"Figter",  "Mage",    "Cleric"},  // 17
    {"Cleric",  "Ranger",  nullptr},   // 18
    // clang-format on
};
static_assert(std::size(ClassLevelLabels) == 19);

// The row for a stored class code.
const ClassLevelNames& ClassLevelRow(std::uint8_t charClass);

// Captions the level box boxId "<name> Level", or empties it when name is nullptr.
void SetLevelCaption(HWND page, int boxId, const char* name);
