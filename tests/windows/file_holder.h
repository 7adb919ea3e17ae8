// What the Windows file tests and their second process (file_holder.exe) agree on.
#pragma once

#include <cstdint>
#include <vector>

// The two contents "save-loop" alternates between: 0 and 1.
inline std::vector<std::uint8_t> SavedContent(int which) {
  return which == 0 ? std::vector<std::uint8_t>(1000, 0xAA) : std::vector<std::uint8_t>(70000, 0xBB);
}
