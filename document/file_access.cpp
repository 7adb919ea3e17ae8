// The part of the file seam that is the same on every system: the faults tests inject.
#include "document/file_access.h"

namespace {
FileFaultHook faultHook = nullptr;
}

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

bool FileStepFails(FileStep step) { return faultHook != nullptr && faultHook(step); }
