// Bounds-checked little-endian access to the character image.
#include "document/character_image.h"

std::uint32_t ImageLength(const CharacterImage& image) { return static_cast<std::uint32_t>(image.bytes.size()); }

bool InImage(const CharacterImage& image, std::uint32_t offset, std::uint32_t width) {
  // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFFF with width 4 ends at
  // 0x100000003 and is refused, where a 32-bit sum would give 3 and pass.
  const std::uint64_t end = std::uint64_t{offset} + width;
  return end <= image.bytes.size();
}

std::uint8_t ReadU8(const CharacterImage& image, std::uint32_t offset) {
  return InImage(image, offset, 1) ? image.bytes[offset] : 0;
}

std::int8_t ReadS8(const CharacterImage& image, std::uint32_t offset) {
  return static_cast<std::int8_t>(ReadU8(image, offset));
}

std::uint16_t ReadU16(const CharacterImage& image, std::uint32_t offset) {
  if (!InImage(image, offset, 2)) return 0;
  return static_cast<std::uint16_t>(image.bytes[offset] | image.bytes[offset + 1] << 8);
}

std::uint32_t ReadU32(const CharacterImage& image, std::uint32_t offset) {
  if (!InImage(image, offset, 4)) return 0;
  std::uint32_t value = 0;
  // Starts at the highest byte, offset + 3, and shifts it up as lower ones join. The test comes
  // before the decrement, so the unsigned i ends after 0 without being used wrapped.
  for (std::uint32_t i = 4; i-- > 0;) value = value << 8 | image.bytes[offset + i];
  return value;
}

void WriteU8(CharacterImage& image, std::uint32_t offset, std::uint8_t value) {
  if (InImage(image, offset, 1)) image.bytes[offset] = value;
}

void WriteU16(CharacterImage& image, std::uint32_t offset, std::uint16_t value) {
  // The whole width is checked before the first store, so a value straddling the end of the image
  // is dropped, never half written.
  if (!InImage(image, offset, 2)) return;
  image.bytes[offset] = static_cast<std::uint8_t>(value);
  image.bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(CharacterImage& image, std::uint32_t offset, std::uint32_t value) {
  if (!InImage(image, offset, 4)) return;
  for (std::uint32_t i = 0; i < 4; ++i) image.bytes[offset + i] = static_cast<std::uint8_t>(value >> 8 * i);
}

bool FieldInImage(const CharacterImage& image, const Field& field) {
  return InImage(image, field.offset, FieldWidth(field.type));
}

std::int64_t FieldValue(const CharacterImage& image, const Field& field) {
  switch (field.type) {
    case FieldType::Chars8: return 0;
    case FieldType::U8: return ReadU8(image, field.offset);
    case FieldType::S8: return ReadS8(image, field.offset);
    case FieldType::U16: return ReadU16(image, field.offset);
    case FieldType::U32: return ReadU32(image, field.offset);
  }
  return 0;
}

void StoreField(CharacterImage& image, const Field& field, std::int64_t value) {
  // Conversion to unsigned keeps the two's complement bits of a negative value: -1 stored in an S8
  // field becomes 0xFF, which ReadS8 turns back into -1.
  const auto bits = static_cast<std::uint64_t>(value);
  switch (field.type) {
    case FieldType::Chars8: return;
    case FieldType::U8:
    case FieldType::S8: WriteU8(image, field.offset, static_cast<std::uint8_t>(bits)); return;
    case FieldType::U16: WriteU16(image, field.offset, static_cast<std::uint16_t>(bits)); return;
    case FieldType::U32: WriteU32(image, field.offset, static_cast<std::uint32_t>(bits)); return;
  }
}

ItemTableGeometry ItemTable(const CharacterImage& image) {
  const auto bodyLength = static_cast<std::uint32_t>(FieldValue(image, fields::bodyLength));
  const auto itemCount = static_cast<std::uint32_t>(FieldValue(image, fields::itemCount));
  // Counts back from the end of the body: bodyLength 1000 with 3 items gives 100 + 1000 - 60 =
  // 1040. With bodyLength 0 and 6 items it wraps to 0xFFFFFFEC.
  return {itemCount, BodyStart + bodyLength - ItemRecordSize * itemCount};
}

std::uint32_t ItemSlotOffset(const ItemTableGeometry& table, std::uint32_t slot) {
  // The last slot, 36, lies at tableStart - 8, so the 37 words leave 6 bytes between them and the
  // first record.
  return table.tableStart - ItemSlotsBeforeTable + ItemSlotSize * slot;
}

std::uint32_t ItemRecordOffset(const ItemTableGeometry& table, std::uint32_t record) {
  return table.tableStart + ItemRecordSize * record;
}
