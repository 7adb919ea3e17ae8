// Seeded generators of character files and of a person's sessions. The same seed always gives the
// same file and the same actions, so a failure names its seed and replays from it alone.
#pragma once

#include "tests/properties/session.h"

#include <cstdint>
#include <random>
#include <vector>

using Random = std::mt19937;

// A real-shaped character: header, body, item slots and records, with fields drawn in and out of
// their tables; now and then a short file, or item geometry that points outside the file or wraps.
std::vector<std::uint8_t> GenerateCharacter(Random& random);

// One to maxActions actions, with typed texts near the pages' caps.
std::vector<session::Action> GenerateActions(Random& random, int maxActions = 24);
