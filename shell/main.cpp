// The editor's entry on a real screen: a Qt application with the Qt host under the window layer,
// then the program itself. The command line is the program's arguments joined by single blanks,
// so a path with blanks given unquoted names one file, as it would on the program's home platform.
#include "platform/qt/qt_host.h"
#include "shell/shell_state.h"

#include <QApplication>

#include <cstdio>
#include <new>
#include <string>

struct Instance {};

namespace {
Instance programInstance;
}

int main(int argc, char** argv) {
  // Qt sees only the program's name: a character called "-reverse" or "-platform" is a file to
  // open, not an option. Qt's own settings still come from its environment variables.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(ProgramName);
  qt::Install();

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(&programInstance, nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
