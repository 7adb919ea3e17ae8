// The file seam under any sequence of loads and writes with any one step failing. The input is
//   byte 0    four operations, two bits each from the low end: 0 load hero.chr, 1 save hero.chr,
//             2 Save As onto party.chr (a second name of other.chr), 3 write the backup
//   byte 1    the step that fails, modulo 8 (FileStep, in its order; 6 and 7: none)
//   byte 2    how many times that step is asked before the failing one, across the run
//   byte 3    bit 0: hero.chr has a second name too; bit 1: a skaldrun.bak is there at start;
//             bit 2: skaldrun.bak is a link to other.chr instead; bit 3: the save names hero.chr
//             through a link; the rest: which byte of the image each load changes, as an edit
//             would
//   the rest  hero.chr (other.chr holds the same, reversed)
// After every operation the seam's rules must hold: each file it wrote is its old content or the
// new one, whole, or, for a file with a second name whose rewrite failed, anything while the whole
// new version lies beside it as NAME.skaldrun-unsaved-XXXXXXXX; nothing else is left and no other
// file changes.
#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/load.h"
#include "document/save.h"
#include "fuzz/fuzz_session.h"
#include "platform/headless/headless_host.h"
#include "tests/properties/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t MaxFile = 16 * 1024;

using Bytes = std::vector<std::uint8_t>;
using Disk = std::map<std::string, Bytes>;

FileStep failingStep = FileStep::Open;
bool anyFails = false;
int asksBeforeFailure = 0;
bool FailOnce(FileStep step) { return anyFails && step == failingStep && asksBeforeFailure-- == 0; }

Bytes ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
  return names;
}

// Every entry of the current folder with its content; a link as "-> " and where it leads.
Disk Snapshot() {
  Disk disk;
  for (const std::string& name : Names()) {
    std::error_code error;
    if (std::filesystem::is_symlink(name, error)) {
      const std::string to = "-> " + std::filesystem::read_symlink(name, error).string();
      disk[name] = Bytes(to.begin(), to.end());
    } else {
      disk[name] = ReadAll(name);
    }
  }
  return disk;
}

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "file seam rule broken: %s\n", what.c_str());
  std::abort();
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Checks the folder after one write of fresh to target, where partner is a second (hard) name of
// it and shown a link to it, and removes a copy left beside it, so the next operation starts from
// whole files only.
void RequireRules(const Disk& before, const std::string& target, const std::string& partner, const std::string& shown,
                  const Bytes& fresh, bool reportedFailure) {
  const Disk after = Snapshot();
  bool copyLeft = false;
  for (const auto& [name, bytes] : after) {
    if (StartsWith(name, target + ".skaldrun-unsaved-")) {
      if (partner.empty() || !reportedFailure) Broken("a copy left beside " + target + ": " + name);
      if (bytes != fresh) Broken(name + " is not the whole new version");
      copyLeft = true;
      ::unlink(name.c_str());
      continue;
    }
    const auto was = before.find(name);
    if (was == before.end() && name != target) Broken("left " + name);
    if (name != target && name != partner && name != shown && bytes != was->second) Broken(name + " changed");
  }
  for (const auto& [name, bytes] : before)
    if (after.count(name) == 0 && name != target) Broken(name + " went");
  const auto written = after.find(target);
  const auto old = before.find(target);
  const bool isNew = written != after.end() && written->second == fresh;
  const bool isOld =
      old == before.end() ? written == after.end() : written != after.end() && written->second == old->second;
  if (!reportedFailure && !isNew) Broken(target + " is not the new version after a save that said nothing");
  if (!isNew && !isOld && !copyLeft) Broken(target + " is neither version, and no whole copy is beside it");
  for (const std::string& same : {partner, shown})
    if (!same.empty() && (written == after.end() || ReadAll(same) != written->second))
      Broken(same + " is no longer " + target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 4 + MaxFile) return -1;
  EnterFuzzFolder();
  for (const std::string& name : Names()) ::unlink(name.c_str());
  const Bytes hero(data + 4, data + size);
  WriteAll("hero.chr", hero);
  WriteAll("other.chr", Bytes(hero.rbegin(), hero.rend()));
  ::link("other.chr", "party.chr");
  if ((data[3] & 1) != 0) ::link("hero.chr", "hero-too.chr");
  if ((data[3] & 2) != 0) WriteAll(BackupFileName, hero);
  if ((data[3] & 4) != 0) ::unlink(BackupFileName), ::symlink("other.chr", BackupFileName);
  const bool throughLink = (data[3] & 8) != 0;
  if (throughLink) ::symlink("hero.chr", "hero-link.chr");

  session::ResetProgram();
  anyFails = data[1] % 8 < 6;
  failingStep = static_cast<FileStep>(data[1] % 8 % 6);
  asksBeforeFailure = data[2];
  SetFileFaultHook(FailOnce);
  EditorState& doc = Editor();
  for (int op = 0; op < 4; ++op) {
    const int kind = (data[0] >> (2 * op)) & 3;
    if (kind != 0 && !doc.image) continue;  // nothing to write before a load
    const Disk before = Snapshot();
    const std::size_t boxes = headless::BoxesShown().size();
    std::string target = BackupFileName;
    std::string partner;
    std::string shown;
    switch (kind) {
      case 0: ShowOutcome(nullptr, LoadCharacter("hero.chr")); break;
      case 1:
        target = "hero.chr";
        partner = (data[3] & 1) != 0 ? "hero-too.chr" : "";
        shown = throughLink ? "hero-link.chr" : "";
        ShowOutcome(nullptr, WriteCharacterFile(throughLink ? shown : target));
        break;
      case 2:
        target = "party.chr";
        partner = "other.chr";
        ShowOutcome(nullptr, WriteCharacterFile(target));
        break;
      case 3: ShowOutcome(nullptr, WriteBackupFile()); break;
    }
    const bool failed = headless::BoxesShown().size() != boxes;
    // A load that failed wrote nothing, and holds no image to compare with.
    if (!doc.image) {
      if (Snapshot() != before) Broken("a failed load changed the folder");
      continue;
    }
    RequireRules(before, target, partner, shown, doc.image->bytes, failed);
    if (kind == 0 && ImageLength(*doc.image) > 8)
      doc.image->bytes[8 + (data[3] >> 4) % (ImageLength(*doc.image) - 8)] ^= 0x5A;
  }
  SetFileFaultHook(nullptr);
  session::ResetProgram();
  return 0;
}
