// The editor's entry on a real screen: a Qt application with the Qt host under the window layer,
// then the program itself with its command line (kit::CommandLineOf).
#include "platform/mirror_kit.h"
#include "platform/qt/qt_host.h"
#include "shell/command_line.h"
#include "shell/shell_state.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Qt's platforms that draw without an X or Wayland server.
constexpr std::array<std::string_view, 7> DisplayFreePlatforms = {"offscreen", "minimal", "minimalegl",  "vnc",
                                                                  "eglfs",     "linuxfb", "vkkhrdisplay"};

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
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const std::optional<std::string> answer = OptionAnswer(arguments)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs(
        "skaldrun: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start it in a desktop session, "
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

  const std::string commandLine = kit::CommandLineOf(arguments);
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
