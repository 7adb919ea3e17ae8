// The editor's entry on Windows: the Win32 host under the window layer, then the program itself,
// as shell/main.cpp does with the Qt host.
// The command line is the program's arguments joined by single blanks, as the Qt build passes them.
#include "platform/win32/win32_host.h"
#include "shell/shell_state.h"

#include <string>

int main() {
  win32::Install();
  const std::string commandLine = win32::ProgramArguments();
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
