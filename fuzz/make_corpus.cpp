// Writes the seed corpus of the fuzz targets:
//   make_corpus OUT    fills OUT/load, OUT/edits and OUT/files
// load: real-shaped characters (header, body, item slots and records) from the seeded generator,
// short files around the signature and the fixed fields, and files whose item geometry points
// outside the file or wraps. edits: a file length, a character and an encoded session each.
// files: load, save, Save As onto a second name and backup, with each step of the file seam
// failing in turn, before a character.
#include "document/character_image.h"
#include "tests/properties/generator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr char TextAlphabet[] = "0123456789";

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Signed(std::size_t length, std::uint8_t fill) {
  std::vector<std::uint8_t> bytes(length, fill);
  std::copy_n(CharacterSignature, std::min<std::size_t>(SignatureLength, length), bytes.begin());
  return bytes;
}

// The inverse of session::DecodeActions for texts of digits; longer texts are cut to 7.
std::vector<std::uint8_t> Encode(const std::vector<session::Action>& actions) {
  std::vector<std::uint8_t> bytes;
  for (const session::Action& action : actions) {
    std::string text;
    for (char c : action.text)
      if (c >= '0' && c <= '9' && text.size() < 7) text.push_back(c);
    const bool typing = action.step == session::Step::Type;
    bytes.push_back(static_cast<std::uint8_t>(action.step));
    bytes.push_back(action.target);
    bytes.push_back(typing ? static_cast<std::uint8_t>(text.size()) : action.choice);
    if (typing)
      for (char c : text) bytes.push_back(static_cast<std::uint8_t>(std::strchr(TextAlphabet, c) - TextAlphabet));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus OUT\n");
    return 2;
  }
  const std::string out = argv[1];
  ::mkdir(out.c_str(), 0755);
  ::mkdir((out + "/load").c_str(), 0755);
  ::mkdir((out + "/edits").c_str(), 0755);
  ::mkdir((out + "/files").c_str(), 0755);
  int written = 0;
  const auto load = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Write(out + "/load/" + name, bytes);
    ++written;
  };

  for (std::uint32_t seed = 1; seed <= 48; ++seed) {
    Random random(seed);
    load("generated-" + std::to_string(seed), GenerateCharacter(random));
  }
  // Lengths at the edges of the signature, of bodyLength, of the body and of the fixed fields.
  const std::uint32_t bodyLengthAt = fields::bodyLength.offset;
  for (std::uint32_t length : {0u, 1u, 5u, SignatureLength - 1, SignatureLength, SignatureLength + 1, bodyLengthAt,
                               bodyLengthAt + 4, BodyStart, FixedFieldsEnd - 1, FixedFieldsEnd, FixedFieldsEnd + 1})
    load("short-" + std::to_string(length), Signed(length, 0x11));
  std::vector<std::uint8_t> lower = Signed(900, 0);
  std::memcpy(lower.data(), "chr v1.0", SignatureLength);
  load("lower-case-signature", lower);

  // Item geometry pointing past the end, before the start, and wrapping round 2^32.
  const struct {
    const char* name;
    std::uint32_t bodyLength, itemCount;
  } geometries[] = {
      // clang-format off
      {"table-past-end", 5000, 3},        {"table-before-start", 10, 3},  {"table-wraps", 0xFFFFFFF0u, 2},
      {"count-huge", 1000, 0x0CCCCCCCu},  {"count-max", 1000, 0xFFFFFFFFu}, {"slots-in-fields", 700, 0},
      {"records-in-fields", 120, 5},      {"table-at-end", 1100, 4},
      // clang-format on
  };
  for (const auto& g : geometries) {
    CharacterImage image{Signed(1200, 0)};
    StoreField(image, fields::bodyLength, g.bodyLength);
    StoreField(image, fields::itemCount, g.itemCount);
    const ItemTableGeometry table = ItemTable(image);
    for (std::uint32_t k = 0; k < ItemSlotCount; ++k)
      WriteU16(image, ItemSlotOffset(table, k), static_cast<std::uint16_t>(k % 5));
    for (std::uint32_t i = 0; i < 5; ++i) {
      WriteU8(image, ItemRecordOffset(table, i) + 10, static_cast<std::uint8_t>(3 * i));
      WriteU8(image, ItemRecordOffset(table, i) + 11, static_cast<std::uint8_t>(i % 2));
    }
    load(g.name, image.bytes);
  }

  for (std::uint32_t seed = 1; seed <= 48; ++seed) {
    Random random(seed + 1000);
    std::vector<std::uint8_t> file = GenerateCharacter(random);
    if (file.size() > 0xFFFF) file.resize(0xFFFF);
    std::vector<std::uint8_t> input = {static_cast<std::uint8_t>(file.size()),
                                       static_cast<std::uint8_t>(file.size() >> 8)};
    input.insert(input.end(), file.begin(), file.end());
    const std::vector<std::uint8_t> actions = Encode(GenerateActions(random, 16));
    input.insert(input.end(), actions.begin(), actions.end());
    Write(out + "/edits/session-" + std::to_string(seed), input);
    ++written;
  }
  // The header of file_fuzzer.cpp: operations, failing step, asks before it, flags.
  constexpr std::uint8_t LoadSaveSaveAsBackup = 0 | 1 << 2 | 2 << 4 | 3 << 6;
  for (std::uint8_t step = 0; step <= 6; ++step) {
    for (std::uint8_t asks = 0; asks <= 1; ++asks) {
      for (std::uint8_t flags : {1, 2, 4 | 8}) {
        Random random(100u + step * 4u + asks * 2u + flags);
        std::vector<std::uint8_t> input = {LoadSaveSaveAsBackup, step, asks, flags};
        const std::vector<std::uint8_t> file = GenerateCharacter(random);
        input.insert(input.end(), file.begin(), file.begin() + std::min<std::size_t>(file.size(), 16 * 1024));
        Write(out + "/files/step-" + std::to_string(step) + "-" + std::to_string(asks) + "-" + std::to_string(flags),
              input);
        ++written;
      }
    }
  }
  std::printf("make_corpus: %d seed files in %s\n", written, out.c_str());
  return 0;
}
