// The byte ownership check, written from the file layout alone so that it does not share a fault
// with the code it checks.
#include "tests/properties/byte_rules.h"

#include "document/character_image.h"
#include "document/editor_state.h"
#include "tests/properties/session.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Judges a written character file against the one it came from by giving each byte an owner and
// looking at what moved. Field bytes are marked first, then the item bytes of slotted records,
// which take only bytes still free, so a field wins where the two overlap. A changed byte without
// an owner is reported first, then an item byte that moved in a way its rule does not allow.
// CheckWrittenFiles runs this over the files a session leaves in the current folder.
enum Owner : std::uint8_t { Nobody, FieldRule, ItemRule };

constexpr std::uint32_t ItemBytes[] = {10, 11, 16};

bool NeverChanges(const Field* field) {
  return field == &fields::signature || field == &fields::bodyLength || field == &fields::itemCount;
}

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Four bytes that do not all lie in the file read as 0, so a file too short for its item count has
// no records to mark.
std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, std::uint32_t at) {
  if (std::uint64_t{at} + 4 > bytes.size()) return 0;
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Marks bytes 10, 11 and 16 of every record that a slot of image names.
void MarkSlottedRecords(const std::vector<std::uint8_t>& image, std::vector<Owner>& owner) {
  const std::uint32_t count = Dword(image, 804);
  // Unsigned arithmetic wraps modulo 2^32 here. With 5 records and a dword of 1000 at 44, the
  // records start at 1000 and end before 1100, and the 37 slots fill 920 to 993.
  const std::uint32_t start = 100u + Dword(image, 44) - 20u * count;
  for (std::uint32_t k = 0; k < 37; ++k) {
    const std::uint32_t slotAt = start - 80u + 2u * k;
    // Added in 64 bits: a slot at 4294967294 would wrap to 0 in 32 bits and pass as inside the
    // file.
    if (std::uint64_t{slotAt} + 2 > image.size()) continue;
    const std::uint16_t v = Word(image, slotAt);
    if (v >= count) continue;
    const std::uint32_t recordAt = start + 20u * v;
    if (std::uint64_t{recordAt} + 20 > image.size()) continue;
    for (std::uint32_t b : ItemBytes)
      if (owner[recordAt + b] == Nobody) owner[recordAt + b] = ItemRule;
  }
}

std::string Offending(std::size_t at, const std::vector<std::uint8_t>& original,
                      const std::vector<std::uint8_t>& written, const char* why) {
  return std::string(why) + " at offset " + std::to_string(at) + ": " + std::to_string(original[at]) + " became " +
         std::to_string(written[at]);
}

}  // namespace

std::string UnownedChange(const std::vector<std::uint8_t>& original, const std::vector<std::uint8_t>& written) {
  // Tested first because the loops below index written by original's size.
  if (written.size() != original.size())
    return "length " + std::to_string(original.size()) + " became " + std::to_string(written.size());
  std::vector<Owner> owner(original.size(), Nobody);
  for (const Field* field : CharacterFields) {
    if (NeverChanges(field)) continue;
    for (std::uint32_t i = 0; i < FieldWidth(field->type); ++i)
      if (std::uint64_t{field->offset} + i < owner.size()) owner[field->offset + i] = FieldRule;
  }
  MarkSlottedRecords(original, owner);
  // A field can lie over the slots, so the written file may name other records than the original
  // did.
  MarkSlottedRecords(written, owner);

  for (std::size_t at = 0; at < original.size(); ++at)
    if (owner[at] == Nobody && written[at] != original[at])
      return Offending(at, original, written, "a byte no rule owns changed");

  // A slotted record's quantity only rises to the largest value of its width, and its byte 16
  // only becomes 1; records whose bytes some field shares are left to the field's rule.
  for (std::size_t at = 0; at + 16 < original.size(); ++at) {
    if (owner[at + 10] != ItemRule || owner[at + 11] != ItemRule || owner[at + 16] != ItemRule) continue;
    const unsigned before = Word(original, at + 10);
    const unsigned after = Word(written, at + 10);
    // A quantity of 7 may become 255 and 300 may become 65535, while 0 must stay 0.
    const unsigned raised = before == 0 ? 0 : before < 256 ? 255 : 65535;
    if (after != before && after != raised) return Offending(at + 10, original, written, "an item quantity moved");
    if (written[at + 16] != original[at + 16] && written[at + 16] != 1)
      return Offending(at + 16, original, written, "an item mark moved");
  }
  return "";
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CheckWrittenFiles(const std::vector<std::uint8_t>& original) {
  const bool character =
      original.size() >= SignatureLength && std::memcmp(original.data(), CharacterSignature, SignatureLength) == 0;
  if (!character) {
    if (ReadWholeFile(session::HeroFile) != original) return "hero.chr: a file that is no character changed";
    return "";
  }
  for (const char* name : {session::HeroFile, session::CopyFile, BackupFileName}) {
    std::ifstream probe(name, std::ios::binary);
    // A file that cannot be opened is skipped, since a session need not write all three.
    if (!probe) continue;
    const std::string verdict = UnownedChange(original, ReadWholeFile(name));
    if (!verdict.empty()) return std::string(name) + ": " + verdict;
  }
  return "";
}
