// Writes the seed corpus of the fuzz targets:
//   make_corpus OUT    fills OUT/load, OUT/edits, OUT/files and OUT/cli, and writes OUT/cli.dict
// load: real-shaped characters (header, body, item slots and records) from the seeded generator,
// short files around the signature and the fixed fields, and files whose item geometry points
// outside the file or wraps. edits: a file length, a character and an encoded session each.
// files: load, save, Save As onto a second name and backup, with each step of the file seam
// failing in turn, before a character. cli: show --json's lines of the generated characters as
// they are and with each field and skill changed, under every apply option, and set's words for
// every NAME; cli.dict: the words of those, made from the same tables the program uses.
#include "cli/command_line.h"
#include "cli/edit_bindings.h"
#include "document/character_image.h"
#include "tests/properties/generator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

// show --json's line for a character named hero.chr, without its newline.
std::string ShownLine(const std::vector<std::uint8_t>& character) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::string folder = (std::filesystem::temp_directory_path() / "skaldrun-corpus-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return "";
  std::filesystem::current_path(folder);
  Write("hero.chr", character);
  std::ostringstream out;
  std::ostringstream err;
  RunCommandLine({"skaldrun-cli", "show", "--json", "hero.chr"}, out, err);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  std::string line = out.str();
  if (!line.empty()) line.pop_back();
  return line;
}

// A libFuzzer dictionary entry: the text in quotes, every byte that is not plain printed as \xHH.
std::string DictionaryEntry(const std::string& text) {
  std::string entry = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      entry += escaped;
    } else {
      entry += c;
    }
  }
  return entry + "\"";
}

// text with the first from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What a NAME takes, for a seed: a list's first entry, a button, a box's 1 or a number.
std::string ValueFor(const EditBinding& binding) {
  switch (binding.kind) {
    case EntryKind::ChoiceList: return binding.choices.empty() ? "" : binding.choices.front().name;
    case EntryKind::GenderRadio: return "Female";
    case EntryKind::CheckBox: return "1";
    case EntryKind::SignedEdit: return "-5";
    case EntryKind::NumberEdit: break;
  }
  return "17";
}

int WriteCliCorpus(const std::string& out) {
  ::mkdir((out + "/cli").c_str(), 0755);
  int written = 0;
  const auto seed = [&](const std::string& name, std::uint8_t mode, std::uint8_t character, const std::string& text) {
    std::vector<std::uint8_t> input = {mode, character};
    input.insert(input.end(), text.begin(), text.end());
    Write(out + "/cli/" + name, input);
    ++written;
  };
  constexpr std::uint8_t SetMode = 0x80;
  constexpr std::uint8_t Characters = 4;  // as cli_fuzzer.cpp picks them
  for (std::uint8_t character = 0; character < Characters; ++character) {
    Random random(1000 + character);
    const std::string line = ShownLine(GenerateCharacter(random));
    if (line.empty()) continue;
    const std::string other = line.substr(0, line.find("hero.chr")) + "other.chr" +
                              line.substr(line.find("hero.chr") + std::string("hero.chr").size());
    const std::string c = std::to_string(character);
    for (std::uint8_t options = 0; options < 16; ++options)
      seed("apply-" + c + "-as-shown-" + std::to_string(options), options, character, line + "\n" + other + "\n");
    const nlohmann::ordered_json shown = nlohmann::ordered_json::parse(line);
    for (const char* section : {"fields", "effective"})
      for (const auto& [name, value] : shown[section].items()) {
        nlohmann::ordered_json changed = shown;
        changed[section][name] = value.is_number() ? value.get<std::int64_t>() + 1 : std::int64_t{1};
        seed("apply-" + c + "-" + name, character % 2 == 0 ? 0 : 2 | 8, character, changed.dump() + "\n");
      }
    seed("apply-" + c + "-twice", 2 | 8, character, line + "\n" + line + "\n");
    // Lines that are refused, each beside one that is entered.
    nlohmann::ordered_json lore = shown;
    lore["fields"]["lore"] = 7;
    const std::string changed = lore.dump();
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"changed-twice", changed + "\n" + changed},
        {"unknown-field", Replaced(changed, "\"lore\":", "\"strenght\":3,\"lore\":")},
        {"unknown-skill", Replaced(changed, "\"effective\":{", "\"effective\":{\"stealth\":3,")},
        {"key-twice", Replaced(changed, "\"lore\":", "\"lore\":1,\"lore\":")},
        {"beyond", Replaced(changed, "\"lore\":7", "\"lore\":18446744073709551615")},
        {"overflow", Replaced(changed, "\"lore\":7", "\"lore\":1e400")},
        {"zeros", Replaced(changed, "\"lore\":7", "\"lore\":7.00")},
        {"exponent", Replaced(changed, "\"lore\":7", "\"lore\":7e0")},
        {"deep", Replaced(changed, "\"lore\":7", "\"lore\":[[[[[[[[[7]]]]]]]]]")},
        {"effective-array", Replaced(changed, "\"effective\":{", "\"effective\":[],\"x\":{")},
        {"not-json", changed.substr(0, changed.size() / 2)},
    };
    for (const auto& [name, text] : refused)
      seed("apply-" + c + "-" + name, character % 2 == 0 ? 0 : 2 | 8, character, text + "\n" + other + "\n");
    // set: every NAME with a value its control takes, one beyond its cap, and the options.
    for (const EditBinding& binding : EditBindings) {
      seed("set-" + c + "-" + binding.name, SetMode, character,
           std::string("hero.chr\n") + binding.name + "=" + ValueFor(binding));
      if (binding.kind == EntryKind::NumberEdit || binding.kind == EntryKind::SignedEdit)
        seed("set-" + c + "-" + binding.name + "-beyond", SetMode, character,
             "hero.chr\n" + std::string(binding.name) + "=" + std::to_string(binding.cap + 45));
    }
    const std::vector<std::pair<std::string, std::string>> words = {
        {"none", "hero.chr"},
        {"options", "--output=x.chr\n--force\n--quiet\n--backup\nhero.chr\nstrength=18\nlore=3"},
        {"dry-run", "--dry-run\n--output\nother.chr\nhero.chr\ncharClass=Mage"},
        {"after-dashes", "--\nhero.chr\nStealth=40\nthac0=-3"},
        {"empty-output", "hero.chr\n--output=\nlore=5"},
        {"help", "--help"},
        {"misspelt", "hero.chr\n--outptu=x.chr\nstrenght=3"},
        {"twice", "hero.chr\nlore=3\nLore=4"},
    };
    for (const auto& [name, text] : words) seed("set-" + c + "-" + name, SetMode, character, text);
  }

  std::set<std::string> words = {"{\"file\":\"hero.chr\",\"fields\":{",
                                 "\"effective\":{",
                                 "\"shown\":{",
                                 "\"name\":",
                                 "hero.chr",
                                 "other.chr",
                                 "out",
                                 "null",
                                 "true",
                                 ".0",
                                 "e1",
                                 "18446744073709551615",
                                 "18446744073709551616",
                                 "-9223372036854775809",
                                 "4294967296",
                                 "256",
                                 "-129",
                                 "--output=",
                                 "--output",
                                 "--output-dir",
                                 "--force",
                                 "--dry-run",
                                 "--quiet",
                                 "--backup",
                                 "--",
                                 "\\\\x"};
  for (const Field* field : CharacterFields) words.insert(std::string("\"") + field->name + "\":");
  for (const EditBinding& binding : EditBindings) {
    words.insert(std::string(binding.name) + "=");
    words.insert(std::string("\"") + binding.name + "\":");
    for (const ChoiceEntry& choice : binding.choices) words.insert(choice.name);
  }
  std::ofstream dictionary(out + "/cli.dict", std::ios::trunc);
  for (const std::string& word : words) dictionary << DictionaryEntry(word) << "\n";
  return written;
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
  written += WriteCliCorpus(out);
  std::printf("make_corpus: %d seed files in %s\n", written, out.c_str());
  return 0;
}
