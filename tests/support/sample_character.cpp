/*
 * Makes a complete character image from two sizes: a zeroed buffer receives the signature, then a
 * table of field values, and last the item slots. Whatever these steps do not write stays zero,
 * the item records included.
 */
#include "tests/support/sample_character.h"

#include <cstring>

CharacterImage SampleCharacter(std::uint32_t bodyLength, std::uint32_t itemCount) {
  CharacterImage image;
  // bodyLength excludes what lies before BodyStart, so the image is longer than the body by that
  // much.
  image.bytes.assign(BodyStart + bodyLength, 0);
  std::memcpy(image.bytes.data(), CharacterSignature, SignatureLength);
  const struct {
    const Field* field;
    std::int64_t value;
  } values[] = {
      // clang-format off
      {&fields::bodyLength, bodyLength},  {&fields::itemCount, itemCount},  {&fields::maxHitPoints, 38},
      {&fields::currentHitPoints, 38},    {&fields::playerModel, 0x6300},   {&fields::thac0, 17},
      {&fields::numAttacks, 1},           {&fields::saveDeath, 12},         {&fields::saveWands, 13},
      {&fields::savePolymorph, 11},       {&fields::saveBreath, 15},        {&fields::saveSpell, 14},
      {&fields::lore, 22},                {&fields::openLocksBase, 45},     {&fields::stealthBase, 40},
      {&fields::findTrapsBase, 35},       {&fields::pickPocketsBase, 50},   {&fields::profShortSword, 2},
      {&fields::profBow, 1},              {&fields::level1, 7},             {&fields::strength, 12},
      {&fields::intelligence, 14},        {&fields::wisdom, 10},            {&fields::dexterity, 17},
      {&fields::constitution, 13},        {&fields::charisma, 11},          {&fields::racialEnemy, 0},
      {&fields::specialist, 0x4000},      {&fields::race, 1},               {&fields::charClass, 4},
      {&fields::gender, 2},               {&fields::alignment, 0x32},
      // clang-format on
  };
  for (const auto& v : values) StoreField(image, *v.field, v.value);
  // Computed from the image alone, so it has to come after the loop that stores the body length
  // and item count.
  const ItemTableGeometry table = ItemTable(image);
  // With itemCount 3, slots 0 to 2 hold 0, 1 and 2 and the others 0xFFFF. A count above
  // ItemSlotCount leaves the surplus records without a slot.
  for (std::uint32_t k = 0; k < ItemSlotCount; ++k)
    WriteU16(image, ItemSlotOffset(table, k), k < itemCount ? static_cast<std::uint16_t>(k) : 0xFFFF);
  return image;
}
