// skaldrun-cli's command line run in this process, on every system the program is built for: what
// is an option and what a file, that every line it prints is fit for a terminal, and that memory
// running out after a save is not told as a failed save.
#include "cli/command_line.h"
#include "cli/editor_session.h"

#include "platform/headless/headless_host.h"
#include "tests/cli/terminal_text.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

Outcome Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "skaldrun-cli");
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunCommandLine(args, out, err);
  return {exitCode, out.str(), err.str()};
}

// The editor's text; the system's own words for the cause follow it in parentheses, and differ
// from system to system.
std::string CannotOpen(const std::string& file) {
  return "skaldrun-cli: " + file + ": Error opening file " + file + "! (";
}

bool IsCannotOpen(const std::string& err, const std::string& file) {
  return err.rfind(CannotOpen(file), 0) == 0 && err.ends_with(")\n") && err.find('\n') == err.size() - 1;
}

class RunCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(folder.Path("hero.chr"), MakeCharacter({{&fields::strength, 12}}).bytes); }
  void TearDown() override {
    SetAfterSaveProbe(nullptr);
    headless::Install();
  }
  ScratchFolder folder;  // the current folder
};

// A word that starts with a slash is a file on every system, as a path on Linux or a Windows path
// written with forward slashes is.
TEST_F(RunCommandLineTest, OnlyTheDashedFormsAreOptions) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string cannotOpen;  // the file named as not opened, or "" for the message in err
    std::string err = {};
  };
  const Row rows[] = {
      {"show a path",       {"show", "/saves/hero.chr"},           3, "/saves/hero.chr"},
      {"/json is a file",   {"show", "/json", "hero.chr"},          3, "/json"},
      {"/help is a file",   {"show", "/help"},                      3, "/help"},
      {"set a path",        {"set", "/saves/hero.chr", "strength=3"}, 3, "/saves/hero.chr"},
      {"/output is a value", {"set", "hero.chr", "/output=x.chr"}, 2, "",
       "skaldrun-cli: hero.chr: /output: no such field; skaldrun-cli set --help lists every NAME\n"},
      {"diff paths",        {"diff", "/a.chr", "hero.chr"},         3, "/a.chr"},
  };
  for (const Row& row : rows) {
    const Outcome run = Cli(row.args);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.what << ": " << run.err;
    if (row.cannotOpen.empty())
      EXPECT_EQ(run.err, row.err) << row.what;
    else
      EXPECT_TRUE(IsCannotOpen(run.err, row.cannotOpen)) << row.what << ": " << run.err;
  }
  // hero.chr is still shown, as text.
  EXPECT_EQ(Cli({"show", "/json", "hero.chr"}).out.rfind("file ", 0), 0u);
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), MakeCharacter({{&fields::strength, 12}}).bytes);
}

// Whatever a word of the command line holds, CLI11's own messages and the program's name it
// escaped, the same way as show does.
TEST_F(RunCommandLineTest, EveryLinePrintedIsFitForATerminal) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // a part of standard error
  };
  const Row rows[] = {
      {"a flag's value",          {"show", "--json=\x1b]0;X\x07", "hero.chr"}, 2, "--json = \\x1b]0;X\\x07\n"},
      {"an unknown option",       {"show", "--\x1b[2J", "hero.chr"},          2, "--\\x1b[2J"},
      {"an unknown option, U+202E", {"show", "hero.chr", "--\xe2\x80\xae"},  2, "--\\xe2\\x80\\xae"},
      {"an unknown command",      {"\xe2\x80\xae" "wohs"},                     2, "\"\\xe2\\x80\\xaewohs\""},
      {"CSI as a raw byte",       {"show", "\x9b" "2J.chr"},                   3, CannotOpen("\\x9b2J.chr")},
      {"CSI as U+009B",           {"show", "\xc2\x9b" "2J.chr"},               3, CannotOpen("\\xc2\\x9b2J.chr")},
      {"U+202E",                  {"show", "\xe2\x80\xae" "rhc.exe"},          3, CannotOpen("\\xe2\\x80\\xaerhc.exe")},
      {"U+202A",                  {"show", "\xe2\x80\xaa" "a.chr"},            3, CannotOpen("\\xe2\\x80\\xaaa.chr")},
      {"U+2066",                  {"show", "\xe2\x81\xa6" "a.chr"},            3, CannotOpen("\\xe2\\x81\\xa6a.chr")},
      {"U+2069",                  {"diff", "hero.chr", "\xe2\x81\xa9" "a.chr"}, 3, CannotOpen("\\xe2\\x81\\xa9a.chr")},
      {"U+200F",                  {"set", "\xe2\x80\x8f" "a.chr", "strength=3"}, 3, CannotOpen("\\xe2\\x80\\x8fa.chr")},
      {"a stray byte",            {"show", "\xff.chr"},                        3, CannotOpen("\\xff.chr")},
      {"a value refused",         {"set", "hero.chr", "strength=\x1b[2J"},     2, "\"\\x1b[2J\""},
  };
  for (const Row& row : rows) {
    const Outcome run = Cli(row.args);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.what << ": " << run.err;
    EXPECT_NE(run.err.find(row.err), std::string::npos) << row.what << ": " << run.err;
    EXPECT_TRUE(SafeOnATerminal(run.err, true)) << row.what << ": " << run.err;
    EXPECT_TRUE(SafeOnATerminal(run.out, true)) << row.what << ": " << run.out;
  }
}

AfterSave failingStep;

void RunOutOfMemory(AfterSave step) {
  if (step == failingStep) throw std::bad_alloc();
}

// The file is written as asked; only the notes of what the editor stored otherwise are lost, and
// the line that says so names the file written.
TEST_F(RunCommandLineTest, MemoryRunningOutAfterASaveIsNoFailedSave) {
  const Outcome reference = Cli({"set", "hero.chr", "--output", "reference.chr", "strength=30"});
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  // The cap first, then what the pages changed unasked in this patterned file.
  ASSERT_TRUE(reference.err.starts_with("skaldrun-cli: hero.chr: strength: 30 is stored as 25, the editor's cap\n"))
      << reference.err;
  const std::vector<std::uint8_t> expected = ReadBytes(folder.Path("reference.chr"));
  const std::vector<std::uint8_t> original = ReadBytes(folder.Path("hero.chr"));

  struct Row {
    const char* what;
    AfterSave step;
    bool saveAs;
  };
  const Row rows[] = {
      {"keeping the saved image",           AfterSave::KeepSavedImage,   false},
      {"keeping the image saved as",        AfterSave::KeepSavedImage,   true},
      {"showing the saved image",           AfterSave::NoteStoredValues, false},
      {"showing the image saved as",        AfterSave::NoteStoredValues, true},
  };
  for (const Row& row : rows) {
    WriteBytes(folder.Path("hero.chr"), original);
    failingStep = row.step;
    SetAfterSaveProbe(RunOutOfMemory);
    const std::string written = row.saveAs ? "out.chr" : "hero.chr";
    const Outcome run = row.saveAs ? Cli({"set", "hero.chr", "--output", "out.chr", "strength=30"})
                                   : Cli({"set", "hero.chr", "strength=30"});
    SetAfterSaveProbe(nullptr);
    EXPECT_EQ(run.exitCode, 0) << row.what;
    EXPECT_EQ(run.err, "skaldrun-cli: " + written +
                           ": saved; not enough memory left to tell which values the editor stored otherwise than "
                           "typed\n")
        << row.what;
    EXPECT_EQ(ReadBytes(folder.Path(written)), expected) << row.what;
  }
}

}  // namespace
