// Writes a character file for the end-to-end test and the screenshots: a signed image with an
// ordinary-looking character, any named field set from the command line (name=value), and one
// item table with a few slotted records.
//   make_character OUT [field=value ...] [name=TEXT]
#include "document/character_image.h"
#include "tests/support/sample_character.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_character OUT [field=value ...]\n");
    return 2;
  }
  // The item table of three records ends 100 bytes before the end of the file.
  CharacterImage image = SampleCharacter(1100, 3);
  for (int i = 2; i < argc; ++i) {
    const std::string setting = argv[i];
    const std::size_t eq = setting.find('=');
    // The name is bytes, not a field: at most NameSize of them, the rest left zero.
    if (setting.starts_with("name=")) {
      const std::string name = setting.substr(5, NameSize);
      std::memcpy(image.bytes.data() + NameOffset, name.data(), name.size());
      continue;
    }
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
