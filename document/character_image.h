// The character file in memory and every field the editor reads or writes in it.
//
// The editor never parses a character into a structure: it holds the whole file as one byte array
// and reaches single fields at fixed offsets, carrying every other byte through untouched.
// Multi-byte fields are little-endian and unaligned; thac0 is the one signed field.
//
// The fixed fields are the rows of SKALDRUN_CHARACTER_FIELDS below, offset by offset; the one range
// of the fixed area that no field covers and the editor reads is the name: 32 bytes at 8,
// NUL-padded, shown by skaldrun-cli only.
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

// Every named field in file order, one row each: the layout of the file's fixed area, and the one
// list CharacterFieldTable and the fields:: names are made from. A field added here is known to
// the table, to fields:: and to the file-order check below at once.
//       name              offset  type     meaning
// clang-format off
#define SKALDRUN_CHARACTER_FIELDS(FIELD)                                                             \
  FIELD(signature,           0,    Chars8)  /* "CHR V1.0", checked byte for byte by the load */      \
  FIELD(bodyLength,          44,   U32)     /* the item table ends at BodyStart + bodyLength */      \
  FIELD(currentHitPoints,    136,  U16)     /* kept equal to maxHitPoints by the Special page */     \
  FIELD(maxHitPoints,        138,  U16)     /* "Hit Point Base" */                                   \
  FIELD(playerModel,         140,  U16)     /* code of PlayerModelChoices */                         \
  FIELD(thac0,               182,  S8)      /* the one signed field, -128..127 */                    \
  FIELD(numAttacks,          183,  U8)                                                               \
  FIELD(saveDeath,           184,  U8)                                                               \
  FIELD(saveWands,           185,  U8)                                                               \
  FIELD(savePolymorph,       186,  U8)                                                               \
  FIELD(saveBreath,          187,  U8)                                                               \
  FIELD(saveSpell,           188,  U8)                                                               \
  FIELD(lore,                202,  U8)                                                               \
  FIELD(openLocksBase,       203,  U8)      /* thief-skill bases, modulo 256 */                      \
  FIELD(stealthBase,         204,  U8)                                                               \
  FIELD(findTrapsBase,       205,  U8)                                                               \
  FIELD(pickPocketsBase,     206,  U8)                                                               \
  FIELD(profLongSword,       210,  U8)                                                               \
  FIELD(profShortSword,      211,  U8)                                                               \
  FIELD(profBow,             212,  U8)                                                               \
  FIELD(profSpear,           213,  U8)                                                               \
  FIELD(profBlunt,           214,  U8)                                                               \
  FIELD(profSpiked,          215,  U8)                                                               \
  FIELD(profAxe,             216,  U8)                                                               \
  FIELD(profMissile,         217,  U8)                                                               \
  FIELD(level1,              664,  U8)                                                               \
  FIELD(level2,              665,  U8)                                                               \
  FIELD(level3,              666,  U8)                                                               \
  FIELD(strength,            668,  U8)                                                               \
  FIELD(strengthPercent,     669,  U8)      /* meaningful only beside a strength of 18 */            \
  FIELD(intelligence,        670,  U8)                                                               \
  FIELD(wisdom,              671,  U8)                                                               \
  FIELD(dexterity,           672,  U8)                                                               \
  FIELD(constitution,        673,  U8)                                                               \
  FIELD(charisma,            674,  U8)                                                               \
  FIELD(racialEnemy,         677,  U8)      /* code of RacialEnemyChoices */                         \
  FIELD(specialist,          682,  U16)     /* code of SpecialistChoices */                          \
  FIELD(race,                726,  U8)      /* code of RaceChoices */                                \
  FIELD(charClass,           727,  U8)      /* code of ClassChoices */                               \
  FIELD(gender,              729,  U8)      /* 1 male, 2 female */                                   \
  FIELD(alignment,           735,  U8)      /* code of AlignmentChoices */                           \
  FIELD(itemCount,           804,  U32)     /* number of 20-byte item records */
// clang-format on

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

// Every named field, in file order: the rows of SKALDRUN_CHARACTER_FIELDS.
#define SKALDRUN_FIELD_ROW(name, offset, type) {#name, offset, FieldType::type},
inline constexpr Field CharacterFieldTable[] = {SKALDRUN_CHARACTER_FIELDS(SKALDRUN_FIELD_ROW)};
#undef SKALDRUN_FIELD_ROW

// The row of the table with that name; a name the table lacks does not compile.
consteval const Field& NamedField(std::string_view name) {
  for (const Field& field : CharacterFieldTable)
    if (field.name == name) return field;
  throw "no such field";
}

// fields::strength and the like, each the table's row of that name.
namespace fields {
#define SKALDRUN_FIELD_NAME(name, offset, type) inline constexpr const Field& name = NamedField(#name);
SKALDRUN_CHARACTER_FIELDS(SKALDRUN_FIELD_NAME)
#undef SKALDRUN_FIELD_NAME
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
