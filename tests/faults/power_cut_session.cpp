// A person's session with the whole program on the headless host, on hero.chr in the current
// folder, for the power-cut tests: run with tests/tools/flush_shim.c preloaded, it marks in the
// shim's record where each action begins ("A NAME"), so that a test can tell what was flushed
// before which action.
//   power_cut_session [--keep-backup] ACTION...   ACTION: type=TEXT (into the first edit of the
//                                 page), save, save-as-copy (copy.chr), restore; --keep-backup
//                                 starts with the skaldrun.bak already there
#include "tests/properties/byte_rules.h"
#include "tests/properties/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Mark(const std::string& name) {
  const char* log = std::getenv("SKALDRUN_FLUSH_LOG");
  if (log == nullptr) return;
  const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string line = "A " + name + "\n";
  if (::write(fd, line.data(), line.size()) < 0) std::perror("power_cut_session");
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  using session::Action;
  using session::Step;
  std::vector<Action> actions;
  std::vector<std::string> names;
  const bool keepBackup = argc > 1 && std::strcmp(argv[1], "--keep-backup") == 0;
  for (int i = keepBackup ? 2 : 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("type=", 0) == 0) {
      actions.push_back({Step::Type, 0, 0, word.substr(5)});
    } else if (word == "save") {
      actions.push_back({Step::Save, 0, 0, {}});  // answered Yes
    } else if (word == "save-as-copy") {
      actions.push_back({Step::SaveAs, 0, 0, {}});
    } else if (word == "restore") {
      actions.push_back({Step::Restore, 0, 0, {}});
    } else {
      std::fprintf(stderr, "power_cut_session: no action %s\n", argv[i]);
      return 2;
    }
    names.push_back(word);
  }
  std::size_t next = 0;
  Mark("start");
  const int played = session::Run(
      ReadWholeFile(session::HeroFile), actions,
      [&](const session::Played&) {
        if (++next < names.size()) Mark(names[next]);
      },
      [&] {
        if (!names.empty()) Mark(names[0]);
      },
      keepBackup);
  return played == static_cast<int>(actions.size()) ? 0 : 1;
}
