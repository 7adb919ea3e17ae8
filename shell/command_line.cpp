// The editor's options and their texts.
#include "shell/command_line.h"

#include <filesystem>
#include <system_error>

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

// Anything there by that name, a link to nothing included.
bool NamesSomething(const std::string& path) {
  // With an error_code the lookup does not throw. A lookup that fails, say for lack of permission,
  // counts as nothing there, so the option is still answered.
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

// An option counts only as the sole argument: "--help" alone yields the usage text, while "--help"
// followed by a second word yields nothing and both words go on as a path.
std::optional<std::string> OptionAnswer(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string& word = arguments.front();
  const bool help = word == "--help" || word == "-h";
  const bool version = word == "--version";
  // The disk is asked only once the word has matched an option. A file called "-h" in the current
  // folder therefore wins over the help text.
  if ((!help && !version) || NamesSomething(word)) return std::nullopt;
  if (help) return Usage;
  return "skaldrun " SKALDRUN_VERSION "\n";
}
