/*
 * Turns an error number into message text in two steps: the platform supplies the wording, then
 * one trim shared by both branches cleans its end.
 */
#include "cli/system_error.h"

#ifdef _WIN32
#include <windows.h>

#include "cli/file_patterns.h"  // Utf8
#else
#include <cstring>
#endif

std::string SystemErrorText(int error) {
  if (error == 0) return {};
  std::string text;
#ifdef _WIN32
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  // The length goes with the pointer, and Utf8 makes its own string before LocalFree releases the
  // buffer.
  if (length != 0 && buffer != nullptr) text = Utf8(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  if (text.empty()) text = "system error " + std::to_string(error);
#else
  text = std::strerror(error);
#endif
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}
