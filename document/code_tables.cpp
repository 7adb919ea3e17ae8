// The class predicates.
#include "document/code_tables.h"

#include <algorithm>

namespace {
constexpr std::int32_t RangerClasses[] = {12, 18};
constexpr std::int32_t MageClasses[] = {1, 7, 10, 13, 14, 17};
}  // namespace

bool IsRangerClass(std::int32_t classCode) {
  return std::find(std::begin(RangerClasses), std::end(RangerClasses), classCode) != std::end(RangerClasses);
}

// Codes are compared whole, not as bit flags, so the fallback code 0 and codes outside
// ClassChoices give false.
bool IsMageClass(std::int32_t classCode) {
  return std::find(std::begin(MageClasses), std::end(MageClasses), classCode) != std::end(MageClasses);
}
