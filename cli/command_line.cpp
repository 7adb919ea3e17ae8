// Parsing skaldrun-cli's command line with CLI11 and running the command it names.
#include "cli/command_line.h"

#include "cli/character_report.h"
#include "cli/editor_session.h"
#include "cli/file_patterns.h"
#include "document/editor_state.h"

#include <CLI/CLI.hpp>

#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef SKALDRUN_VERSION
#error "the build defines SKALDRUN_VERSION"
#endif

namespace {

// Written without a backslash, since the help is escaped as everything printed is.
constexpr const char* EscapingHelp =
    "Names are printed, in JSON too, with each byte of a control character (C0, DEL, C1, the bidirectional "
    "controls) or of text that is not UTF-8 as a backslash, x and two hex digits, and a backslash that would run "
    "into such an escape doubled.";

constexpr const char* ExitCodesHelp =
    "Exit codes: 0 done, 1 diff found differences, 2 a usage or value error, "
    "3 a file could not be loaded or written.";

// The names set takes, page by page.
std::string SetNamesHelp() {
  std::string text = "NAME is one of:";
  for (int tab = 0; tab < static_cast<int>(std::size(PageNames)); ++tab) {
    text += std::string("\n  ") + PageNames[tab] + ":";
    for (const EditBinding& binding : EditBindings)
      if (binding.tab == tab) text += std::string(" ") + binding.name;
  }
  return text;
}

void Report(std::ostream& err, const std::vector<std::string>& errors) {
  for (const std::string& error : errors) err << "skaldrun-cli: " << EscapedForTerminal(error) << "\n";
}

// Memory ran out while a file was dealt with, outside the editor's own handling of it.
std::string OutOfMemory(std::string_view file) { return std::string(file) + ": Not enough memory!"; }

// Writes text escaped line by line: CLI11's messages repeat what they were given.
void WriteEscapedLines(std::ostream& stream, const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    stream << EscapedForTerminal(std::string_view(text).substr(start, end - start));
    if (end < text.size()) stream << "\n";
    start = end + 1;
  }
}

// Each file in turn, so a folder of characters is read in one process; one that cannot be read
// is reported and the others still shown.
int RunShow(const std::vector<std::string>& files, bool json, bool backup, std::ostream& out, std::ostream& err) {
  int result = ExitDone;
  bool first = true;
  for (const std::string& file : files) {
    std::string shown;
    try {
      CharacterImage onDisk;
      std::vector<std::string> errors;
      const int loaded = LoadAsTheEditorDoes(file, backup, onDisk, errors);
      Report(err, errors);
      if (loaded != ExitDone) {
        result = loaded;
        continue;
      }
      const CharacterReport report = DescribeCharacter(file, std::move(onDisk));
      shown = json ? ShowJson(report) : ShowText(report);
    } catch (const std::bad_alloc&) {
      Report(err, {OutOfMemory(file)});
      result = ExitFileError;
      continue;
    }
    if (!json && !first) out << "\n";
    out << shown;
    first = false;
  }
  return result;
}

int RunSetCommand(SetRequest request, const std::vector<std::string>& assignments, std::ostream& err) {
  std::vector<std::string> refusals;
  for (const std::string& assignment : assignments) {
    Entry entry{};
    std::string refusal;
    if (ParseAssignment(assignment, entry, refusal))
      request.entries.push_back(std::move(entry));
    else
      refusals.push_back(request.file + ": " + refusal);
  }
  Report(err, refusals);
  if (!refusals.empty()) return ExitRefused;

  std::vector<std::string> errors;
  std::vector<std::string> notes;
  int result = ExitFileError;
  try {
    result = RunSet(request, errors, &notes);
  } catch (const std::bad_alloc&) {
    errors.push_back(OutOfMemory(request.file));
  }
  Report(err, errors);
  Report(err, notes);
  return result;
}

// Loads and describes one file for diff; none when it cannot be, the reason reported.
std::optional<CharacterReport> DescribedFile(const std::string& file, std::ostream& err) {
  try {
    CharacterImage image;
    std::vector<std::string> errors;
    const int loaded = LoadAsTheEditorDoes(file, false, image, errors);
    Report(err, errors);
    if (loaded != ExitDone) return std::nullopt;
    return DescribeCharacter(file, std::move(image));
  } catch (const std::bad_alloc&) {
    Report(err, {OutOfMemory(file)});
    return std::nullopt;
  }
}

// The first file beside each of the others; with more than two, each comparison opens with a line
// that names both.
int RunDiff(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  const std::optional<CharacterReport> first = DescribedFile(files[0], err);
  if (!first) return ExitFileError;

  bool failed = false;
  bool differs = false;
  for (std::size_t i = 1; i < files.size(); ++i) {
    const std::optional<CharacterReport> other = DescribedFile(files[i], err);
    std::optional<DiffOutcome> outcome;
    try {
      if (other) outcome = DiffCharacters(*first, *other);
    } catch (const std::bad_alloc&) {
      Report(err, {OutOfMemory(files[i])});
    }
    if (!outcome) {
      failed = true;
      continue;
    }
    if (files.size() > 2) out << "diff " << EscapedForTerminal(files[0]) << " " << EscapedForTerminal(files[i]) << "\n";
    out << outcome->text;
    differs = differs || !outcome->identical;
  }
  if (failed) return ExitFileError;
  return differs ? ExitDiffers : ExitDone;
}

constexpr const char* Commands[] = {"show", "set", "diff"};

const std::string BackupHelp =
    std::string("write ") + BackupFileName + " into the current folder, as the editor's load does";

// A first word that is neither an option nor a command is named as such; CLI11 would only call it
// an argument it did not expect.
bool RefusesAnUnknownCommand(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2 || args[1].empty() || args[1].front() == '-') return false;
  for (const char* command : Commands)
    if (args[1] == command) return false;
  err << "skaldrun-cli: unknown command \"" << EscapedForTerminal(args[1])
      << "\"; the commands are show, set and diff (skaldrun-cli --help)\n";
  return true;
}

// show and diff take nothing but files besides their flags, so each of their other words may be a
// pattern to expand (only Windows expands any: file_patterns.h). Once one has been, the flags go
// first and the files after "--", so that a file found whose name starts with "-" stays a file.
std::vector<std::string> WithFilePatternsExpanded(const std::vector<std::string>& args) {
  if (args.size() < 3 || (args[1] != "show" && args[1] != "diff")) return args;
  std::vector<std::string> options;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (!optionsEnded && args[i] == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && args[i].size() > 1 && args[i].front() == '-') {
      options.push_back(args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  std::vector<std::string> expanded = ExpandFilePatterns(files);
  if (expanded == files) return args;
  std::vector<std::string> words(args.begin(), args.begin() + 2);
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("--");
  words.insert(words.end(), std::make_move_iterator(expanded.begin()), std::make_move_iterator(expanded.end()));
  return words;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Looks at and changes Skaldrun character files (\"CHR V1.0\") from a terminal, by the editor's "
               "own rules: the values go through the very pages of the editor.",
               "skaldrun-cli"};
  app.footer(std::string(ExitCodesHelp) + "\n" + EscapingHelp);
  app.set_version_flag("--version", std::string("skaldrun-cli ") + SKALDRUN_VERSION);
  app.require_subcommand(1);
  // Options are the -- forms on every system: a Windows path such as /saves/hero.chr is a file.
  app.allow_windows_style_options(false);

  if (RefusesAnUnknownCommand(args, err)) return ExitRefused;

  std::string file;
  std::vector<std::string> files;
  bool json = false;
  bool backup = false;
  CLI::App* show = app.add_subcommand("show", "Shows every field the editor shows, as each file holds it.");
  show->add_option("FILE", files, "the character files, one or more")->required();
  show->add_flag("--json", json,
                 "one JSON object a line (JSON Lines) for each file, with the keys file, name, fields, effective "
                 "and shown");
  show->add_flag("--backup", backup, BackupHelp);
  show->footer(ExitCodesHelp);

  std::optional<std::string> output;
  std::vector<std::string> assignments;
  CLI::App* set = app.add_subcommand(
      "set",
      "Enters the values as a person would in the editor, then saves. Each NAME=VALUE is typed into the edit NAME "
      "names, or picks the list entry with the exact text VALUE (\"Cleric/Ranger\"); gender takes Male or Female, "
      "maxQuantities 0 or 1. The pages are visited in tab order, the values of each in the order given.");
  set->add_option("FILE", file, "the character file")->required();
  set->add_option("NAME=VALUE", assignments, "the values to enter")->required()->type_name("");
  set->add_option("--output", output, "write the result to OUT, leaving FILE unchanged")->type_name("OUT");
  set->add_flag("--backup", backup, BackupHelp);
  set->footer(SetNamesHelp() + "\n\n" + ExitCodesHelp);

  std::vector<std::string> compared;
  CLI::App* diff = app.add_subcommand(
      "diff",
      "Lists every named field whose stored value differs, then how many other bytes differ; with more than two "
      "files, the first beside each of the others.");
  diff->add_option("FILES", compared, "the character files A B [C...]")->required()->expected(2, -1);
  diff->footer(ExitCodesHelp);

  for (CLI::App* command : {show, set, diff}) command->allow_windows_style_options(false);

  const std::vector<std::string> words = WithFilePatternsExpanded(args);
  std::vector<const char*> argv;
  for (const std::string& arg : words) argv.push_back(arg.c_str());
  std::ostringstream help;
  std::ostringstream complaint;
  std::optional<int> answered;
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    answered = app.exit(e, help, complaint);
  } catch (const CLI::ParseError& e) {
    app.exit(e, help, complaint);
    answered = ExitRefused;
  }
  if (answered) {
    WriteEscapedLines(out, help.str());
    WriteEscapedLines(err, complaint.str());
    return *answered;
  }

  if (show->parsed()) return RunShow(files, json, backup, out, err);
  if (set->parsed()) return RunSetCommand({file, output, backup, {}}, assignments, err);
  return RunDiff(compared, out, err);
}
