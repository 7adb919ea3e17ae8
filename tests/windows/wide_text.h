// UTF-8 text as the W functions take it, for the Windows tests; what fails to convert is empty.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

inline std::wstring Wide(const std::string& text) {
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), wide);
  return result;
}
