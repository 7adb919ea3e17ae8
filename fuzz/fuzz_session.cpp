/*
 * Gives the fuzzing process a scratch folder, removed at exit, and aborts when the check of the
 * written files returns a complaint.
 */
#include "fuzz/fuzz_session.h"

#include "tests/properties/byte_rules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string fuzzFolder;

// Runs when the fuzzer ends the process, however many workers it ran.
void RemoveFuzzFolder() {
  std::error_code ignored;
  if (!fuzzFolder.empty()) std::filesystem::remove_all(fuzzFolder, ignored);
}

}  // namespace

void EnterFuzzFolder() {
  if (!fuzzFolder.empty()) return;
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string folder = std::string(base) + "/skaldrun-fuzz-XXXXXX";
  // mkdtemp fills in the X's in place, so chdir gets the real name.
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) std::abort();
  fuzzFolder = folder;
  // Registered after fuzzFolder was constructed, so the handler runs before that string is
  // destroyed.
  std::atexit(RemoveFuzzFolder);
}

void RequireOwnedChangesOnly(const std::vector<std::uint8_t>& original) {
  const std::string verdict = CheckWrittenFiles(original);
  if (verdict.empty()) return;
  std::fprintf(stderr, "changed byte no rule owns: %s\n", verdict.c_str());
  std::abort();
}
