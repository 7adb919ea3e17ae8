// Drawing characters and sessions. Values cluster where the rules have their edges: the caps,
// the codes of the tables and the bytes just outside them.
#include "tests/properties/generator.h"

#include "document/character_image.h"
#include "document/code_tables.h"

#include <cstring>
#include <string>

namespace {

// Draws test input from one random engine: a character file and a list of session actions. The
// file starts as random bytes, then its signature, fields and item table are written over them,
// with many values either near a limit or spread over their width. Bytes not written keep their
// noise. The order of the draws is part of the result, so adding, dropping or moving one changes
// what later draws of the same seed give.
int Below(Random& random, int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
bool OneIn(Random& random, int n) { return Below(random, n) == 0; }

std::uint8_t AnyByte(Random& random) { return static_cast<std::uint8_t>(Below(random, 256)); }

template <typename Table>
std::int64_t CodeOf(Random& random, const Table& table) {
  // Below(random, 0) would ask for the range 0 to -1, so an empty table yields 0 without a draw.
  return std::size(table) == 0
             ? 0
             : table[static_cast<std::size_t>(Below(random, static_cast<int>(std::size(table))))].code;
}

// Near the cap or anything the width holds.
std::int64_t NearOrAny(Random& random, int cap, std::int64_t widthMax) {
  if (OneIn(random, 3)) return Below(random, static_cast<int>(widthMax + 1));
  // Seven values centred on the cap, held at 0 or above: a cap of 18 gives 15 to 21.
  return std::max(0, cap - 3 + Below(random, 7));
}

void Put(std::vector<std::uint8_t>& bytes, const Field& field, std::int64_t value) {
  CharacterImage image{std::move(bytes)};
  StoreField(image, field, value);
  bytes = std::move(image.bytes);
}

std::string TypedText(Random& random) {
  switch (Below(random, 8)) {
    case 0: return "";
    case 1: return std::to_string(Below(random, 10));
    case 2: return std::to_string(Below(random, 30));
    case 3: return std::to_string(95 + Below(random, 170));
    case 4: return std::to_string(32600 + Below(random, 200));
    // The added digit takes most of these past 32 bits: 500000000 becomes 5000000009.
    case 5: return std::to_string(std::uniform_int_distribution<std::uint32_t>()(random)) + "9";
    case 6: return "-" + std::to_string(Below(random, 300));
    default: return std::to_string(Below(random, 70000));
  }
}

}  // namespace

std::vector<std::uint8_t> GenerateCharacter(Random& random) {
  std::uint32_t length = 808 + static_cast<std::uint32_t>(Below(random, 1600));
  // One file in eight ends before offset 808, so its item count is cut off or absent.
  if (OneIn(random, 8)) length = static_cast<std::uint32_t>(Below(random, 808));
  std::vector<std::uint8_t> bytes(length);
  for (std::uint8_t& b : bytes) b = AnyByte(random);
  if (OneIn(random, 40)) return bytes;  // no signature at all
  std::memcpy(bytes.data(), CharacterSignature, std::min<std::size_t>(SignatureLength, length));

  Put(bytes, fields::strength, NearOrAny(random, 18, 255));
  Put(bytes, fields::strengthPercent, NearOrAny(random, 100, 255));
  for (const Field* f :
       {&fields::intelligence, &fields::wisdom, &fields::dexterity, &fields::constitution, &fields::charisma})
    Put(bytes, *f, NearOrAny(random, 20, 255));
  Put(bytes, fields::gender, OneIn(random, 4) ? AnyByte(random) : 1 + Below(random, 2));
  Put(bytes, fields::race, OneIn(random, 5) ? AnyByte(random) : CodeOf(random, RaceChoices));
  Put(bytes, fields::charClass, OneIn(random, 5) ? AnyByte(random) : CodeOf(random, ClassChoices));
  Put(bytes, fields::alignment, OneIn(random, 5) ? AnyByte(random) : CodeOf(random, AlignmentChoices));
  Put(bytes, fields::racialEnemy, OneIn(random, 3) ? 0 : CodeOf(random, RacialEnemyChoices));
  Put(bytes, fields::specialist, OneIn(random, 5) ? Below(random, 65536) : CodeOf(random, SpecialistChoices));
  Put(bytes, fields::playerModel, OneIn(random, 5) ? Below(random, 65536) : CodeOf(random, PlayerModelChoices));
  for (const Field* f :
       {&fields::openLocksBase, &fields::stealthBase, &fields::findTrapsBase, &fields::pickPocketsBase})
    Put(bytes, *f, OneIn(random, 4) ? 0 : AnyByte(random));
  // Four zeros drawn one by one would be rare, and the rebase check treats all-zero bases as a
  // case of their own.
  if (OneIn(random, 5))
    for (const Field* f :
         {&fields::openLocksBase, &fields::stealthBase, &fields::findTrapsBase, &fields::pickPocketsBase})
      Put(bytes, *f, 0);
  // These bytes are written directly rather than through Put, so the loop keeps its own check
  // against a short file.
  for (std::uint32_t at = fields::profLongSword.offset; at <= fields::profMissile.offset; ++at)
    if (at < length) bytes[at] = static_cast<std::uint8_t>(NearOrAny(random, 7, 255));
  Put(bytes, fields::numAttacks, NearOrAny(random, 5, 255));
  Put(bytes, fields::maxHitPoints, NearOrAny(random, 32622, 65535));
  Put(bytes, fields::currentHitPoints, NearOrAny(random, 30, 65535));
  for (const Field* f : {&fields::level1, &fields::level2, &fields::level3}) Put(bytes, *f, NearOrAny(random, 20, 255));

  // The item table: mostly inside the file with a few slotted records, else pointing anywhere.
  const std::uint32_t count = static_cast<std::uint32_t>(Below(random, 12));
  std::uint32_t body = 0;
  switch (Below(random, 6)) {
    case 0: body = std::uniform_int_distribution<std::uint32_t>()(random); break;
    case 1: body = length + static_cast<std::uint32_t>(Below(random, 100)); break;  // ends past the file
    case 2: body = static_cast<std::uint32_t>(Below(random, 200)); break;           // wraps below 0
    default:
      // Where the file has room, the table ends 0 to 39 bytes before the end of the file. A length
      // of 1000 with 5 records and a draw of 0 gives body 900, so records from 900 to 999 and
      // slots from 820.
      if (length > 100 + 20 * count + 100)
        body = length - 100 - static_cast<std::uint32_t>(Below(random, 40));
      else
        body = length;
  }
  Put(bytes, fields::bodyLength, body);
  // One stored count in ten is any 32-bit number, while the loops below go on using the small
  // count.
  Put(bytes, fields::itemCount, OneIn(random, 10) ? std::uniform_int_distribution<std::uint32_t>()(random) : count);
  CharacterImage image{std::move(bytes)};
  // Taken after body length and item count are stored, as both decide where the table lies.
  const ItemTableGeometry table = ItemTable(image);
  for (std::uint32_t k = 0; k < ItemSlotCount; ++k) {
    const int kind = Below(random, 4);
    // Half the slots draw from 0 to count + 1, so two of those values are just past the last
    // record.
    const std::uint32_t value = kind == 0   ? 0xFFFF
                                : kind == 1 ? static_cast<std::uint32_t>(Below(random, 65536))
                                            : static_cast<std::uint32_t>(Below(random, static_cast<int>(count + 2)));
    WriteU16(image, ItemSlotOffset(table, k), static_cast<std::uint16_t>(value));
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t at = ItemRecordOffset(table, i);
    // Shape 0 gives a quantity of 0, shape 1 one below 256, and the rest any 16-bit value, which
    // covers each way a quantity may rise.
    const int shape = Below(random, 4);
    WriteU8(image, at + 10, shape == 0 ? 0 : AnyByte(random));
    WriteU8(image, at + 11, shape <= 1 ? 0 : AnyByte(random));
  }
  return std::move(image.bytes);
}

std::vector<session::Action> GenerateActions(Random& random, int maxActions) {
  using session::Step;
  // The person types and picks far more often than they save, open or restore.
  // clang-format off
  constexpr Step Weighted[] = {Step::Type, Step::Type, Step::Type,  Step::Type,    Step::Pick,    Step::Pick,
                               Step::Pick, Step::Click, Step::Tab,  Step::Tab,     Step::Tab,     Step::Save,
                               // clang-format on
                               Step::Save, Step::SaveAs, Step::Restore, Step::Open, Step::About};
  // maxActions must be at least 1, and the list is never empty.
  std::vector<session::Action> actions(static_cast<std::size_t>(1 + Below(random, maxActions)));
  for (session::Action& action : actions) {
    // Typing is 4 of the 17 entries, picking 3 and tabbing 3.
    action.step = Weighted[Below(random, static_cast<int>(std::size(Weighted)))];
    action.target = AnyByte(random);
    action.choice = AnyByte(random);
    if (action.step == Step::Type) action.text = TypedText(random);
  }
  return actions;
}
