// The editor's entry on Windows: the Win32 host under the window layer, then the program itself,
// as shell/main.cpp does with the Qt host: the same options, the same command line.
#include "platform/mirror_kit.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/win32_host.h"
#include "shell/command_line.h"
#include "shell/shell_state.h"

#include <optional>
#include <string>
#include <vector>

int main() {
  win32::RestrictDllSearch();
  const std::vector<std::string> arguments = win32::ProgramArguments();
  if (const std::optional<std::string> answer = OptionAnswer(arguments)) {
    win32::ShowOptionText(*answer);
    return 0;
  }
  win32::Install();
  const std::string commandLine = kit::CommandLineOf(arguments);
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
