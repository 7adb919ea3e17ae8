// The part of the file seam that is the same on every system: the faults tests inject and the
// refusals of its own checks.
#include "document/file_access.h"

namespace {
FileFaultHook faultHook = nullptr;
Refusal lastRefusal = Refusal::None;
}  // namespace

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

bool FileStepFails(FileStep step) { return faultHook != nullptr && faultHook(step); }

Refusal LastRefusal() { return lastRefusal; }
void NoteRefusal(Refusal refusal) { lastRefusal = refusal; }
