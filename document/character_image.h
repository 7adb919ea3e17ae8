// The character file in memory and every field the editor reads or writes in it.
//
// The editor never parses a character into a structure: it holds the whole file as one byte array
// and reaches single fields at fixed offsets, carrying every other byte through untouched.
// Multi-byte fields are little-endian and unaligned; thac0 is the one signed field.
//
//   OFFSET  SIZE  FIELD              MEANING
//      0      8   signature          "CHR V1.0", checked byte for byte by the load
//      8     32   name               the character's name, NUL-padded; shown by skaldrun-cli only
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
// Within a 20-byte item record the editor touches three bytes: the quantity at 10 (low) and 11
// (high), and the mark at 16, which the max-quantities step sets to 1.
//
// A file may be shorter than the 808 bytes that hold the fixed fields, and its geometry may point
// anywhere. Nothing here reads or writes outside the image: a field that does not lie wholly
// inside it reads as 0 and ignores stores, and FieldInImage tells which fields are present.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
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

// Every named field, in file order: the one list that the fields:: names below point into.
// name                                  offset  type
inline constexpr Field CharacterFieldTable[] = {
    {"signature",                             0, FieldType::Chars8},  // "CHR V1.0"
    {"bodyLength",                           44, FieldType::U32},     // the item table ends at BodyStart + this
    {"currentHitPoints",                    136, FieldType::U16},     // kept equal to maxHitPoints
    {"maxHitPoints",                        138, FieldType::U16},     // "Hit Point Base"
    {"playerModel",                         140, FieldType::U16},     // code of PlayerModelChoices
    {"thac0",                               182, FieldType::S8},      // the one signed field
    {"numAttacks",                          183, FieldType::U8},
    {"saveDeath",                           184, FieldType::U8},
    {"saveWands",                           185, FieldType::U8},
    {"savePolymorph",                       186, FieldType::U8},
    {"saveBreath",                          187, FieldType::U8},
    {"saveSpell",                           188, FieldType::U8},
    {"lore",                                202, FieldType::U8},
    {"openLocksBase",                       203, FieldType::U8},      // thief-skill bases, modulo 256
    {"stealthBase",                         204, FieldType::U8},
    {"findTrapsBase",                       205, FieldType::U8},
    {"pickPocketsBase",                     206, FieldType::U8},
    {"profLongSword",                       210, FieldType::U8},
    {"profShortSword",                      211, FieldType::U8},
    {"profBow",                             212, FieldType::U8},
    {"profSpear",                           213, FieldType::U8},
    {"profBlunt",                           214, FieldType::U8},
    {"profSpiked",                          215, FieldType::U8},
    {"profAxe",                             216, FieldType::U8},
    {"profMissile",                         217, FieldType::U8},
    {"level1",                              664, FieldType::U8},
    {"level2",                              665, FieldType::U8},
    {"level3",                              666, FieldType::U8},
    {"strength",                            668, FieldType::U8},
    {"strengthPercent",                     669, FieldType::U8},      // meaningful only beside a strength of 18
    {"intelligence",                        670, FieldType::U8},
    {"wisdom",                              671, FieldType::U8},
    {"dexterity",                           672, FieldType::U8},
    {"constitution",                        673, FieldType::U8},
    {"charisma",                            674, FieldType::U8},
    {"racialEnemy",                         677, FieldType::U8},      // code of RacialEnemyChoices
    {"specialist",                          682, FieldType::U16},     // code of SpecialistChoices
    {"race",                                726, FieldType::U8},      // code of RaceChoices
    {"charClass",                           727, FieldType::U8},      // code of ClassChoices
    {"gender",                              729, FieldType::U8},      // 1 male, 2 female
    {"alignment",                           735, FieldType::U8},      // code of AlignmentChoices
    {"itemCount",                           804, FieldType::U32},     // number of item records
};
static_assert(std::size(CharacterFieldTable) == 42);

// The row of the table with that name; a name the table lacks does not compile.
consteval const Field& NamedField(std::string_view name) {
  for (const Field& field : CharacterFieldTable)
    if (field.name == name) return field;
  throw "no such field";
}

namespace fields {
inline constexpr const Field& signature = NamedField("signature");
inline constexpr const Field& bodyLength = NamedField("bodyLength");
inline constexpr const Field& currentHitPoints = NamedField("currentHitPoints");
inline constexpr const Field& maxHitPoints = NamedField("maxHitPoints");
inline constexpr const Field& playerModel = NamedField("playerModel");
inline constexpr const Field& thac0 = NamedField("thac0");
inline constexpr const Field& numAttacks = NamedField("numAttacks");
inline constexpr const Field& saveDeath = NamedField("saveDeath");
inline constexpr const Field& saveWands = NamedField("saveWands");
inline constexpr const Field& savePolymorph = NamedField("savePolymorph");
inline constexpr const Field& saveBreath = NamedField("saveBreath");
inline constexpr const Field& saveSpell = NamedField("saveSpell");
inline constexpr const Field& lore = NamedField("lore");
inline constexpr const Field& openLocksBase = NamedField("openLocksBase");
inline constexpr const Field& stealthBase = NamedField("stealthBase");
inline constexpr const Field& findTrapsBase = NamedField("findTrapsBase");
inline constexpr const Field& pickPocketsBase = NamedField("pickPocketsBase");
inline constexpr const Field& profLongSword = NamedField("profLongSword");
inline constexpr const Field& profShortSword = NamedField("profShortSword");
inline constexpr const Field& profBow = NamedField("profBow");
inline constexpr const Field& profSpear = NamedField("profSpear");
inline constexpr const Field& profBlunt = NamedField("profBlunt");
inline constexpr const Field& profSpiked = NamedField("profSpiked");
inline constexpr const Field& profAxe = NamedField("profAxe");
inline constexpr const Field& profMissile = NamedField("profMissile");
inline constexpr const Field& level1 = NamedField("level1");
inline constexpr const Field& level2 = NamedField("level2");
inline constexpr const Field& level3 = NamedField("level3");
inline constexpr const Field& strength = NamedField("strength");
inline constexpr const Field& strengthPercent = NamedField("strengthPercent");
inline constexpr const Field& intelligence = NamedField("intelligence");
inline constexpr const Field& wisdom = NamedField("wisdom");
inline constexpr const Field& dexterity = NamedField("dexterity");
inline constexpr const Field& constitution = NamedField("constitution");
inline constexpr const Field& charisma = NamedField("charisma");
inline constexpr const Field& racialEnemy = NamedField("racialEnemy");
inline constexpr const Field& specialist = NamedField("specialist");
inline constexpr const Field& race = NamedField("race");
inline constexpr const Field& charClass = NamedField("charClass");
inline constexpr const Field& gender = NamedField("gender");
inline constexpr const Field& alignment = NamedField("alignment");
inline constexpr const Field& itemCount = NamedField("itemCount");
}  // namespace fields

constexpr std::array<const Field*, std::size(CharacterFieldTable)> PointersToFields() {
  std::array<const Field*, std::size(CharacterFieldTable)> pointers{};
  for (std::size_t i = 0; i < pointers.size(); ++i) pointers[i] = &CharacterFieldTable[i];
  return pointers;
}

// Every named field, in file order.
inline constexpr std::array<const Field*, std::size(CharacterFieldTable)> CharacterFields = PointersToFields();

// All fixed fields lie in the first FixedFieldsEnd bytes of the file.
inline constexpr std::uint32_t FixedFieldsEnd = 808;


inline constexpr std::uint32_t SignatureLength = 8;
inline constexpr char CharacterSignature[SignatureLength] = {'C', 'H', 'R', ' ', 'V', '1', '.', '0'};

// The name: bytes that no page edits but skaldrun-cli shows, and that no field overlaps.
inline constexpr std::uint32_t NameOffset = 8;
inline constexpr std::uint32_t NameSize = 32;

// The body that bodyLength measures starts at this offset, after the fixed header.
inline constexpr std::uint32_t BodyStart = 100;

inline constexpr std::uint32_t ItemRecordSize = 20;
inline constexpr std::uint32_t ItemSlotCount = 37;
inline constexpr std::uint32_t ItemSlotSize = 2;  // a slot word
inline constexpr std::uint32_t ItemSlotsBeforeTable = 80;

// The bytes of an item record the max-quantities step reads and writes, from the record's start.
inline constexpr std::uint32_t ItemQuantityLow = 10;
inline constexpr std::uint32_t ItemQuantityHigh = 11;
inline constexpr std::uint32_t ItemMark = 16;

// True when the table's fields lie in strictly increasing offset order without overlapping, start
// with the signature at 0, leave the name's bytes to the name, and end at FixedFieldsEnd.
constexpr bool FieldsInFileOrder() {
  const std::span<const Field> table = CharacterFieldTable;
  if (table.front().offset != 0 || FieldWidth(table.front().type) != SignatureLength) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint32_t end = table[i].offset + FieldWidth(table[i].type);
    if (i + 1 < table.size() && end > table[i + 1].offset) return false;
    if (table[i].offset < NameOffset + NameSize && end > NameOffset) return false;
  }
  return table.back().offset + FieldWidth(table.back().type) == FixedFieldsEnd;
}
static_assert(FieldsInFileOrder());
static_assert(NameOffset + NameSize <= BodyStart && BodyStart <= FixedFieldsEnd);
static_assert(ItemQuantityHigh == ItemQuantityLow + 1 && ItemMark < ItemRecordSize);
static_assert(ItemSlotCount * ItemSlotSize <= ItemSlotsBeforeTable);

// Where the item table and its slots lie, computed in unsigned 32-bit arithmetic as the file
// defines it; the offsets may wrap and point anywhere, so every use checks InImage.
struct ItemTableGeometry {
  std::uint32_t itemCount;
  std::uint32_t tableStart;
};

ItemTableGeometry ItemTable(const CharacterImage& image);
std::uint32_t ItemSlotOffset(const ItemTableGeometry& table, std::uint32_t slot);
std::uint32_t ItemRecordOffset(const ItemTableGeometry& table, std::uint32_t record);
