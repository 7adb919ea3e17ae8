// Writes a character file for the end-to-end test and the screenshots: a signed image with an
// ordinary-looking character, any named field set from the command line (name=value), and one
// item table with a few slotted records.
//   make_character OUT [field=value ...]
#include "document/character_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const Field* FindField(const std::string& name) {
  for (const Field* field : CharacterFields)
    if (name == field->name) return field;
  return nullptr;
}

// A level-7 Human thief with a 20-byte item table of three records at the end of the body.
CharacterImage Ordinary() {
  CharacterImage image;
  image.bytes.assign(1200, 0);
  std::memcpy(image.bytes.data(), CharacterSignature, 8);
  const struct {
    const Field* field;
    std::int64_t value;
  } values[] = {
      {&fields::bodyLength, 1000},     {&fields::itemCount, 3},        {&fields::maxHitPoints, 38},
      {&fields::currentHitPoints, 38}, {&fields::playerModel, 0x6300}, {&fields::thac0, 17},
      {&fields::numAttacks, 1},        {&fields::saveDeath, 12},       {&fields::saveWands, 13},
      {&fields::savePolymorph, 11},    {&fields::saveBreath, 15},      {&fields::saveSpell, 14},
      {&fields::lore, 22},             {&fields::openLocksBase, 45},   {&fields::stealthBase, 40},
      {&fields::findTrapsBase, 35},    {&fields::pickPocketsBase, 50}, {&fields::profShortSword, 2},
      {&fields::profBow, 1},           {&fields::level1, 7},           {&fields::strength, 12},
      {&fields::intelligence, 14},     {&fields::wisdom, 10},          {&fields::dexterity, 17},
      {&fields::constitution, 13},     {&fields::charisma, 11},        {&fields::racialEnemy, 0},
      {&fields::specialist, 0x4000},   {&fields::race, 1},             {&fields::charClass, 4},
      {&fields::gender, 2},            {&fields::alignment, 0x32},
  };
  for (const auto& v : values) StoreField(image, *v.field, v.value);
  const ItemTableGeometry table = ItemTable(image);
  for (std::uint32_t k = 0; k < ItemSlotCount; ++k) WriteU16(image, ItemSlotOffset(table, k), k < 3 ? k : 0xFFFF);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_character OUT [field=value ...]\n");
    return 2;
  }
  CharacterImage image = Ordinary();
  for (int i = 2; i < argc; ++i) {
    const std::string setting = argv[i];
    const std::size_t eq = setting.find('=');
    const Field* field = eq == std::string::npos ? nullptr : FindField(setting.substr(0, eq));
    if (field == nullptr) {
      std::fprintf(stderr, "make_character: unknown setting %s\n", argv[i]);
      return 2;
    }
    StoreField(image, *field, std::strtoll(setting.c_str() + eq + 1, nullptr, 0));
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  return out ? 0 : 1;
}
