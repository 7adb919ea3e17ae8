// What a script feeds skaldrun-cli, through its real entry point on the headless host: the lines
// apply reads, or the words after "set". The input is a header of two bytes, then text:
//   byte 0  bit 7 set: set, the text its words one a line; clear: apply, the text its lines, and
//           bits 0-3 --dry-run, --force, --quiet, --output-dir out
//   byte 1  which generated character hero.chr and other.chr hold (the same one)
// Any exit code but 0-3, a dry run that writes, a refused set that writes, or a character written
// with a byte no rule owns aborts, which the fuzzer reports with the input.
//
// The fuzzer may name any file, so an input that could name one outside the scratch folder is
// skipped: a slash, and every escape that could make one (\/, \u, and show's \x2f).
#include "cli/command_line.h"
#include "fuzz/fuzz_session.h"
#include "tests/properties/byte_rules.h"
#include "tests/properties/generator.h"

#include "document/character_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint8_t SetMode = 0x80;
constexpr std::uint32_t Characters = 4;
constexpr std::size_t MostWords = 32;

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

bool MayNameAnotherFolder(std::string_view text) {
  const std::string lowered = Lowered(text);
  return lowered.find('/') != std::string::npos || lowered.find("\\u") != std::string::npos ||
         lowered.find("x2f") != std::string::npos;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every regular file under the current folder, with its bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FolderContents() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".", error))
    if (entry.is_regular_file(error)) files.emplace_back(entry.path().string(), ReadWholeFile(entry.path().string()));
  std::ranges::sort(files);
  return files;
}

void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (MayNameAnotherFolder(text)) return -1;
  const bool set = (data[0] & SetMode) != 0;
  // lines.jsonl itself a character would be a third original to compare with.
  if (!set &&
      Lowered(text.substr(0, SignatureLength)) == Lowered(std::string_view(CharacterSignature, SignatureLength)))
    return -1;
  EnterFuzzFolder();
  static const bool quietInput = std::freopen("/dev/null", "r", stdin) != nullptr;  // apply - reads nothing
  (void)quietInput;

  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  Random random(1000 + data[1] % Characters);
  const std::vector<std::uint8_t> original = GenerateCharacter(random);
  const std::string_view bytes(reinterpret_cast<const char*>(original.data()), original.size());
  WriteFile("hero.chr", bytes);
  WriteFile("other.chr", bytes);
  std::filesystem::create_directory("out", ignored);

  std::vector<std::string> args = {"skaldrun-cli"};
  bool dryRun = false;
  if (set) {
    args.emplace_back("set");
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      args.emplace_back(text.substr(start, end - start));
      if (args.size() > MostWords) return -1;
      start = end + 1;
    }
    dryRun = std::ranges::find(args, "--dry-run") != args.end();
  } else {
    WriteFile("lines.jsonl", text);
    args.emplace_back("apply");
    dryRun = (data[0] & 1) != 0;
    if (dryRun) args.emplace_back("--dry-run");
    if ((data[0] & 2) != 0) args.emplace_back("--force");
    if ((data[0] & 4) != 0) args.emplace_back("--quiet");
    if ((data[0] & 8) != 0) args.insert(args.end(), {"--output-dir", "out"});
    args.emplace_back("lines.jsonl");
  }

  const auto before = FolderContents();
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunCommandLine(args, out, err);
  if (exitCode < 0 || exitCode > 3) Fail("exit code", std::to_string(exitCode));
  const auto after = FolderContents();
  if ((dryRun || (set && exitCode == 2)) && after != before)
    Fail(dryRun ? "a dry run wrote" : "a refused set wrote", err.str());
  for (const auto& [path, written] : after) {
    const bool character = written.size() >= SignatureLength &&
                           std::equal(CharacterSignature, CharacterSignature + SignatureLength, written.begin());
    if (!character) continue;
    const std::string verdict = UnownedChange(original, written);
    if (!verdict.empty()) Fail(("changed byte no rule owns in " + path).c_str(), verdict);
  }
  return 0;
}
