// A person's session chosen by the fuzzer over a file chosen by the fuzzer. The input is a
// little-endian 16-bit file length, that many bytes of file, and then the actions as
// session::DecodeActions reads them (type, pick, click, tab, Save, Save As, Restore, Open).
#include "fuzz/fuzz_session.h"
#include "tests/properties/session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  EnterFuzzFolder();
  const std::size_t length = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  const std::vector<std::uint8_t> file(data + 2, data + 2 + length);
  const std::size_t rest = size - 2 - length;
  const std::vector<session::Action> actions = session::DecodeActions(data + 2 + length, rest);
  if (actions.size() > 64) return -1;
  session::Run(file, actions);
  RequireOwnedChangesOnly(file);
  return 0;
}
