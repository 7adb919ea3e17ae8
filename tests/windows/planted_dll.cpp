// The DLL a test plants where neither program may ever load one from. Loaded, it leaves a file
// named skaldrun-planted-dll-was-loaded beside itself, and does nothing else.
#include <windows.h>

#include <iterator>
#include <string>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[4096];
  const DWORD length = GetModuleFileNameW(self, path, static_cast<DWORD>(std::size(path)));
  if (length == 0 || length >= std::size(path)) return TRUE;
  std::wstring marker(path, length);
  marker = marker.substr(0, marker.find_last_of(L"\\/") + 1) + L"skaldrun-planted-dll-was-loaded";
  const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}
