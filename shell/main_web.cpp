// The editor's entry in a web browser: the web host under the window layer, then the program
// itself, as shell/main.cpp does with the Qt host. A page has no command line: a file is opened
// from the page's File menu or dropped on it.
#include "platform/web/web_host.h"
#include "shell/shell_state.h"

int main() {
  web::Install();
  const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWDEFAULT);
  web::ProgramEnded(code);
  return code;
}
