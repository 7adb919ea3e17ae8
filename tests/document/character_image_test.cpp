// Field access at fixed offsets, and the item table geometry.
#include "document/character_image.h"
#include "tests/support/character_builder.h"

#include <gtest/gtest.h>

namespace {

// Checks reads and writes of fields in byte images built by MakeCharacter: byte order, position,
// sign, bounds and the arithmetic of the item table. Bytes that a test does not set hold a known
// pattern, so a write that strays shows up as a changed neighbour. Offsets are given as plain
// numbers and compared with the field table, which ties that table to the file layout.
TEST(CharacterImage, EveryWidthRoundTripsAtOddOffsetsLittleEndian) {
  CharacterImage image = MakeCharacter({}, 64);
  WriteU8(image, 9, 0xAB);
  WriteU16(image, 11, 0xBEEF);
  WriteU32(image, 15, 0xDEADBEEF);
  EXPECT_EQ(ReadU8(image, 9), 0xAB);
  // 0xAB is 171 unsigned, and as a signed byte it reads as 171 - 256 = -85.
  EXPECT_EQ(ReadS8(image, 9), static_cast<std::int8_t>(0xAB));
  EXPECT_EQ(ReadU16(image, 11), 0xBEEF);
  EXPECT_EQ(ReadU32(image, 15), 0xDEADBEEFu);
  // Bytes 9 to 19. The value at 11 is stored as EF BE and the one at 15 as EF BE AD DE, lowest
  // byte first, while the gaps at 10, 13, 14 and 19 keep their pattern.
  const std::vector<std::uint8_t> expected = {
      0xAB, PatternByte(10), 0xEF, 0xBE, PatternByte(13), PatternByte(14), 0xEF, 0xBE, 0xAD, 0xDE, PatternByte(19)};
  EXPECT_EQ(std::vector<std::uint8_t>(image.bytes.begin() + 9, image.bytes.begin() + 20), expected);
}

TEST(CharacterImage, FieldsSitAtTheirOffsetsWithTheirWidths) {
  struct Row {
    const Field* field;
    std::uint32_t offset;
    std::uint32_t width;
  };
  // Offsets and widths are repeated here instead of being read from the Field, so a slip in the
  // field table cannot agree with itself.
  const Row rows[] = {
      // clang-format off
      {&fields::bodyLength, 44, 4},     {&fields::currentHitPoints, 136, 2}, {&fields::maxHitPoints, 138, 2},
      {&fields::playerModel, 140, 2},   {&fields::thac0, 182, 1},           {&fields::numAttacks, 183, 1},
      {&fields::saveDeath, 184, 1},     {&fields::saveSpell, 188, 1},       {&fields::lore, 202, 1},
      // clang-format on
      {&fields::openLocksBase, 203, 1},
      {&fields::pickPocketsBase, 206, 1},
      {&fields::profLongSword, 210, 1},
      // clang-format off
      {&fields::profMissile, 217, 1},   {&fields::level1, 664, 1},          {&fields::level3, 666, 1},
      {&fields::strength, 668, 1},      {&fields::strengthPercent, 669, 1}, {&fields::intelligence, 670, 1},
      {&fields::wisdom, 671, 1},        {&fields::dexterity, 672, 1},       {&fields::constitution, 673, 1},
      {&fields::charisma, 674, 1},      {&fields::racialEnemy, 677, 1},     {&fields::specialist, 682, 2},
      {&fields::race, 726, 1},          {&fields::charClass, 727, 1},       {&fields::gender, 729, 1},
      {&fields::alignment, 735, 1},     {&fields::itemCount, 804, 4},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field->name);
    CharacterImage image = MakeCharacter({}, 900);
    const CharacterImage before = image;
    StoreField(image, *row.field, -1);  // every bit of the field's width set
    // Every byte is visited, so a store that is shifted or too wide is caught. For bodyLength,
    // bytes 44 to 47 must be 0xFF while 43 and 48 keep their old values.
    for (std::uint32_t i = 0; i < 900; ++i) {
      const bool inside = i >= row.offset && i < row.offset + row.width;
      EXPECT_EQ(image.bytes[i], inside ? 0xFF : before.bytes[i]) << "byte " << i;
    }
  }
}

TEST(CharacterImage, FieldTableIsInFileOrderAndInsideTheFixedArea) {
  std::uint32_t end = 0;
  for (const Field* field : CharacterFields) {
    SCOPED_TRACE(field->name);
    // end is the first byte after the previous field. Gaps are allowed, but an overlap or an entry
    // out of order fails.
    EXPECT_GE(field->offset, end);
    end = field->offset + FieldWidth(field->type);
  }
  EXPECT_EQ(end, FixedFieldsEnd);
}

// StoreField keeps the low bits without checking the range, so that is up to its caller. -5 is
// stored as 256 - 5 = 251, and 200 reads back as 200 - 256 = -56.
TEST(CharacterImage, Thac0IsSignedAndStoresItsLowEightBits) {
  CharacterImage image = MakeCharacter({{&fields::thac0, -5}});
  EXPECT_EQ(FieldValue(image, fields::thac0), -5);
  EXPECT_EQ(image.bytes[182], 251);
  StoreField(image, fields::thac0, 200);
  EXPECT_EQ(FieldValue(image, fields::thac0), -56);
}

TEST(CharacterImage, NothingIsReadOrWrittenBeyondTheImage) {
  // Some lengths end just around a field. 183 still holds thac0 at 182 but not numAttacks, 683
  // cuts the two bytes of specialist in half, and 807 leaves itemCount at 804 one byte short.
  for (std::uint32_t length : {0u, 1u, 9u, 183u, 683u, 807u}) {
    SCOPED_TRACE(length);
    CharacterImage image = MakeCharacter({}, length);
    const CharacterImage before = image;
    for (const Field* field : CharacterFields) {
      const bool inside = field->offset + FieldWidth(field->type) <= length;
      EXPECT_EQ(FieldInImage(image, *field), inside) << field->name;
      StoreField(image, *field, 0x12345678);
      if (!inside) {
        EXPECT_EQ(FieldValue(image, *field), 0) << field->name;
      }
    }
    // The two highest offsets wrap when a width is added in 32 bits: 0xFFFFFFFE + 4 gives 2. A
    // bounds check that adds first would let them through.
    for (std::uint32_t offset : {length, length + 1, 0xFFFFFFFFu, 0xFFFFFFFEu}) {
      EXPECT_EQ(ReadU32(image, offset), 0u);
      WriteU32(image, offset, 1);
      WriteU16(image, offset, 1);
      WriteU8(image, offset, 1);
    }
    // Only the size is compared, because the stores to fields inside the image do change its
    // bytes.
    EXPECT_EQ(image.bytes.size(), before.bytes.size());
  }
}

TEST(CharacterImage, ItemTableGeometryFollowsBodyLengthAndItemCount) {
  // bodyLength 1000, itemCount 3: records from 1040 to 1099, slots from 960 to 1033.
  const CharacterImage image = MakeCharacter({{&fields::bodyLength, 1000}, {&fields::itemCount, 3}}, 1100);
  // The records end at 1000 + 100 = 1100, and three of 20 bytes each start at 1100 - 60 = 1040.
  // The slots start 80 bytes before that, at 960.
  const ItemTableGeometry table = ItemTable(image);
  EXPECT_EQ(table.itemCount, 3u);
  EXPECT_EQ(table.tableStart, 1040u);
  EXPECT_EQ(ItemRecordOffset(table, 2) + ItemRecordSize - 1, 1099u);
  EXPECT_EQ(ItemSlotOffset(table, 0), 960u);
  EXPECT_EQ(ItemSlotOffset(table, ItemSlotCount - 1) + 1, 1033u);
}

TEST(CharacterImage, ItemTableGeometryWrapsInUnsigned32BitArithmetic) {
  const CharacterImage image =
      MakeCharacter({{&fields::bodyLength, 0xFFFFFFF0}, {&fields::itemCount, 0x80000000}}, 900);
  const ItemTableGeometry table = ItemTable(image);
  // 100 + 0xFFFFFFF0 wraps to 84, and 20 * 0x80000000 is a multiple of 2^32 and so adds nothing.
  // The table starts at 84 and the slots at 84 - 80 = 4, which look like ordinary offsets although
  // both inputs are absurd.
  EXPECT_EQ(table.tableStart, static_cast<std::uint32_t>(100u + 0xFFFFFFF0u - 20u * 0x80000000u));
  EXPECT_EQ(ItemSlotOffset(table, 0), static_cast<std::uint32_t>(table.tableStart - 80u));
}

}  // namespace
