// An ordinary-looking character for the tools and benchmarks: a level-7 Human thief with every
// field the pages show set to a plausible value, and an item table of itemCount records at the end
// of a body of bodyLength bytes, the first itemCount slots naming them in order.
#pragma once

#include "document/character_image.h"

CharacterImage SampleCharacter(std::uint32_t bodyLength, std::uint32_t itemCount);
