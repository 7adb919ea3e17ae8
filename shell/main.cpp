// The editor's entry on a real screen: a Qt application with the Qt host under the window layer,
// then the program itself. The command line is the program's arguments joined by single blanks,
// so a path with blanks given unquoted names one file, as it would on the program's home platform.
#include "platform/qt/qt_host.h"
#include "shell/shell_state.h"

#include <QApplication>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifndef SKALDRUN_VERSION
#error "the build defines SKALDRUN_VERSION"
#endif

namespace {

constexpr const char* Usage =
    "Usage: skaldrun [FILE]\n"
    "Edits a character file (\"Character v1.0 Files (*.chr)\", which begin with \"CHR V1.0\"): its\n"
    "abilities, race, class, thief skills, proficiencies, hit points, saving throws and levels, on\n"
    "three pages, writing every other byte back untouched.\n"
    "\n"
    "FILE is the character to open at start; the words of the command line, joined by single\n"
    "blanks, are its path. Without FILE the editor starts empty; File > Open picks one.\n"
    "Every load writes a copy of the file as loaded to skaldrun.bak in the current folder,\n"
    "which File > Restore loads again.\n"
    "\n"
    "Exit status: 0, 1 when FILE could not be opened, 2 when there is no display.\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n";

// --help, -h and --version answer only when no file of that name is there: the command line names
// a file first of all.
bool AnswersAnOption(int argc, char** argv) {
  if (argc != 2) return false;
  const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
  const bool version = std::strcmp(argv[1], "--version") == 0;
  struct stat st {};
  if ((!help && !version) || ::lstat(argv[1], &st) == 0) return false;
  std::fputs(help ? Usage : "skaldrun " SKALDRUN_VERSION "\n", stdout);
  return true;
}

// Qt's platforms that draw without an X or Wayland server.
constexpr std::array<std::string_view, 7> DisplayFreePlatforms = {
    "offscreen", "minimal", "minimalegl", "vnc", "eglfs", "linuxfb", "vkkhrdisplay"};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// QT_QPA_PLATFORM is a list of "name:options" tried in turn; one that needs no server is enough.
bool NamesDisplayFreePlatform(std::string_view platforms) {
  while (!platforms.empty()) {
    const std::size_t end = std::min(platforms.find(';'), platforms.size());
    const std::string_view entry = platforms.substr(0, end);
    const std::string_view name = entry.substr(0, std::min(entry.find(':'), entry.size()));
    for (std::string_view free : DisplayFreePlatforms)
      if (name == free) return true;
    platforms.remove_prefix(std::min(end + 1, platforms.size()));
  }
  return false;
}

// Without a display Qt aborts with a page about platform plugins; one line says what is missing.
bool HasDisplay() {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && NamesDisplayFreePlatform(platform);
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersAnOption(argc, argv)) return 0;
  if (!HasDisplay()) {
    std::fputs("skaldrun: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start it in a desktop session, "
               "or without one under Xvfb: xvfb-run -a skaldrun [FILE] (Debian package xvfb)\n",
               stderr);
    return 2;
  }

  // Qt sees only the program's name: a character called "-reverse" or "-platform" is a file to
  // open, not an option. Qt's own settings still come from its environment variables.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(ProgramName);
  // Lets a Wayland compositor match the window to its desktop entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.skaldrun.Skaldrun"));
  qt::Install();

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
