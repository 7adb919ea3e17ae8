// The character file in memory and every field the editor reads or writes in it.
//
// The editor never parses a character into a structure: it holds the whole file as one byte array
// and reaches single fields at fixed offsets, carrying every other byte through untouched.
// Multi-byte fields are little-endian and unaligned; thac0 is the one signed field.
//
//   OFFSET  SIZE  FIELD              MEANING
//      0      8   signature          "CHR V1.0", checked byte for byte by the load
//     44      4   bodyLength         the item table ends at 100 + bodyLength
//    136      2   currentHitPoints   kept equal to maxHitPoints by the Special page
//    138      2   maxHitPoints       "Hit Point Base"
//    140      2   playerModel        code of PlayerModelChoices
//    182      1   thac0              signed, -128..127
//    183      1   numAttacks
//    184      5   saveDeath saveWands savePolymorph saveBreath saveSpell, one byte each
//    202      1   lore
//    203      4   openLocksBase stealthBase findTrapsBase pickPocketsBase, modulo 256
//    210      8   profLongSword profShortSword profBow profSpear profBlunt profSpiked profAxe
//                 profMissile, one byte each
//    664      3   level1 level2 level3
//    668      1   strength
//    669      1   strengthPercent    meaningful only beside a strength of 18
//    670      5   intelligence wisdom dexterity constitution charisma, one byte each
//    677      1   racialEnemy        code of RacialEnemyChoices
//    682      2   specialist         code of SpecialistChoices
//    726      1   race               code of RaceChoices
//    727      1   charClass          code of ClassChoices
//    729      1   gender             1 male, 2 female
//    735      1   alignment          code of AlignmentChoices
//    804      4   itemCount          number of 20-byte item records
//
// Item table geometry, in unsigned 32-bit arithmetic on values read from the image:
//   tableStart = 100 + bodyLength - 20 * itemCount; record i at tableStart + 20 * i;
//   37 slot words at tableStart - 80 + 2 * k; a slot below itemCount names record (slot value).
//
// A file may be shorter than the 808 bytes that hold the fixed fields, and its geometry may point
// anywhere. Nothing here reads or writes outside the image: a field that does not lie wholly
// inside it reads as 0 and ignores stores, and FieldInImage tells which fields are present.
#pragma once

#include <cstdint>
#include <vector>

struct CharacterImage {
  std::vector<std::uint8_t> bytes;  // the whole file in file order; never resized once loaded
};

// The image's length in bytes; the load refuses files whose length does not fit 32 bits.
std::uint32_t ImageLength(const CharacterImage& image);

// True when the width bytes from offset lie wholly inside the image.
bool InImage(const CharacterImage& image, std::uint32_t offset, std::uint32_t width);

// Raw access at a file offset; out of the image, reads give 0 and writes do nothing.
std::uint8_t ReadU8(const CharacterImage& image, std::uint32_t offset);
std::int8_t ReadS8(const CharacterImage& image, std::uint32_t offset);
std::uint16_t ReadU16(const CharacterImage& image, std::uint32_t offset);
std::uint32_t ReadU32(const CharacterImage& image, std::uint32_t offset);
void WriteU8(CharacterImage& image, std::uint32_t offset, std::uint8_t value);
void WriteU16(CharacterImage& image, std::uint32_t offset, std::uint16_t value);
void WriteU32(CharacterImage& image, std::uint32_t offset, std::uint32_t value);

enum class FieldType : std::uint8_t { Chars8, U8, S8, U16, U32 };

struct Field {
  const char* name;
  std::uint32_t offset;
  FieldType type;
};

constexpr std::uint32_t FieldWidth(FieldType type) {
  switch (type) {
    case FieldType::Chars8: return 8;
    case FieldType::U8:
    case FieldType::S8: return 1;
    case FieldType::U16: return 2;
    case FieldType::U32: return 4;
  }
  return 0;
}

bool FieldInImage(const CharacterImage& image, const Field& field);

// The field's value: unsigned for the unsigned types, sign-extended for S8, 0 for the signature
// and for a field beyond the image.
std::int64_t FieldValue(const CharacterImage& image, const Field& field);

// Stores the low bits of value that the field's width holds; does nothing for the signature or
// for a field beyond the image.
void StoreField(CharacterImage& image, const Field& field, std::int64_t value);

namespace fields {
// name                                      offset  type
inline constexpr Field signature        {"signature",          0, FieldType::Chars8};
inline constexpr Field bodyLength       {"bodyLength",        44, FieldType::U32};
inline constexpr Field currentHitPoints {"currentHitPoints", 136, FieldType::U16};
inline constexpr Field maxHitPoints     {"maxHitPoints",     138, FieldType::U16};
inline constexpr Field playerModel      {"playerModel",      140, FieldType::U16};
inline constexpr Field thac0            {"thac0",            182, FieldType::S8};
inline constexpr Field numAttacks       {"numAttacks",       183, FieldType::U8};
inline constexpr Field saveDeath        {"saveDeath",        184, FieldType::U8};
inline constexpr Field saveWands        {"saveWands",        185, FieldType::U8};
inline constexpr Field savePolymorph    {"savePolymorph",    186, FieldType::U8};
inline constexpr Field saveBreath       {"saveBreath",       187, FieldType::U8};
inline constexpr Field saveSpell        {"saveSpell",        188, FieldType::U8};
inline constexpr Field lore             {"lore",             202, FieldType::U8};
inline constexpr Field openLocksBase    {"openLocksBase",    203, FieldType::U8};
inline constexpr Field stealthBase      {"stealthBase",      204, FieldType::U8};
inline constexpr Field findTrapsBase    {"findTrapsBase",    205, FieldType::U8};
inline constexpr Field pickPocketsBase  {"pickPocketsBase",  206, FieldType::U8};
inline constexpr Field profLongSword    {"profLongSword",    210, FieldType::U8};
inline constexpr Field profShortSword   {"profShortSword",   211, FieldType::U8};
inline constexpr Field profBow          {"profBow",          212, FieldType::U8};
inline constexpr Field profSpear        {"profSpear",        213, FieldType::U8};
inline constexpr Field profBlunt        {"profBlunt",        214, FieldType::U8};
inline constexpr Field profSpiked       {"profSpiked",       215, FieldType::U8};
inline constexpr Field profAxe          {"profAxe",          216, FieldType::U8};
inline constexpr Field profMissile      {"profMissile",      217, FieldType::U8};
inline constexpr Field level1           {"level1",           664, FieldType::U8};
inline constexpr Field level2           {"level2",           665, FieldType::U8};
inline constexpr Field level3           {"level3",           666, FieldType::U8};
inline constexpr Field strength         {"strength",         668, FieldType::U8};
inline constexpr Field strengthPercent  {"strengthPercent",  669, FieldType::U8};
inline constexpr Field intelligence     {"intelligence",     670, FieldType::U8};
inline constexpr Field wisdom           {"wisdom",           671, FieldType::U8};
inline constexpr Field dexterity        {"dexterity",        672, FieldType::U8};
inline constexpr Field constitution     {"constitution",     673, FieldType::U8};
inline constexpr Field charisma         {"charisma",         674, FieldType::U8};
inline constexpr Field racialEnemy      {"racialEnemy",      677, FieldType::U8};
inline constexpr Field specialist       {"specialist",       682, FieldType::U16};
inline constexpr Field race             {"race",             726, FieldType::U8};
inline constexpr Field charClass        {"charClass",        727, FieldType::U8};
inline constexpr Field gender           {"gender",           729, FieldType::U8};
inline constexpr Field alignment        {"alignment",        735, FieldType::U8};
inline constexpr Field itemCount        {"itemCount",        804, FieldType::U32};
}  // namespace fields

// Every named field, in file order.
inline constexpr const Field* CharacterFields[] = {
    &fields::signature,       &fields::bodyLength,     &fields::currentHitPoints,
    &fields::maxHitPoints,    &fields::playerModel,    &fields::thac0,
    &fields::numAttacks,      &fields::saveDeath,      &fields::saveWands,
    &fields::savePolymorph,   &fields::saveBreath,     &fields::saveSpell,
    &fields::lore,            &fields::openLocksBase,  &fields::stealthBase,
    &fields::findTrapsBase,   &fields::pickPocketsBase, &fields::profLongSword,
    &fields::profShortSword,  &fields::profBow,        &fields::profSpear,
    &fields::profBlunt,       &fields::profSpiked,     &fields::profAxe,
    &fields::profMissile,     &fields::level1,         &fields::level2,
    &fields::level3,          &fields::strength,       &fields::strengthPercent,
    &fields::intelligence,    &fields::wisdom,         &fields::dexterity,
    &fields::constitution,    &fields::charisma,       &fields::racialEnemy,
    &fields::specialist,      &fields::race,           &fields::charClass,
    &fields::gender,          &fields::alignment,      &fields::itemCount,
};

// All fixed fields lie in the first FixedFieldsEnd bytes of the file.
inline constexpr std::uint32_t FixedFieldsEnd = 808;

inline constexpr std::uint32_t SignatureLength = 8;
inline constexpr char CharacterSignature[SignatureLength] = {'C', 'H', 'R', ' ', 'V', '1', '.', '0'};

inline constexpr std::uint32_t ItemRecordSize = 20;
inline constexpr std::uint32_t ItemSlotCount = 37;
inline constexpr std::uint32_t ItemSlotsBeforeTable = 80;

// Where the item table and its slots lie, computed in unsigned 32-bit arithmetic as the file
// defines it; the offsets may wrap and point anywhere, so every use checks InImage.
struct ItemTableGeometry {
  std::uint32_t itemCount;
  std::uint32_t tableStart;
};

ItemTableGeometry ItemTable(const CharacterImage& image);
std::uint32_t ItemSlotOffset(const ItemTableGeometry& table, std::uint32_t slot);
std::uint32_t ItemRecordOffset(const ItemTableGeometry& table, std::uint32_t record);
