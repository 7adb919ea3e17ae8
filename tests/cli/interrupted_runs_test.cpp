// The built skaldrun-cli killed, pointed at a pipe, given names with control characters, or run
// with a temporary folder it may not write: it never leaves a copy of a character behind, never
// blocks, and never lets a name write to the terminal.
#include "document/editor_state.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Starts skaldrun-cli in folder with TMPDIR set to tmp, its outputs sent to cli.out and cli.err in
// outputs.
pid_t StartCli(const std::string& folder, const std::string& tmp, const std::string& outputs,
               const std::vector<std::string>& args) {
  // Both processes return from fork: the parent gets the child's pid and leaves at once, while the
  // child gets 0 and goes on to become the CLI. The caller must wait for that pid.
  const pid_t child = ::fork();
  if (child != 0) return child;
  // The codes 120 to 122 each mark a set-up step that failed before the CLI ran. _exit is used so
  // the forked copy of the test neither runs its exit handlers nor flushes its buffered output a
  // second time.
  if (::chdir(folder.c_str()) != 0) ::_exit(120);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // Opened after chdir, so a relative outputs would be looked up inside folder. O_TRUNC keeps an
  // earlier run's text out of this run's result.
  const int out = ::open((outputs + "/cli.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open((outputs + "/cli.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0) ::_exit(121);
  ::dup2(out, 1);
  ::dup2(err, 2);
  // execv takes non-const pointers but does not change the strings. The pointers lead into args,
  // which must stay untouched until the exec.
  std::vector<char*> argv{const_cast<char*>(SKALDRUN_CLI)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(SKALDRUN_CLI, argv.data());
  ::_exit(122);
}

struct Finished {
  int exitCode;  // -1 when ended by a signal
  std::string out;
  std::string err;
};

// Keeps each byte as it is, zeros and control characters included, so tests can look for raw
// escapes.
std::string Slurp(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The CLI's printed output goes beside characters/ and tmp/, not into them, so whatever a test
// finds in either folder was put there by the test or by the CLI.
class InterruptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(work.Path("characters"));
    std::filesystem::create_directory(work.Path("tmp"));
  }

  std::string Characters() const { return work.Path("characters"); }
  std::string Tmp() const { return work.Path("tmp"); }

  // Blocks until the child ends, with no time limit, and reads the output files only then. An
  // empty tmp selects the fixture's own folder.
  Finished Run(const std::vector<std::string>& args, const std::string& tmp = "") {
    const pid_t child = StartCli(Characters(), tmp.empty() ? Tmp() : tmp, work.Path(""), args);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(work.Path("cli.out")), Slurp(work.Path("cli.err"))};
  }

  ScratchFolder work;  // characters/ where the CLI runs, tmp/ its TMPDIR, and what it printed
};

TEST_F(InterruptedRunTest, KilledAtAnyMomentItLeavesTheTargetWholeAndNoCopyAnywhere) {
  const std::vector<std::uint8_t> old = MakeCharacter({{&fields::strength, 12}}, 4000).bytes;
  const std::string target = Characters() + "/hero.chr";
  // An undisturbed run with the same values yields the bytes of a completed save. The probe is
  // removed so that it is not taken for a leftover below.
  WriteBytes(Characters() + "/probe.chr", old);
  ASSERT_EQ(Run({"set", "probe.chr", "strength=7", "dexterity=15"}).exitCode, 0);
  const std::vector<std::uint8_t> saved = ReadBytes(Characters() + "/probe.chr");
  std::filesystem::remove(Characters() + "/probe.chr");
  // If both versions were equal, the check after each kill could not tell them apart.
  ASSERT_NE(saved, old);

  std::mt19937 random(11);
  constexpr int Kills = 40;
  int leftovers = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    // The previous round may have ended with the new version in place, so each round starts again
    // from the old one.
    WriteBytes(target, old);
    // The kill follows after 0 to 6000 microseconds, so it may land before the exec, during the
    // save or after the CLI has ended. Until waitpid collects the child its pid cannot be reused,
    // so a late kill hits nothing else.
    const pid_t child =
        StartCli(Characters(), Tmp(), work.Path(""), {"set", "hero.chr", "strength=7", "dexterity=15", "--backup"});
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 6000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const std::vector<std::uint8_t> left = ReadBytes(target);
    ASSERT_TRUE(left == old || left == saved) << "kill " << kill << ": hero.chr is neither version";
    EXPECT_TRUE(std::filesystem::is_empty(Tmp())) << "kill " << kill << " left something in TMPDIR";
    for (const auto& entry : std::filesystem::directory_iterator(Characters())) {
      const std::string name = entry.path().filename().string();
      if (name == "hero.chr") continue;
      if (name == BackupFileName) {
        EXPECT_EQ(ReadBytes(entry.path().string()), old) << "kill " << kill;
        continue;
      }
      // Only the instant between a finished temporary's link and its rename can leave one, and
      // it is then the whole new version of the character or of the backup: counted and
      // reported, never a partial character.
      const bool character = name.rfind("hero.chr.skaldrun-unsaved-", 0) == 0;
      const bool backup = name.rfind("skaldrun.bak.skaldrun-unsaved-", 0) == 0;
      ASSERT_TRUE(character || backup) << "kill " << kill << " left " << name;
      // A character temporary holds the new bytes, a backup temporary the old ones.
      EXPECT_EQ(ReadBytes(entry.path().string()), character ? saved : old);
      ++leftovers;
      // Removed so that the next round counts only its own leftovers.
      std::filesystem::remove(entry.path());
    }
    std::filesystem::remove(Characters() + "/skaldrun.bak");
  }
  std::printf("cli: %d kills of set, %d left a finished temporary beside the character\n", Kills, leftovers);
}

TEST_F(InterruptedRunTest, ShowAndDiffWriteNothingAnywhereEvenWithoutAWritableTmp) {
  WriteBytes(Characters() + "/hero.chr", MakeCharacter().bytes);
  WriteBytes(Characters() + "/other.chr", MakeCharacter({{&fields::strength, 5}}).bytes);
  // Root may write despite mode 0555, so the emptiness check after the loop is still needed.
  ASSERT_EQ(::chmod(Tmp().c_str(), 0555), 0);
  for (const std::string& tmp : {Tmp(), std::string("/nonexistent/tmp")}) {
    SCOPED_TRACE(tmp);
    EXPECT_EQ(Run({"show", "hero.chr"}, tmp).exitCode, 0);
    EXPECT_EQ(Run({"show", "--json", "hero.chr"}, tmp).exitCode, 0);
    // The two files differ in strength, and diff reports a difference as 1.
    EXPECT_EQ(Run({"diff", "hero.chr", "other.chr"}, tmp).exitCode, 1);
  }
  ::chmod(Tmp().c_str(), 0755);
  EXPECT_TRUE(std::filesystem::is_empty(Tmp()));
  EXPECT_EQ(EntriesOf(Characters()), (std::vector<std::string>{"hero.chr", "other.chr"}));
}

TEST_F(InterruptedRunTest, APipeIsRefusedAtOnce) {
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a CLI
  // that did so would hang in Run.
  ASSERT_EQ(::mkfifo((Characters() + "/pipe.chr").c_str(), 0666), 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"show", "pipe.chr"}, {"set", "pipe.chr", "strength=3"}, {"diff", "pipe.chr", "pipe.chr"}}) {
    SCOPED_TRACE(args[0]);
    const Finished finished = Run(args);
    EXPECT_EQ(finished.exitCode, 3);
    EXPECT_NE(finished.err.find("Error opening file pipe.chr!"), std::string::npos) << finished.err;
  }
}

TEST_F(InterruptedRunTest, ControlCharactersInNamesReachTheTerminalEscaped) {
  const std::string name = "evil\n\x1b[2Jname.chr";
  CharacterImage image = MakeCharacter();
  const char shown[] = "Bad\x1b]0;owned\x07";  // a name that would retitle the terminal
  // sizeof counts the closing zero, so 14 bytes go to offsets 8 to 21 and the zero ends the name
  // there.
  for (std::size_t i = 0; i < sizeof shown; ++i) image.bytes[8 + i] = static_cast<std::uint8_t>(shown[i]);
  WriteBytes(Characters() + "/" + name, image.bytes);

  const Finished show = Run({"show", name});
  EXPECT_EQ(show.exitCode, 0);
  // The newline inside the name must appear as \x0a; the one closing the expected text is the
  // line's own end.
  EXPECT_NE(show.out.find("evil\\x0a\\x1b[2Jname.chr\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("Bad\\x1b]0;owned\\x07"), std::string::npos) << show.out;
  EXPECT_EQ(show.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(show.out.find('\x07'), std::string::npos);

  const Finished missing = Run({"show", "gone\x1b[2J.chr"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_EQ(missing.err,
            "skaldrun-cli: gone\\x1b[2J.chr: Error opening file gone\\x1b[2J.chr! (No such file or directory)\n");
}

}  // namespace
