// The load under any bytes: up to 64 KiB written as a file and opened at start-up, then every
// page created, committed, reloaded and left, then Save, Save As, Restore and Save As again. It
// must not crash, hang, touch memory outside the image or allocate without bound, and what it
// writes may differ from the input only where a rule owns the bytes.
#include "fuzz/fuzz_session.h"
#include "tests/properties/session.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using session::Action;
using session::Step;

// step         target choice
const std::vector<Action> EveryPageThenWrites = {
    // clang-format off
    {Step::Tab,     0, 1, {}},
    {Step::Tab,     0, 2, {}},
    {Step::Tab,     0, 0, {}},
    {Step::Save,    0, 0, {}},  // Yes
    {Step::SaveAs,  0, 0, {}},  // copy.chr
    {Step::Tab,     0, 1, {}},
    // clang-format on
    {Step::Restore, 0, 0, {}},
    {Step::SaveAs, 0, 0, {}},
};

constexpr std::size_t MaxFile = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxFile) return -1;
  EnterFuzzFolder();
  const std::vector<std::uint8_t> file(data, data + size);
  session::Run(file, EveryPageThenWrites);
  RequireOwnedChangesOnly(file);
  return 0;
}
