// skaldrun-cli's command line run in this process, on every system the program is built for: what
// is an option and what a file, that every line it prints is fit for a terminal, and that memory
// running out after a save is not told as a failed save.
#include "cli/command_line.h"
#include "cli/editor_session.h"

#include "platform/headless/headless_host.h"
#include "tests/cli/in_process_cli.h"
#include "tests/cli/terminal_text.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include <new>
#include <string>
#include <vector>

namespace {

using cli_test::Cli;
using cli_test::Outcome;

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
      // clang-format off
      {"show a path",       {"show", "/saves/hero.chr"},           3, "/saves/hero.chr"},
      {"/json is a file",   {"show", "/json", "hero.chr"},          3, "/json"},
      {"/help is a file",   {"show", "/help"},                      3, "/help"},
      {"set a path",        {"set", "/saves/hero.chr", "strength=3"}, 3, "/saves/hero.chr"},
      // clang-format on
      {"/output is a value",
       {"set", "hero.chr", "/output=x.chr"},
       2,
       "",
       "skaldrun-cli: hero.chr: /output: no such field; skaldrun-cli set --help lists every NAME\n"},
      {"diff paths", {"diff", "/a.chr", "hero.chr"}, 3, "/a.chr"},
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
      // clang-format off
      {"a flag's value",          {"show", "--json=\x1b]0;X\x07", "hero.chr"}, 2, "--json = \\x1b]0;X\\x07 (skaldrun-cli --help)\n"},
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
      // clang-format on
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
      // clang-format off
      {"keeping the saved image",           AfterSave::KeepSavedImage,   false},
      {"keeping the image saved as",        AfterSave::KeepSavedImage,   true},
      {"showing the saved image",           AfterSave::NoteStoredValues, false},
      {"showing the image saved as",        AfterSave::NoteStoredValues, true},
      // clang-format on
  };
  for (const Row& row : rows) {
    WriteBytes(folder.Path("hero.chr"), original);
    failingStep = row.step;
    SetAfterSaveProbe(RunOutOfMemory);
    const std::string written = row.saveAs ? "out.chr" : "hero.chr";
    const Outcome run = row.saveAs ? Cli({"set", "hero.chr", "--output", "out.chr", "--force", "strength=30"})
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

// A usage error is one line that names the program and says what to do; a file that looks like an
// option is told to go after "--", and then is a file.
TEST_F(RunCommandLineTest, UsageErrorsSayWhatToDoInOneLine) {
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {{"diff", "hero.chr"}, "skaldrun-cli: diff needs at least two files (skaldrun-cli diff --help)\n"},
      {{"diff"}, "skaldrun-cli: diff needs at least two files (skaldrun-cli diff --help)\n"},
      {{"show"}, "skaldrun-cli: show needs at least one file (skaldrun-cli show --help)\n"},
      {{"show", "--json"}, "skaldrun-cli: show needs at least one file (skaldrun-cli show --help)\n"},
      {{"set", "hero.chr"}, "skaldrun-cli: set needs a file and at least one NAME=VALUE (skaldrun-cli set --help)\n"},
      {{"set", "hero.chr", "--output", "x.chr"},
       "skaldrun-cli: set needs a file and at least one NAME=VALUE (skaldrun-cli set --help)\n"},
      {{"show", "-x.chr"},
       "skaldrun-cli: show has no option -x.chr; if it is a file, put -- before it (skaldrun-cli show -- -x.chr)\n"},
      {{"diff", "hero.chr", "-b.chr"},
       "skaldrun-cli: diff has no option -b.chr; if it is a file, put -- before it (skaldrun-cli diff -- -b.chr)\n"},
      {{"set", "hero.chr", "--dryrun", "strength=3"},
       "skaldrun-cli: set has no option --dryrun; did you mean --dry-run? If it is a file, put -- before it "
       "(skaldrun-cli set -- --dryrun)\n"},
      {{"set", "hero.chr", "strength=3", "Strength=4"},
       "skaldrun-cli: hero.chr: strength: given twice; give each NAME once\n"},
      {{"set", "hero.chr", "str=3"},
       "skaldrun-cli: hero.chr: str: no such field; did you mean strength or strengthPercent?\n"},
  };
  for (const Row& row : rows) {
    const Outcome run = Cli(row.args);
    EXPECT_EQ(run.exitCode, 2) << row.args[0];
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(IsCannotOpen(Cli({"show", "--", "-x.chr"}).err, "-x.chr"));
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), MakeCharacter({{&fields::strength, 12}}).bytes);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
}

#ifndef _WIN32
// The editor's text, then the cause the system gave.
TEST_F(RunCommandLineTest, MessagesEndWithTheSystemsCause) {
  EXPECT_EQ(Cli({"show", "nope.chr"}).err,
            "skaldrun-cli: nope.chr: Error opening file nope.chr! (No such file or directory)\n");
  EXPECT_EQ(Cli({"set", "hero.chr", "--output", "no/such/x.chr", "strength=3"}).err,
            "skaldrun-cli: no/such/x.chr: Error opening file, no/such/x.chr (No such file or directory)\n");
}
#endif

// Names match in any case and give the bytes the table's spelling gives.
TEST_F(RunCommandLineTest, NamesMatchInAnyCase) {
  const std::vector<std::string> spellings[] = {
      {"strength=18", "OpenLocks=40", "Stealth=60", "charClass=Mage"},
      {"Strength=18", "openLocks=40", "stealth=60", "CHARCLASS=mage"},
  };
  std::vector<std::vector<std::uint8_t>> written;
  for (const std::vector<std::string>& names : spellings) {
    std::vector<std::string> args = {"set", "hero.chr", "--output", "out.chr", "--force", "--quiet"};
    args.insert(args.end(), names.begin(), names.end());
    const Outcome run = Cli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    written.push_back(ReadBytes(folder.Path("out.chr")));
  }
  EXPECT_EQ(written[0], written[1]);
}

// --output onto a file that is there asks for --force, as Save As asks before replacing one; FILE
// itself may be named.
TEST_F(RunCommandLineTest, OutputOntoAFileThatIsThereTakesForce) {
  const std::vector<std::uint8_t> other = MakeCharacter({{&fields::strength, 3}}).bytes;
  WriteBytes(folder.Path("other.chr"), other);
  const Outcome refused = Cli({"set", "hero.chr", "--output", "other.chr", "--quiet", "strength=9"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "skaldrun-cli: other.chr: the file exists; give --force to replace it\n");
  EXPECT_EQ(ReadBytes(folder.Path("other.chr")), other);

  EXPECT_EQ(Cli({"set", "hero.chr", "--output", "other.chr", "--force", "--quiet", "strength=9"}).exitCode, 0);
  EXPECT_EQ(FieldValue(CharacterImage{ReadBytes(folder.Path("other.chr"))}, fields::strength), 9);
  EXPECT_EQ(Cli({"set", "hero.chr", "--output", "./hero.chr", "--quiet", "strength=8"}).exitCode, 0);
  EXPECT_EQ(FieldValue(CharacterImage{ReadBytes(folder.Path("hero.chr"))}, fields::strength), 8);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "other.chr"}));
}

// A dry run writes nothing, not even the backup asked for; it prints the lines diff would print
// between the file and what a save would write, and the notes a save would give.
TEST_F(RunCommandLineTest, ADryRunWritesNothing) {
  const std::vector<std::string> values = {"charClass=Ranger", "level1=30", "maxQuantities=1"};
  std::vector<std::string> dry = {"set", "hero.chr", "--dry-run", "--backup"};
  dry.insert(dry.end(), values.begin(), values.end());
  const Outcome dryRun = Cli(dry);
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), MakeCharacter({{&fields::strength, 12}}).bytes);

  std::vector<std::string> real = {"set", "hero.chr", "--output", "saved.chr"};
  real.insert(real.end(), values.begin(), values.end());
  const Outcome saved = Cli(real);
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(dryRun.err, saved.err);
  EXPECT_NE(dryRun.err.find("hero.chr: level1: 30 is stored as 20, the editor's cap\n"), std::string::npos);
  const Outcome diff = Cli({"diff", "hero.chr", "saved.chr"});
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_EQ(dryRun.out, diff.out);
  EXPECT_NE(dryRun.out.find("other bytes differ\n"), std::string::npos) << dryRun.out;
}

// show --json's lines fed to apply: left as they are they change nothing; a value changed in them
// writes what set writes for it; a changed value no page edits refuses that file alone.
TEST_F(RunCommandLineTest, ApplyEntersWhatChangedInShowsLines) {
  WriteBytes(folder.Path("other.chr"), MakeCharacter({{&fields::strength, 14}}).bytes);
  const std::vector<std::uint8_t> hero = ReadBytes(folder.Path("hero.chr"));
  const std::vector<std::uint8_t> other = ReadBytes(folder.Path("other.chr"));
  const Outcome shown = Cli({"show", "--json", "hero.chr", "other.chr"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  std::vector<nlohmann::json> lines;
  std::istringstream in(shown.out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  const auto writeLines = [&](const std::vector<nlohmann::json>& changed) {
    std::string text;
    for (const nlohmann::json& line : changed) text += line.dump() + "\n";
    WriteBytes(folder.Path("lines.jsonl"), std::vector<std::uint8_t>(text.begin(), text.end()));
  };

  writeLines(lines);
  const Outcome unchanged = Cli({"apply", "lines.jsonl"});
  EXPECT_EQ(unchanged.exitCode, 0) << unchanged.err;
  EXPECT_EQ(unchanged.out + unchanged.err, "");
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero);
  EXPECT_EQ(ReadBytes(folder.Path("other.chr")), other);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "lines.jsonl", "other.chr"}));

  std::filesystem::create_directory(folder.Path("out"));
  struct Row {
    const char* what;
    const char* pointer;
    nlohmann::json value;
    std::vector<std::string> set;  // what set enters for it
  };
  const Row rows[] = {
      {"a number", "/fields/lore", 30, {"lore=30"}},
      {"a list's code", "/fields/charClass", 12, {"charClass=Ranger"}},
      {"an effective skill", "/effective/Stealth", 77, {"Stealth=77"}},
  };
  for (const Row& row : rows) {
    std::vector<nlohmann::json> changed = lines;
    changed[0][nlohmann::json::json_pointer(row.pointer)] = row.value;
    writeLines(changed);
    const Outcome applied = Cli({"apply", "--output-dir", "out", "--force", "lines.jsonl"});
    EXPECT_EQ(applied.exitCode, 0) << row.what << ": " << applied.err;
    std::vector<std::string> set = {"set", "hero.chr", "--output", "set.chr", "--force"};
    set.insert(set.end(), row.set.begin(), row.set.end());
    const Outcome bySet = Cli(set);
    ASSERT_EQ(bySet.exitCode, 0) << bySet.err;
    EXPECT_EQ(applied.err, bySet.err) << row.what;
    EXPECT_EQ(ReadBytes(folder.Path("out/hero.chr")), ReadBytes(folder.Path("set.chr"))) << row.what;
    EXPECT_FALSE(FileExists(folder.Path("out/other.chr"))) << row.what;  // its line was left as it was
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero) << row.what;
  }

  // A base the Special page computes, changed, refuses hero.chr; other.chr is still entered.
  std::vector<nlohmann::json> changed = lines;
  changed[0]["fields"]["openLocksBase"] = 3;
  changed[1]["fields"]["lore"] = 31;
  writeLines(changed);
  const Outcome refused = Cli({"apply", "--quiet", "lines.jsonl"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err,
            "skaldrun-cli: hero.chr: openLocksBase: changed, but no page of the editor edits this field: the Special "
            "page takes the effective value; set OpenLocks\n");
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero);
  EXPECT_EQ(FieldValue(CharacterImage{ReadBytes(folder.Path("other.chr"))}, fields::lore), 31);

  // A dry run writes nothing.
  WriteBytes(folder.Path("other.chr"), other);
  changed = lines;
  changed[1]["fields"]["lore"] = 32;
  writeLines(changed);
  const std::vector<std::string> before = folder.Entries();
  const Outcome dry = Cli({"apply", "--dry-run", "--quiet", "lines.jsonl"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find("other.chr:\nlore"), std::string::npos) << dry.out;
  EXPECT_EQ(ReadBytes(folder.Path("other.chr")), other);
  EXPECT_EQ(folder.Entries(), before);

  const std::string notALine = "{\"fields\":{}}\n";
  WriteBytes(folder.Path("lines.jsonl"), std::vector<std::uint8_t>(notALine.begin(), notALine.end()));
  const Outcome bad = Cli({"apply", "lines.jsonl"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err,
            "skaldrun-cli: lines.jsonl:1: not a line of show --json (an object with file and fields); line skipped\n");
}

// A set whose words are all values is taken without the option parser: it does, prints and writes
// exactly what the same words after "--", which the parser takes, do.
TEST_F(RunCommandLineTest, APlainSetDoesWhatTheParsedOneDoes) {
  const std::vector<std::uint8_t> original = ReadBytes(folder.Path("hero.chr"));
  const std::vector<std::string> rows[] = {
      {"hero.chr", "strength=18"},
      {"hero.chr", "strength=30", "thac0=200", "strengthPercent=150"},  // caps on two pages
      {"hero.chr", "Stealth=60", "charClass=Mage", "OpenLocks=40"},
      {"hero.chr", "maxQuantities=1"},
      {"hero.chr", "strength=18", "Strength=19"},  // given twice
      {"hero.chr", "strenght=18"},                 // no such name
      {"hero.chr", "race=Nobody"},                 // no such entry
      {"missing.chr", "strength=18"},
      {"hero.chr", "a=b=c", "strength="},
  };
  for (const std::vector<std::string>& words : rows) {
    SCOPED_TRACE(testing::PrintToString(words));
    std::vector<std::string> plain = {"set"};
    plain.insert(plain.end(), words.begin(), words.end());
    std::vector<std::string> parsed = {"set", "--"};
    parsed.insert(parsed.end(), words.begin(), words.end());
    WriteBytes(folder.Path("hero.chr"), original);
    const Outcome plainRun = Cli(plain);
    const std::vector<std::uint8_t> plainBytes = ReadBytes(folder.Path("hero.chr"));
    const std::vector<std::string> plainEntries = folder.Entries();
    WriteBytes(folder.Path("hero.chr"), original);
    const Outcome parsedRun = Cli(parsed);
    EXPECT_EQ(plainRun.exitCode, parsedRun.exitCode);
    EXPECT_EQ(plainRun.out, parsedRun.out);
    EXPECT_EQ(plainRun.err, parsedRun.err);
    EXPECT_EQ(plainBytes, ReadBytes(folder.Path("hero.chr")));
    EXPECT_EQ(plainEntries, folder.Entries());
  }
}

}  // namespace
