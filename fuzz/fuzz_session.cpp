#include "fuzz/fuzz_session.h"

#include "tests/properties/byte_rules.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

void EnterFuzzFolder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string folder = std::string(base) + "/skaldrun-fuzz-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) std::abort();
}

void RequireOwnedChangesOnly(const std::vector<std::uint8_t>& original) {
  const std::string verdict = CheckWrittenFiles(original);
  if (verdict.empty()) return;
  std::fprintf(stderr, "changed byte no rule owns: %s\n", verdict.c_str());
  std::abort();
}
