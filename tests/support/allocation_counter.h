// Counts global allocations: every operator new while countingAllocations is set adds one to
// countedAllocations. Only an executable that links allocation_counter.cpp counts, since it
// replaces the global operator new for the whole program.
#pragma once

#include <cstdint>

extern bool countingAllocations;
extern std::uint64_t countedAllocations;
