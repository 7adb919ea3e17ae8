// Parsing skaldrun-cli's command line with CLI11 and running the command it names.
#include "cli/command_line.h"

#include "cli/character_report.h"
#include "cli/editor_session.h"

#include <CLI/CLI.hpp>

#include <optional>

#ifndef SKALDRUN_VERSION
#error "the build defines SKALDRUN_VERSION"
#endif

namespace {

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

int RunShow(const std::string& file, bool json, bool backup, std::ostream& out, std::ostream& err) {
  CharacterImage onDisk;
  std::vector<std::string> errors;
  const int loaded = LoadAsTheEditorDoes(file, backup, onDisk, errors);
  Report(err, errors);
  if (loaded != ExitDone) return loaded;
  const CharacterReport report = DescribeCharacter(file, std::move(onDisk));
  out << (json ? ShowJson(report) : ShowText(report));
  return ExitDone;
}

int RunSetCommand(SetRequest request, const std::vector<std::string>& assignments, std::ostream& err) {
  std::vector<std::string> refusals;
  for (const std::string& assignment : assignments) {
    Entry entry{};
    std::string refusal;
    if (ParseAssignment(assignment, entry, refusal))
      request.entries.push_back(std::move(entry));
    else
      refusals.push_back(std::move(refusal));
  }
  Report(err, refusals);
  if (!refusals.empty()) return ExitRefused;

  std::vector<std::string> errors;
  const int result = RunSet(request, errors);
  Report(err, errors);
  return result;
}

int RunDiff(const std::string& first, const std::string& second, std::ostream& out, std::ostream& err) {
  CharacterImage a;
  CharacterImage b;
  std::vector<std::string> errors;
  const int loadedA = LoadAsTheEditorDoes(first, false, a, errors);
  const int loadedB = LoadAsTheEditorDoes(second, false, b, errors);
  Report(err, errors);
  if (loadedA != ExitDone || loadedB != ExitDone) return ExitFileError;
  const DiffOutcome outcome =
      DiffCharacters(DescribeCharacter(first, std::move(a)), DescribeCharacter(second, std::move(b)));
  out << outcome.text;
  return outcome.identical ? ExitDone : ExitDiffers;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Looks at and changes Skaldrun character files (\"CHR V1.0\") from a terminal, by the editor's "
               "own rules: the values go through the very pages of the editor.",
               "skaldrun-cli"};
  app.footer(ExitCodesHelp);
  app.set_version_flag("--version", std::string("skaldrun-cli ") + SKALDRUN_VERSION);
  app.require_subcommand(1);

  std::string file;
  bool json = false;
  bool backup = false;
  CLI::App* show = app.add_subcommand("show", "Shows every field the editor shows, as the file holds it.");
  show->add_option("FILE", file, "the character file")->required();
  show->add_flag("--json", json, "one JSON object with the keys file, name, fields, effective and shown");
  show->add_flag("--backup", backup, "write skaldrun.bak into the current folder, as the editor's load does");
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
  set->add_flag("--backup", backup, "write skaldrun.bak into the current folder, as the editor's load does");
  set->footer(SetNamesHelp() + "\n\n" + ExitCodesHelp);

  std::string first;
  std::string second;
  CLI::App* diff = app.add_subcommand(
      "diff", "Lists every named field whose stored value differs, then how many other bytes differ.");
  diff->add_option("A", first, "the first character file")->required();
  diff->add_option("B", second, "the second character file")->required();
  diff->footer(ExitCodesHelp);

  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    app.exit(e, out, err);
    return ExitRefused;
  }

  if (show->parsed()) return RunShow(file, json, backup, out, err);
  if (set->parsed()) return RunSetCommand({file, output, backup, {}}, assignments, err);
  return RunDiff(first, second, out, err);
}
