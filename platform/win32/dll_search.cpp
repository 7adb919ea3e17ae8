#include "platform/win32/dll_search.h"

#include <windows.h>

void win32::RestrictDllSearch() {
  // Asked of kernel32 rather than imported: a Windows 7 without the update that brought the call
  // would refuse to start a program importing it. There the current folder at least goes.
  using SetDefaultDllDirectoriesCall = decltype(&SetDefaultDllDirectories);
  const auto restrict = reinterpret_cast<SetDefaultDllDirectoriesCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (restrict == nullptr || !restrict(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}
