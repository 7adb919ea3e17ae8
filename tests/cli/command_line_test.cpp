// The built skaldrun-cli binary as a script runs it: its help and version, its exit codes, what it
// prints where, and that it leaves no backup in the folder it runs in unless asked.
#include "document/editor_state.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// What one run of the program left behind. exitCode is the program's own code only when it ended
// normally; -1 stands for a crash, a failed start or a run that took too long. No test expects -1,
// so such a run fails the comparison with whatever code was wanted.
struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the program with folder as its working directory, so the relative file names in args
// resolve there, and waits for it to end. A null columns leaves COLUMNS unset in the child, and an
// empty input gives it a standard input that is at its end at once.
Outcome RunCli(const std::string& folder, const std::vector<std::string>& args, const char* columns = nullptr,
               const std::string& input = "") {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(folder));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without this the width of the shell that runs the tests would reach the child and change where
  // its help wraps.
  environment.remove(QStringLiteral("COLUMNS"));
  if (columns != nullptr) environment.insert(QStringLiteral("COLUMNS"), QString::fromLatin1(columns));
  process.setProcessEnvironment(environment);
  QStringList arguments;
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  process.start(QStringLiteral(SKALDRUN_CLI), arguments);
  if (!input.empty()) process.write(input.data(), static_cast<qint64>(input.size()));
  // The channel closes once the input above has been written. A child that reads to the end of its
  // input would otherwise wait until the time limit below.
  process.closeWriteChannel();
  // A program that could not be started ends up here too, because the wait then returns false. The
  // limit is 60 seconds.
  if (!process.waitForFinished(60000)) return {-1, "", "did not finish"};
  // After a crash QProcess's exit code means nothing, so -1 takes its place.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// GoogleTest builds a new fixture for each test, so each has its own ScratchFolder. The tests that
// compare the whole of Entries() depend on finding no other test's files there.
class CommandLineTest : public ::testing::Test {
 protected:
  // The plain run, with COLUMNS unset and nothing on standard input. A test that needs either one
  // calls RunCli itself.
  Outcome Cli(const std::vector<std::string>& args) { return RunCli(folder.Path(""), args); }
  ScratchFolder folder;
};

TEST_F(CommandLineTest, HelpAndVersion) {
  const Outcome version = Cli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The whole output is compared, so a new version number has to be entered here as well.
  EXPECT_EQ(version.out, "skaldrun-cli 2.1\n");

  for (const std::string command : {"show", "set", "diff"}) {
    const Outcome help = Cli({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_NE(help.out.find("Usage: skaldrun-cli " + command), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Exit codes: 0 done"), std::string::npos) << help.out;
  }
  const Outcome help = Cli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"show", "set", "diff"}) EXPECT_NE(help.out.find(command), std::string::npos);
  // The two names must stand side by side on one line. With COLUMNS unset the help wraps at 80,
  // and a line break between them would fail this search.
  EXPECT_NE(Cli({"set", "--help"}).out.find("playerModel maxQuantities"), std::string::npos);
}

// Splits at any run of white space, so two texts that differ only in line breaks and indentation
// give equal lists, while a lost, added or moved word shows.
std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> all;
  for (std::string word; words >> word;) all.push_back(word);
  return all;
}

// Help wraps to COLUMNS, or 80 columns when standard output is no terminal; wrapping moves no word.
TEST_F(CommandLineTest, HelpWrapsToTheTerminalsWidth) {
  struct Row {
    const char* columns;
    std::size_t width;
  };
  // A COLUMNS that is not a number, such as "abc", has to give the same 80 columns as an unset
  // one.
  const Row rows[] = {{nullptr, 80}, {"60", 60}, {"100", 100}, {"abc", 80}};
  // The empty string stands for the program's own help: nothing is put before --help in that case.
  for (const char* command : {"", "show", "set", "diff", "apply"}) {
    std::vector<std::string> args = {"--help"};
    if (*command != 0) args.insert(args.begin(), command);
    // At 10000 columns there is next to no wrapping, so this run supplies the words, in order,
    // that each narrower run must repeat.
    const Outcome wide = RunCli(folder.Path(""), args, "10000");
    for (const Row& row : rows) {
      const Outcome help = RunCli(folder.Path(""), args, row.columns);
      EXPECT_EQ(help.exitCode, 0);
      std::istringstream lines(help.out);
      std::size_t longest = 0;
      for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
      EXPECT_LE(longest, row.width) << command << " " << (row.columns ? row.columns : "unset");
      // The upper bound alone would accept help wrapped far too narrow. For 80 columns the longest
      // line must be over 60, for 100 over 75 and for 60 over 45.
      EXPECT_GT(longest, row.width * 3 / 4) << command;
      EXPECT_EQ(WordsOf(help.out), WordsOf(wide.out)) << command;
    }
  }
}

TEST_F(CommandLineTest, UsageErrorsExitWith2) {
  // The character exists and can be loaded, so the 2 expected below comes from the arguments; a
  // file that could not be loaded would give 3.
  WriteBytes(folder.Path("hero.chr"), MakeCharacter().bytes);
  // These run from no command at all, through missing operands and an unknown option, to values
  // the field's control would refuse. A refused value counts as a usage error too, not as a failed
  // write.
  const std::vector<std::vector<std::string>> usages = {
      {},
      {"list", "hero.chr"},
      {"show"},
      {"show", "hero.chr", "--xml"},
      {"set", "hero.chr"},
      {"diff", "hero.chr"},
      {"set", "hero.chr", "strength=1x"},
      {"set", "hero.chr", "racialEnemy=Nobody"},
      {"set", "hero.chr", "strength="},
      {"set", "hero.chr", "thac0=abc"},
      {"diff"},
  };
  for (const std::vector<std::string>& args : usages) {
    const Outcome run = Cli(args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_FALSE(run.err.empty());
    // The complaint goes to standard error alone, so a script that captures the output gets
    // nothing it could mistake for a result.
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Cli({"set", "hero.chr", "strength=1x"}).err,
            "skaldrun-cli: hero.chr: strength: the edit takes digits only, not \"1x\"\n");
  EXPECT_EQ(Cli({"set", "hero.chr", "strength="}).err,
            "skaldrun-cli: hero.chr: strength: empty value; give 0 to store 0\n");
  EXPECT_EQ(
      Cli({"list", "hero.chr"}).err,
      "skaldrun-cli: unknown command \"list\"; the commands are show, set, diff and apply (skaldrun-cli --help)\n");
  // Several of the runs above were set commands on this file, and none may have touched it. The
  // builder is called a second time here, so it has to give the same bytes on each call.
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), MakeCharacter().bytes);
}

TEST_F(CommandLineTest, SetThenShowThenDiff) {
  // Class 2 is Fighter, which gives the diff further down a known old value to print.
  const CharacterImage original = MakeCharacter({{&fields::charClass, 2}, {&fields::strength, 12}});
  WriteBytes(folder.Path("hero.chr"), original.bytes);
  // An untouched copy, kept so that diff has the state before set to compare with.
  WriteBytes(folder.Path("before.chr"), original.bytes);

  // The class is given in lower case, to be matched to the list's own spelling, and level1 is
  // above its cap of 20, to bring out the warning.
  const Outcome set = Cli({"set", "hero.chr", "charClass=cleric/ranger", "racialEnemy=Carrion Crawler", "level1=30"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "");
  // The cap first; then the fields of this patterned file that the pages changed unasked, each named.
  EXPECT_TRUE(set.err.starts_with("skaldrun-cli: hero.chr: level1: 30 is stored as 20, the editor's cap\n")) << set.err;
  // intelligence was not among the arguments. The file held 225, and the page's cap of 25 was
  // applied on the way through.
  EXPECT_NE(set.err.find("skaldrun-cli: hero.chr: intelligence: 225 -> 25: the page shows and stores at most 25, the "
                         "editor's cap\n"),
            std::string::npos)
      << set.err;

  const Outcome show = Cli({"show", "--json", "hero.chr"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  const nlohmann::json json = nlohmann::json::parse(show.out);
  // The number under "fields" is the code stored in the file, and "shown" has the words for it.
  // The code is not the place in the list: Cleric/Ranger is entry 17 counted from 0, yet it is
  // stored as 18.
  EXPECT_EQ(json["fields"]["charClass"], 18);
  EXPECT_EQ(json["fields"]["racialEnemy"], 104);
  EXPECT_EQ(json["fields"]["level1"], 20);
  EXPECT_EQ(json["shown"]["charClass"], "Cleric/Ranger");

  const Outcome text = Cli({"show", "hero.chr"});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("Cleric/Ranger"), std::string::npos);

  // diff answers with its exit code: 0 when the files agree, 1 when they differ. The 1 below is
  // therefore a result and not an error.
  EXPECT_EQ(Cli({"diff", "before.chr", "before.chr"}).exitCode, 0);
  const Outcome diff = Cli({"diff", "before.chr", "hero.chr"});
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_NE(diff.out.find("2 (Fighter) -> 18 (Cleric/Ranger)"), std::string::npos) << diff.out;

  // show, set and diff have all run by now, and the folder still holds just the two files the test
  // wrote.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"before.chr", "hero.chr"}));
  EXPECT_EQ(Cli({"show", "--backup", "hero.chr"}).exitCode, 0);
  // The backup holds the file as it stood when show ran, with the edits of set already in it, so
  // it is compared with hero.chr and not with before.chr.
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), ReadBytes(folder.Path("hero.chr")));
}

TEST_F(CommandLineTest, FilesThatCannotBeLoadedOrWrittenExitWith3) {
  // 900 bytes of 'x' are refused for their beginning, which is not "CHR V1.0".
  WriteBytes(folder.Path("wrong.chr"), std::vector<std::uint8_t>(900, 'x'));
  WriteBytes(folder.Path("hero.chr"), MakeCharacter().bytes);

  const Outcome missing = Cli({"show", "missing.chr"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_EQ(missing.err, "skaldrun-cli: missing.chr: Error opening file missing.chr! (No such file or directory)\n");
  EXPECT_EQ(missing.out, "");

  // The first file loads and the second does not; the message names only the one at fault.
  const Outcome wrong = Cli({"diff", "hero.chr", "wrong.chr"});
  EXPECT_EQ(wrong.exitCode, 3);
  EXPECT_EQ(wrong.err,
            "skaldrun-cli: wrong.chr: Skaldrun requires character v1.0 files. (it does not begin with \"CHR V1.0\", as "
            "every character does)\n");

  // Here the character loads and the edit is valid, so the failure comes from the output. Its
  // folder does not exist and must not be created, which the listing below confirms.
  const Outcome unwritable = Cli({"set", "hero.chr", "--output", "no/such/folder.chr", "strength=3"});
  EXPECT_EQ(unwritable.exitCode, 3);
  EXPECT_EQ(unwritable.err,
            "skaldrun-cli: no/such/folder.chr: Error opening file, no/such/folder.chr (No such file or directory)\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "wrong.chr"}));
}

// A folder of characters in one process: one JSON object a line, a failure named and the rest
// still shown, and the first file beside each of the others.
TEST_F(CommandLineTest, ShowAndDiffTakeManyFiles) {
  WriteBytes(folder.Path("a.chr"), MakeCharacter({{&fields::strength, 3}}).bytes);
  WriteBytes(folder.Path("b.chr"), MakeCharacter({{&fields::strength, 4}}).bytes);
  WriteBytes(folder.Path("c.chr"), MakeCharacter({{&fields::strength, 3}}).bytes);

  // The missing file stands before c.chr, so the run has to go on after a failure and still
  // remember it in the exit code.
  const Outcome lines = Cli({"show", "--json", "a.chr", "b.chr", "missing.chr", "c.chr"});
  EXPECT_EQ(lines.exitCode, 3);
  EXPECT_EQ(lines.err, "skaldrun-cli: missing.chr: Error opening file missing.chr! (No such file or directory)\n");
  std::vector<std::string> files;
  std::size_t start = 0;
  // Cuts the output at each newline and parses the pieces one by one, so an object spread over
  // several lines would fail. Text after the last newline would not be looked at.
  for (std::size_t end; (end = lines.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const nlohmann::json json = nlohmann::json::parse(lines.out.substr(start, end - start));
    files.push_back(json["file"]);
  }
  EXPECT_EQ(files, (std::vector<std::string>{"a.chr", "b.chr", "c.chr"}));

  const Outcome text = Cli({"show", "a.chr", "b.chr"});
  EXPECT_EQ(text.exitCode, 0);
  // In the text form a blank line parts one character from the next, and each block begins with
  // "file".
  EXPECT_NE(text.out.find("\n\nfile"), std::string::npos) << text.out;

  // a.chr and c.chr are built alike, with strength 3; b.chr has 4.
  const Outcome same = Cli({"diff", "a.chr", "c.chr"});
  EXPECT_EQ(same.exitCode, 0);
  const Outcome many = Cli({"diff", "a.chr", "b.chr", "c.chr"});
  // One pair that differs is enough for a 1, although a.chr and c.chr agree.
  EXPECT_EQ(many.exitCode, 1);
  EXPECT_NE(many.out.find("diff a.chr b.chr\nstrength"), std::string::npos) << many.out;
  // A pair without differences still gets its heading when several are compared.
  EXPECT_NE(many.out.find("diff a.chr c.chr\n"), std::string::npos) << many.out;
}

// show --json piped into apply on standard input: unchanged it is a no-op; with lore changed it
// writes exactly what set lore=30 writes.
TEST_F(CommandLineTest, ShowPipedIntoApply) {
  const CharacterImage original = MakeCharacter({{&fields::charClass, 2}, {&fields::strength, 12}});
  WriteBytes(folder.Path("hero.chr"), original.bytes);
  WriteBytes(folder.Path("copy.chr"), original.bytes);
  const Outcome shown = Cli({"show", "--json", "hero.chr"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;

  // No file name is given, so apply has to learn from the JSON which character is meant.
  const Outcome unchanged = RunCli(folder.Path(""), {"apply"}, nullptr, shown.out);
  EXPECT_EQ(unchanged.exitCode, 0) << unchanged.err;
  EXPECT_EQ(unchanged.out + unchanged.err, "");
  // set on this same character lowers intelligence from 225 to 25 unasked. A line without changes
  // must therefore leave the file alone and not store it with the pages' caps applied.
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), original.bytes);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"copy.chr", "hero.chr"}));

  nlohmann::json line = nlohmann::json::parse(shown.out);
  line["fields"]["lore"] = 30;
  // "-" names standard input outright, where the run above left it out. dump() gives one line
  // without its end, so the newline is added.
  const Outcome applied = RunCli(folder.Path(""), {"apply", "-"}, nullptr, line.dump() + "\n");
  EXPECT_EQ(applied.exitCode, 0) << applied.err;
  const Outcome set = Cli({"set", "copy.chr", "lore=30"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  // Both files began with the same bytes, so the two ways of editing can be compared byte for
  // byte.
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), ReadBytes(folder.Path("copy.chr")));
  // Had neither command written anything, the comparison above would hold as well.
  EXPECT_NE(ReadBytes(folder.Path("hero.chr")), original.bytes);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"copy.chr", "hero.chr"}));
}

#ifndef _WIN32
// What a script writes under a new name, by set --output or apply --output-dir, is no more open
// than the character it comes from: a private one stays private, an ordinary one is as any new file.
TEST_F(CommandLineTest, ANewFileGetsNoMorePermissionThanTheCharacter) {
  // Keeps the permission bits and drops the file type. A file that cannot be examined gives 0,
  // which matches neither mode in the loop, so a missing file fails the test.
  const auto modeOf = [](const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  ASSERT_TRUE(std::filesystem::create_directory(folder.Path("out")));
  // Under this mask a new file asked for with 0666 gets 0644, the mode of the second pass,
  // whatever mask the tests were started with. It belongs to the whole process, so the old one is
  // put back at the end.
  const mode_t umaskWas = ::umask(022);  // the child inherits it
  for (const mode_t mode : {0600u, 0644u}) {
    SCOPED_TRACE(testing::Message() << std::oct << mode);
    WriteBytes(folder.Path("hero.chr"), MakeCharacter({{&fields::strength, 12}}).bytes);
    ASSERT_EQ(::chmod(folder.Path("hero.chr").c_str(), mode), 0);
    const Outcome set = Cli({"set", "--quiet", "hero.chr", "--output", "copy.chr", "strength=3"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(modeOf(folder.Path("copy.chr")), mode) << "set --output";

    const Outcome shown = Cli({"show", "--json", "hero.chr"});
    nlohmann::json line = nlohmann::json::parse(shown.out);
    // Not the 12 that hero.chr holds, because apply writes nothing for a line without changes.
    line["fields"]["strength"] = 4;
    const Outcome applied =
        RunCli(folder.Path(""), {"apply", "--quiet", "--output-dir", "out"}, nullptr, line.dump() + "\n");
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(modeOf(folder.Path("out/hero.chr")), mode) << "apply --output-dir";
    // The next pass needs both names to be new again. A copy left from the 0600 pass would be an
    // existing file, whose mode says nothing about how new ones are made.
    std::filesystem::remove(folder.Path("copy.chr"));
    std::filesystem::remove(folder.Path("out/hero.chr"));
  }
  ::umask(umaskWas);
}
#endif

#ifndef _WIN32
// Where the program's own check refuses a file, the line says which check: the system gave no
// words for it. Nothing is written for any of them.
TEST_F(CommandLineTest, AFileTheProgramRefusesIsRefusedWithTheCause) {
  WriteBytes(folder.Path("hero.chr"), MakeCharacter().bytes);
  WriteBytes(folder.Path("ro.chr"), MakeCharacter().bytes);
  ASSERT_EQ(::chmod(folder.Path("ro.chr").c_str(), 0444), 0);
  WriteBytes(folder.Path("empty.chr"), {});
  // One byte past 4 MiB, 4194305 in all: the smallest size beyond the limit the message names.
  WriteBytes(folder.Path("big.chr"), std::vector<std::uint8_t>(4 * 1024 * 1024 + 1, 'C'));
  ASSERT_TRUE(std::filesystem::create_directory(folder.Path("dir.chr")));
  // Opening a pipe that has no writer blocks. A program that opened it before looking at what it
  // is would hang until RunCli gives up.
  ASSERT_EQ(::mkfifo(folder.Path("pipe.chr").c_str(), 0600), 0);
  struct Row {
    std::vector<std::string> args;
    const char* said;
  };
  // said leaves out the program name and the final newline, which the comparison adds. The second
  // row shows that --force does not override a read-only output.
  const Row rows[] = {
      {{"set", "ro.chr", "strength=3"}, "ro.chr: Error opening file, ro.chr (the file is read-only)"},
      {{"set", "hero.chr", "--output", "ro.chr", "--force", "strength=3"},
       "ro.chr: Error opening file, ro.chr (the file is read-only)"},
      {{"show", "empty.chr"}, "empty.chr: Error reading file empty.chr! (the file is empty)"},
      {{"show", "big.chr"}, "big.chr: Not enough memory! (the file is larger than 4 MiB, far more than any character)"},
      {{"show", "dir.chr"}, "dir.chr: Error opening file dir.chr! (it is a folder, not a file)"},
      {{"diff", "hero.chr", "/dev/null"}, "/dev/null: Error opening file /dev/null! (it is a device, not a file)"},
      {{"show", "pipe.chr"}, "pipe.chr: Error opening file pipe.chr! (it is a pipe or a socket, not a file)"},
  };
  // Taken once everything is set up, so that the check at the end notices any file a refused run
  // added.
  const std::vector<std::string> before = folder.Entries();
  for (const Row& row : rows) {
    const Outcome run = Cli(row.args);
    EXPECT_EQ(run.exitCode, 3) << row.said;
    EXPECT_EQ(run.err, "skaldrun-cli: " + std::string(row.said) + "\n");
  }
  // A folder named as the output is refused before anything is loaded, as a usage error.
  for (const std::string output : {"dir.chr", "dir.chr/"}) {
    const Outcome run = Cli({"set", "hero.chr", "--output", output, "--force", "strength=3"});
    EXPECT_EQ(run.exitCode, 2) << output;
    EXPECT_EQ(run.err, "skaldrun-cli: " + output + ": it is a folder, not a file; --output names the file to write\n");
  }
  // Read-only bars writing alone: the file that set refused above can still be shown.
  const Outcome readOnly = Cli({"show", "ro.chr"});
  EXPECT_EQ(readOnly.exitCode, 0) << "a read-only file is read: " << readOnly.err;
  EXPECT_EQ(folder.Entries(), before);
  ::chmod(folder.Path("ro.chr").c_str(), 0644);
}
#endif

}  // namespace
