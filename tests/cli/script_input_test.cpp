// What a script can feed skaldrun-cli and get wrong: lines for apply that show --json never writes
// (too deep, too long, numbers beyond a field, names no field has, a key twice), empty option
// values, and the checks a dry run must make as the real run does. Each is refused with one line
// that names the file, the line or the option, exit 2, and nothing written.
#include "cli/apply_line.h"
#include "cli/command_line.h"
#include "cli/editor_session.h"

#include "platform/headless/headless_host.h"
#include "tests/cli/in_process_cli.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using cli_test::Cli;
using cli_test::Outcome;

// Runs the command line in process through Cli and compares exit codes, printed text and file
// bytes with fixed expectations. The fixture writes two characters into a scratch folder and
// captures the line that show --json prints for each. Tests of apply edit those lines as raw text
// with Replaced and With, because a JSON library would drop a repeated key and could rewrite a
// number's form. They save the result to a file of lines and hand that to apply. The last test
// needs no files and calls WholeNumber directly.
void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Replaces the first `from` in text by `to`; the line must hold it.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // find gives the first match, so from must be specific enough to hit the intended place. In the
  // row that gives file twice, a lone "{" is enough, because the first one opens the line.
  const std::size_t at = text.find(from);
  // A missing match is recorded as a failure but does not stop the test. The check on the next
  // line then keeps replace from being called with npos, which would throw.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Replaces the value of key under section in a line of show --json by raw text, as given.
std::string With(const std::string& line, const char* section, const std::string& key, const std::string& raw) {
  // The old value is parsed and dumped again to rebuild the text to search for. That relies on
  // show --json writing no space after the colon and printing values as dump does. A key that is
  // missing parses to null here, so the search fails and Replaced reports it.
  const nlohmann::json value = nlohmann::json::parse(line)[section][key];
  // section only tells which value to look up, not where to edit. If an earlier section held the
  // same key with the same value, that one would be changed instead.
  return Replaced(line, "\"" + key + "\":" + value.dump(), "\"" + key + "\":" + raw);
}

// A file's name inside out, as apply --output-dir out writes it on this system.
std::string InOut(const char* name) { return (std::filesystem::path("out") / name).string(); }

// GoogleTest builds a new fixture object for each test and SetUp writes both characters again, so
// a test may change its files and lines freely.
class ScriptInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lore and strength differ between the two files. Tests can therefore find "lore":40 or
    // "lore":41 by its text and tell from the value which character they are looking at.
    WriteBytes(folder.Path("hero.chr"), MakeCharacter({{&fields::strength, 12}, {&fields::lore, 40}}).bytes);
    WriteBytes(folder.Path("other.chr"), MakeCharacter({{&fields::strength, 14}, {&fields::lore, 41}}).bytes);
    // The files must be there before show runs. The bare name given here is the one that later
    // messages of apply are expected to repeat.
    heroLine = Cli({"show", "--json", "hero.chr"}).out;
    otherLine = Cli({"show", "--json", "other.chr"}).out;
    // These are ASSERTs because pop_back on an empty string is undefined. A fatal failure in SetUp
    // also keeps the test body from running.
    ASSERT_FALSE(heroLine.empty());
    ASSERT_FALSE(otherLine.empty());
    heroLine.pop_back();  // the newline
    // Tests add the newline themselves when they write these lines to a file.
    otherLine.pop_back();
  }
  // GoogleTest calls this even when an assertion in the body failed, so the headless host is
  // installed again before the next test starts.
  void TearDown() override { headless::Install(); }

  ScratchFolder folder;  // the current folder
  std::string heroLine;  // show --json's line for hero.chr, without its newline
  std::string otherLine;
};

// Each line judged alone: the bad one is refused naming the file of lines and the line number,
// or the character and the field, and the next line is still entered.
TEST_F(ScriptInputTest, ApplyRefusesWhatShowNeverWrites) {
  // The brackets balance, so this is well-formed JSON and can be refused only for its depth, not
  // for its syntax.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string endOfFields = "\"itemCount\":";
  struct Row {
    const char* what;
    std::string line;  // the first line; the second changes other.chr's lore to 50
    std::string err;   // the first line of standard error
  };
  // A fault that spoils the whole line (depth, length, syntax, a repeated key, 1e400) is reported
  // as lines.jsonl:1 and ends in "line skipped", while a bad value or name is reported under
  // hero.chr. The 10 MB line is also nested too deep, yet its length is what must be reported.
  // 18446744073709551615 is the largest unsigned 64-bit number and 18446744073709551616 is one
  // more, and both must come back digit for digit. 1e400 is beyond a double, whereas 1e2 is a
  // number that is refused for its form.
  const std::vector<Row> rows = {
      {"a value nested 100,000 deep", Replaced(heroLine, "\"lore\":40", "\"lore\":" + deep),
       "skaldrun-cli: lines.jsonl:1: nested deeper than show --json writes (at most 8 levels); line skipped"},
      {"deep under a key apply ignores", "{\"shown\":" + deep + "}",
       "skaldrun-cli: lines.jsonl:1: nested deeper than show --json writes (at most 8 levels); line skipped"},
      {"a line of 10 MB", std::string(10 << 20, '['),
       "skaldrun-cli: lines.jsonl:1: longer than show --json writes (at most 1048576 bytes); line skipped"},
      {"beyond 64 bits unsigned, signed field", With(heroLine, "fields", "thac0", "18446744073709551615"),
       "skaldrun-cli: hero.chr: thac0: takes a whole number from -128 to 127, not 18446744073709551615"},
      {"beyond 64 bits", Replaced(heroLine, "\"lore\":40", "\"lore\":18446744073709551616"),
       "skaldrun-cli: hero.chr: lore: takes a whole number from 0 to 255, not 18446744073709551616"},
      {"huge for a list's code", With(heroLine, "fields", "charClass", "9223372036854775808"),
       "skaldrun-cli: hero.chr: charClass: takes a whole number from 0 to 255, not 9223372036854775808"},
      {"negative for an unsigned field", Replaced(heroLine, "\"lore\":40", "\"lore\":-9223372036854775808"),
       "skaldrun-cli: hero.chr: lore: takes a whole number from 0 to 255, not -9223372036854775808"},
      {"just beyond a byte", Replaced(heroLine, "\"lore\":40", "\"lore\":256"),
       "skaldrun-cli: hero.chr: lore: takes a whole number from 0 to 255, not 256"},
      {"just beyond 32 bits", With(heroLine, "fields", "bodyLength", "4294967296"),
       "skaldrun-cli: hero.chr: bodyLength: takes a whole number from 0 to 4294967295, not 4294967296"},
      {"an exponent", Replaced(heroLine, "\"lore\":40", "\"lore\":1e400"),
       "skaldrun-cli: lines.jsonl:1: the number 1e400 is beyond what any field holds; line skipped"},
      {"an exponent in range", Replaced(heroLine, "\"lore\":40", "\"lore\":1e2"),
       "skaldrun-cli: hero.chr: lore: takes a whole number, not 1e2"},
      {"a fraction", Replaced(heroLine, "\"lore\":40", "\"lore\":40.5"),
       "skaldrun-cli: hero.chr: lore: takes a whole number, not 40.5"},
      {"a string", Replaced(heroLine, "\"lore\":40", "\"lore\":\"forty\""),
       "skaldrun-cli: hero.chr: lore: takes a whole number, not \"forty\""},
      {"a long string, quoted in part",
       Replaced(heroLine, "\"lore\":40", "\"lore\":\"" + std::string(5000, 'x') + "\""),
       "skaldrun-cli: hero.chr: lore: takes a whole number, not \"" + std::string(24, 'x') + "...\""},
      {"an array", Replaced(heroLine, "\"lore\":40", "\"lore\":[[[1]]]"),
       "skaldrun-cli: hero.chr: lore: takes a whole number, not [...]"},
      {"an effective skill beyond 64 bits", With(heroLine, "effective", "Stealth", "18446744073709551615"),
       "skaldrun-cli: hero.chr: Stealth: takes a whole number from 0 to 255, not 18446744073709551615"},
      {"a key twice in effective", Replaced(heroLine, "\"effective\":{", "\"effective\":{\"Stealth\":1,"),
       "skaldrun-cli: lines.jsonl:1: the key \"Stealth\" is given twice in effective; line skipped"},
      {"a field name misspelt", Replaced(heroLine, "\"lore\":40", "\"lore\":40,\"strenght\":3"),
       "skaldrun-cli: hero.chr: strenght: no such field; did you mean strength?"},
      {"a field name in the wrong case", Replaced(heroLine, "\"lore\":40", "\"lore\":40,\"Lore\":3"),
       "skaldrun-cli: hero.chr: Lore: no such field; did you mean lore?"},
      {"an effective name in the wrong case", Replaced(heroLine, "\"effective\":{", "\"effective\":{\"stealth\":5,"),
       "skaldrun-cli: hero.chr: stealth: no such effective skill; did you mean Stealth?"},
      {"an effective name nothing is near", Replaced(heroLine, "\"effective\":{", "\"effective\":{\"Bogus\":5,"),
       "skaldrun-cli: hero.chr: Bogus: no such effective skill; the skills are OpenLocks, Stealth, FindTraps and "
       "PickPockets"},
      {"effective an array", Replaced(heroLine, "\"effective\":{", "\"effective\":[],\"x\":{"),
       "skaldrun-cli: hero.chr: effective: takes an object of effective skills, not [...]"},
      {"a key twice in fields", Replaced(heroLine, "\"lore\":40", "\"lore\":40,\"lore\":41"),
       "skaldrun-cli: lines.jsonl:1: the key \"lore\" is given twice in fields; line skipped"},
      {"file twice", Replaced(heroLine, "{", "{\"file\":\"other.chr\","),
       "skaldrun-cli: lines.jsonl:1: the key \"file\" is given twice; line skipped"},
      {"not JSON", "{\"file\":\"hero.chr\",", "skaldrun-cli: lines.jsonl:1: not JSON (it stops making sense at byte "},
  };
  // The bytes of hero.chr prove that a refused line changed nothing, and those of other.chr are
  // used to put that file back for each row.
  const std::vector<std::uint8_t> hero = ReadBytes(folder.Path("hero.chr"));
  const std::vector<std::uint8_t> other = ReadBytes(folder.Path("other.chr"));
  // A good second line shows that refusing the first does not end the run.
  const std::string second = Replaced(otherLine, "\"lore\":41", "\"lore\":50");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The run of each row sets other.chr's lore to 50. Going back to 41 first means that the 50
    // checked below comes from this row's run and not from the one before.
    WriteBytes(folder.Path("other.chr"), other);
    WriteText(folder.Path("lines.jsonl"), row.line + "\n" + second + "\n");
    const Outcome run = Cli({"apply", "--quiet", "lines.jsonl"});
    // The second line is entered, but one refused line is enough to make the whole run end with 2.
    EXPECT_EQ(run.exitCode, 2);
    // The first line of standard error is cut to the length of row.err, so an expectation may be
    // just the start of a message. The row that is not JSON needs this, because its message goes
    // on with a byte position that the table leaves open.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')).substr(0, row.err.size()), row.err);
    // The first newline must be the last character, so exactly one line was printed. With no
    // output at all both sides would be npos, and it is the comparison above that catches that
    // case.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero);
    EXPECT_EQ(FieldValue(CharacterImage{ReadBytes(folder.Path("other.chr"))}, fields::lore), 50);
    // A temporary or half-written file left in the folder would show up as an extra name.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "lines.jsonl", "other.chr"}));
  }
}

// fields and effective take the same forms: a whole number, also written with a fraction of
// zeros, or null where the file ends before the field.
TEST_F(ScriptInputTest, FieldsAndEffectiveTakeTheSameForms) {
  // The fixture sets no value for Stealth, so the rows take the present one from the line instead
  // of assuming a number.
  const std::string stealth = nlohmann::json::parse(heroLine)["effective"]["Stealth"].dump();
  struct Row {
    const char* what;
    std::string line;
    int exitCode;
    std::string err;
  };
  // The rows that end with 0 give values the character already has, so there is nothing to report
  // and the file keeps its bytes. 4e1 equals 40 and is still refused, which shows that the form is
  // judged and not just the value. null is refused because hero.chr is long enough to hold these
  // fields.
  const std::vector<Row> rows = {
      {"as show wrote it", heroLine, 0, ""},
      {"a field as 40.0", Replaced(heroLine, "\"lore\":40", "\"lore\":40.0"), 0, ""},
      {"an effective skill with .00", Replaced(heroLine, "\"Stealth\":" + stealth, "\"Stealth\":" + stealth + ".00"), 0,
       ""},
      {"a field as 4e1", Replaced(heroLine, "\"lore\":40", "\"lore\":4e1"), 2,
       "skaldrun-cli: hero.chr: lore: takes a whole number, not 4e1\n"},
      {"an effective skill as 1e1", Replaced(heroLine, "\"Stealth\":" + stealth, "\"Stealth\":1e1"), 2,
       "skaldrun-cli: hero.chr: Stealth: takes a whole number, not 1e1\n"},
      {"a field as null", Replaced(heroLine, "\"lore\":40", "\"lore\":null"), 2,
       "skaldrun-cli: hero.chr: lore: takes a whole number, not null\n"},
      {"an effective skill as null", Replaced(heroLine, "\"Stealth\":" + stealth, "\"Stealth\":null"), 2,
       "skaldrun-cli: hero.chr: Stealth: takes a whole number, not null\n"},
      {"an effective skill as true", Replaced(heroLine, "\"Stealth\":" + stealth, "\"Stealth\":true"), 2,
       "skaldrun-cli: hero.chr: Stealth: takes a whole number, not true\n"},
      {"an effective skill beyond a byte", Replaced(heroLine, "\"Stealth\":" + stealth, "\"Stealth\":256"), 2,
       "skaldrun-cli: hero.chr: Stealth: takes a whole number from 0 to 255, not 256\n"},
      {"an effective skill negative", Replaced(heroLine, "\"Stealth\":" + stealth, "\"Stealth\":-1"), 2,
       "skaldrun-cli: hero.chr: Stealth: takes a whole number from 0 to 255, not -1\n"},
  };
  const std::vector<std::uint8_t> hero = ReadBytes(folder.Path("hero.chr"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteText(folder.Path("lines.jsonl"), row.line + "\n");
    const Outcome run = Cli({"apply", "lines.jsonl"});
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.out, "");
    // This holds for accepted and refused rows alike, since the accepted ones ask for no change.
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero);
  }
}

// An option that takes a value refuses an empty one, as an unset shell variable gives, however it
// is written; written with "=", it never takes the next word for its value.
TEST_F(ScriptInputTest, AnEmptyOptionValueIsRefused) {
  // The line is valid, so in the apply rows only the empty option value can be the cause of the
  // refusal.
  WriteText(folder.Path("l.json"), heroLine + "\n");
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string emptyOut = "skaldrun-cli: --output was given an empty value; it takes a file name (OUT)\n";
  const std::string emptyDir = "skaldrun-cli: --output-dir was given an empty value; it takes a folder (DIR)\n";
  // The rows put the option before, between and after the other words, in both spellings. In the
  // first row, an --output= that took the next word would use lore=5 as its file name and still
  // have strength=3 as a valid change, so the run could seem to succeed.
  const Row rows[] = {
      {{"set", "hero.chr", "--output=", "lore=5", "strength=3"}, emptyOut},
      {{"set", "hero.chr", "--output", "", "lore=5"}, emptyOut},
      {{"set", "--output=", "hero.chr", "lore=5"}, emptyOut},
      {{"set", "--dry-run", "hero.chr", "--output=", "lore=5"}, emptyOut},
      {{"apply", "--output-dir=", "l.json"}, emptyDir},
      {{"apply", "--output-dir", "", "l.json"}, emptyDir},
      {{"apply", "l.json", "--output-dir="}, emptyDir},
  };
  const std::vector<std::uint8_t> hero = ReadBytes(folder.Path("hero.chr"));
  for (const Row& row : rows) {
    // PrintToString puts quotes around each argument, so an empty one can be seen in a failure
    // report.
    SCOPED_TRACE(testing::PrintToString(row.args));
    const Outcome run = Cli(row.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero);
    // An option that had swallowed the next word would leave a file named lore=5 in this list.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "l.json", "other.chr"}));
  }
}

// A dry run refuses what the real run refuses, with the same line and code; two lines of one
// apply that would write the same file are refused before anything is written.
TEST_F(ScriptInputTest, ADryRunChecksWhatTheRealRunChecks) {
  // a and b each hold a hero.chr, so with --output-dir out both lines aim at the same name. out
  // already holds an other.chr, so that writing it there meets an existing file.
  std::filesystem::create_directories(folder.Path("a"));
  std::filesystem::create_directories(folder.Path("b"));
  std::filesystem::create_directories(folder.Path("out"));
  WriteBytes(folder.Path("a/hero.chr"), ReadBytes(folder.Path("hero.chr")));
  WriteBytes(folder.Path("b/hero.chr"), ReadBytes(folder.Path("other.chr")));
  WriteBytes(folder.Path("out/other.chr"), ReadBytes(folder.Path("other.chr")));
  // The output of show keeps its newline here, so a + b further down already makes two complete
  // lines.
  const std::string a = Replaced(Cli({"show", "--json", "a/hero.chr"}).out, "\"lore\":40", "\"lore\":7");
  const std::string b = Replaced(Cli({"show", "--json", "b/hero.chr"}).out, "\"lore\":41", "\"lore\":8");
  const std::string changedOther = Replaced(otherLine, "\"lore\":41", "\"lore\":9") + "\n";
  WriteText(folder.Path("same-name.jsonl"), a + b);
  WriteText(folder.Path("twice.jsonl"), changedOther + changedOther);
  WriteText(folder.Path("other.jsonl"), changedOther);
  struct Row {
    const char* what;
    std::vector<std::string> args;  // run as given and with --dry-run
    int exitCode;
    std::string err;
  };
  // --force takes the check for an existing file out of the way in three rows. Their refusal must
  // then come from the missing folder, from the plain file given as a folder, or from the two
  // lines that share a name.
  const Row rows[] = {
      {"set --output onto a file there",
       {"set", "hero.chr", "--output", "other.chr", "strength=9"},
       2,
       "skaldrun-cli: other.chr: the file exists; give --force to replace it\n"},
      {"apply --output-dir onto a file there",
       {"apply", "--output-dir", "out", "other.jsonl"},
       2,
       "skaldrun-cli: " + InOut("other.chr") + ": the file exists; give --force to replace it\n"},
      {"apply --output-dir into no folder",
       {"apply", "--output-dir", "missing", "--force", "other.jsonl"},
       2,
       "skaldrun-cli: missing: no such folder; --output-dir writes into a folder that is there\n"},
      {"apply --output-dir onto a file",
       {"apply", "--output-dir", "hero.chr", "--force", "other.jsonl"},
       2,
       "skaldrun-cli: hero.chr: not a folder; --output-dir writes into a folder that is there\n"},
      {"two lines, one name in the folder",
       {"apply", "--output-dir", "out", "--force", "same-name.jsonl"},
       2,
       "skaldrun-cli: " + InOut("hero.chr") +
           ": lines 1 and 2 of same-name.jsonl would both write it; neither is entered\n"},
      {"one file twice",
       {"apply", "twice.jsonl"},
       2,
       "skaldrun-cli: other.chr: lines 1 and 2 of twice.jsonl would both write it; neither is entered\n"},
  };
  for (const Row& row : rows) {
    // The real run goes first and the dry run second. Both start from the same files as long as
    // the real run is refused without writing, which the checks below confirm.
    for (const bool dryRun : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (dryRun ? ", dry run" : ""));
      std::vector<std::string> args = row.args;
      // Index 1 is the place just after the command word, so {"apply", "twice.jsonl"} becomes
      // {"apply", "--dry-run", "twice.jsonl"}. args is a copy, so the row itself stays as it is.
      if (dryRun) args.insert(args.begin() + 1, "--dry-run");
      const std::vector<std::string> before = folder.Entries();
      const std::vector<std::string> outBefore = EntriesOf(folder.Path("out"));
      const Outcome run = Cli(args);
      EXPECT_EQ(run.exitCode, row.exitCode);
      EXPECT_EQ(run.err, row.err);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(folder.Entries(), before);
      EXPECT_EQ(EntriesOf(folder.Path("out")), outBefore);
      // The listings cannot show a file that was overwritten in place, so the contents are checked
      // as well. Lore must still be 41 and not the 9 that other.jsonl and twice.jsonl ask for.
      EXPECT_EQ(FieldValue(CharacterImage{ReadBytes(folder.Path("out/other.chr"))}, fields::lore), 41);
      EXPECT_EQ(FieldValue(CharacterImage{ReadBytes(folder.Path("other.chr"))}, fields::lore), 41);
    }
  }
  // A dry run of a save into a folder that is not there says what the save would meet.
  const Outcome real = Cli({"set", "hero.chr", "--output", "no/such/x.chr", "strength=3"});
  const Outcome dry = Cli({"set", "hero.chr", "--dry-run", "--output", "no/such/x.chr", "strength=3"});
  // Here the command is accepted but its file cannot be written, which ends with 3 and not with
  // the 2 of the refusals above. The dry run must give the same code although it attempts no save.
  EXPECT_EQ(real.exitCode, 3);
  EXPECT_EQ(dry.exitCode, 3);
  EXPECT_EQ(dry.err, "skaldrun-cli: no/such/x.chr: no folder no/such to write it into; the save would fail\n");
}

// Every message names the program and what it is about; a misspelt option gets the nearest one.
TEST_F(ScriptInputTest, UsageMessagesNameTheProgramAndTheOption) {
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  // Before a command is known there are no options to compare with, so --jsn in front of show gets
  // only the list of commands, while after show it gets --json as the nearest. For --outptu=x.chr
  // the suggestion leaves out the value, but the message quotes the whole word. Nothing is near
  // --zz, so that message goes straight to the advice about files.
  const Row rows[] = {
      {{}, "skaldrun-cli: no command given; the commands are show, set, diff and apply (skaldrun-cli --help)\n"},
      {{"--bogus"},
       "skaldrun-cli: no option --bogus; the commands are show, set, diff and apply (skaldrun-cli --help)\n"},
      {{"--jsn", "show"},
       "skaldrun-cli: no option --jsn; the commands are show, set, diff and apply (skaldrun-cli --help)\n"},
      {{"show", "--jsn", "hero.chr"},
       "skaldrun-cli: show has no option --jsn; did you mean --json? If it is a file, put -- before it (skaldrun-cli "
       "show -- --jsn)\n"},
      {{"set", "hero.chr", "--outptu=x.chr", "lore=3"},
       "skaldrun-cli: set has no option --outptu=x.chr; did you mean --output? If it is a file, put -- before it "
       "(skaldrun-cli set -- --outptu=x.chr)\n"},
      {{"apply", "--dryrun", "l.json"},
       "skaldrun-cli: apply has no option --dryrun; did you mean --dry-run? If it is a file, put -- before it "
       "(skaldrun-cli apply -- --dryrun)\n"},
      {{"diff", "--zz", "a.chr"},
       "skaldrun-cli: diff has no option --zz; if it is a file, put -- before it (skaldrun-cli diff -- --zz)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    const Outcome run = Cli(row.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, row.err);
    // A script that reads standard output must not get a usage message as data.
    EXPECT_EQ(run.out, "");
  }
}

// For every field show writes, the number just beyond its range either way is refused with the
// digits as given, and the ends of the range are taken (then refused or entered by the field's
// own rules, never read as another number).
TEST_F(ScriptInputTest, EveryFieldTakesNumbersInItsOwnRangeOnly) {
  const std::vector<std::uint8_t> hero = ReadBytes(folder.Path("hero.chr"));
  // The parsed line needs a name of its own, because items() refers to it for as long as the loop
  // runs.
  const nlohmann::json shown = nlohmann::json::parse(heroLine);
  // The names come from what show printed, so a field that show starts to write is covered without
  // a change here.
  for (const auto& [name, value] : shown["fields"].items()) {
    SCOPED_TRACE(name);
    // Looks up the field's description by its printed name. name is a std::string, so == compares
    // the characters and not the pointers.
    const Field* field = nullptr;
    for (const Field* candidate : CharacterFields)
      if (name == candidate->name) field = candidate;
    // Stops before field is dereferenced. ASSERT leaves the whole test, so the remaining fields
    // are not tried either.
    ASSERT_NE(field, nullptr);
    const std::uint32_t bits = 8 * FieldWidth(field->type);
    // S8 is the one type treated as signed. Another signed type would have to be added here, or
    // its range would be expected to start at 0.
    const bool isSigned = field->type == FieldType::S8;
    // For a signed byte, bits is 8 and the range is -128 to 127. For an unsigned 32-bit field it
    // is 0 to 4294967295. The shifts are done in 64 bits because 1 << 32 does not fit an int of 32
    // bits.
    const std::int64_t least = isSigned ? -(std::int64_t{1} << (bits - 1)) : 0;
    const std::int64_t most = isSigned ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
    const std::string range = "from " + std::to_string(least) + " to " + std::to_string(most) + ", not ";
    // These are -1 and 256 for an unsigned byte, -129 and 128 for a signed one. Held in 64 bits,
    // the step past the end of a 32-bit field does not wrap.
    for (const std::int64_t beyond : {least - 1, most + 1}) {
      WriteText(folder.Path("lines.jsonl"), With(heroLine, "fields", name, std::to_string(beyond)) + "\n");
      const Outcome run = Cli({"apply", "--dry-run", "lines.jsonl"});
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.err,
                "skaldrun-cli: hero.chr: " + name + ": takes a whole number " + range + std::to_string(beyond) + "\n");
    }
    for (const std::int64_t end : {least, most}) {
      WriteText(folder.Path("lines.jsonl"), With(heroLine, "fields", name, std::to_string(end)) + "\n");
      // An end of the range may be accepted, so the dry run is what keeps hero.chr the same for
      // the next field.
      const Outcome run = Cli({"apply", "--dry-run", "--quiet", "lines.jsonl"});
      // The exit code is left unchecked, because another rule of the field may still refuse the
      // number. Only the message about form and range must not appear.
      EXPECT_EQ(run.err.find("takes a whole number"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), hero);
  }
}

// The forms a whole number may be written in, and the texts that are none.
TEST(WholeNumberTest, DigitsAndAFractionOfZerosOnly) {
  struct Row {
    // Built by hand from a kind and a text instead of being parsed from a line. This allows texts
    // that JSON does not permit as numbers, such as "10.", "+1" and the empty one.
    LineValue value;
    // Empty where WholeNumber must refuse the value.
    std::optional<std::int64_t> taken;
  };
  using Kind = LineValue::Kind;
  // The range asked for below is 0 to 255, so 256 and -1 fail by value while 10.5 and 1e1 fail by
  // form. -0 counts as 0 and is therefore in range despite its sign. 99999999999999999999 is more
  // than 64 bits can hold and must be refused, not wrapped into some other number. Digits inside a
  // string are refused for their kind.
  const Row rows[] = {
      // clang-format off
      {{Kind::Number, "10"},         10},
      {{Kind::Number, "10.0"},       10},
      {{Kind::Number, "10.000"},     10},
      {{Kind::Number, "-0"},         0},
      {{Kind::Number, "-0.0"},       0},
      {{Kind::Number, "255"},        255},
      {{Kind::Number, "256"},        std::nullopt},
      {{Kind::Number, "-1"},         std::nullopt},
      {{Kind::Number, "10.5"},       std::nullopt},
      {{Kind::Number, "10.01"},      std::nullopt},
      {{Kind::Number, "10."},        std::nullopt},
      {{Kind::Number, ".0"},         std::nullopt},
      {{Kind::Number, "1e1"},        std::nullopt},
      {{Kind::Number, "1E1"},        std::nullopt},
      {{Kind::Number, "+1"},         std::nullopt},
      {{Kind::Number, "-"},          std::nullopt},
      {{Kind::Number, ""},           std::nullopt},
      {{Kind::Number, "99999999999999999999"}, std::nullopt},
      {{Kind::String, "\"10\""},     std::nullopt},
      {{Kind::Boolean, "true"},      std::nullopt},
      {{Kind::Null, "null"},         std::nullopt},
      {{Kind::Array, "[...]"},       std::nullopt},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.text);
    std::string refusal;
    EXPECT_EQ(WholeNumber(row.value, 0, 255, refusal), row.taken);
    if (!row.taken) {
      // The refusal must end with the text as it was given, so that the user can find it in the
      // line. For the empty text this means that it ends in "not ".
      EXPECT_TRUE(refusal.ends_with("not " + row.value.text)) << refusal;
    }
  }
}

}  // namespace
