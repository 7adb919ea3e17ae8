// What both fuzz targets share: a scratch folder on a memory file system (a save flushes to disk,
// and a real disk would make every run wait for it), and the verdict on what a run wrote.
#pragma once

#include <cstdint>
#include <vector>

// Makes a fresh folder the current folder, once per process.
void EnterFuzzFolder();

// Aborts, which the fuzzer reports with the input, when a run changed a byte no rule owns.
void RequireOwnedChangesOnly(const std::vector<std::uint8_t>& original);
