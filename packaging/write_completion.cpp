// Writes skaldrun-cli's bash completion at build time: the completion function of
// skaldrun-cli.bash.in with, in place of its tables line, the commands and options as the program's
// own help prints them and the NAMEs and list entries that set checks its values against. Taken
// from the program itself, the completion cannot offer what skaldrun-cli would refuse.
//   write_completion TEMPLATE OUTPUT
#include "cli/command_line.h"
#include "cli/edit_bindings.h"
#include "packaging/fill_template.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* TablesMarker = "# @TABLES@";

struct HelpItems {
  std::vector<std::string> subcommands;
  std::vector<std::string> options;       // every spelling: -h and --help
  std::vector<std::string> valueOptions;  // those that take the next word as their value
  int positionalsBeforeAssignments = -1;  // FILE before NAME=VALUE...; -1 when there are none
};

// Returns the help that skaldrun-cli prints for args (its own name first), unwrapped: one item a
// line, whatever width the build's terminal has.
std::string HelpText(const std::vector<std::string>& args) {
  ::setenv("COLUMNS", "1000", 1);
  std::ostringstream out;
  std::ostringstream err;
  RunCommandLine(args, out, err);
  return out.str();
}

std::vector<std::string> SplitWords(const std::string& text, char separator) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(text);
  while (std::getline(in, word, separator))
    if (!word.empty()) words.push_back(word);
  return words;
}

// Reads CLI11's help: a section starts with a line such as "Options:" and lists one item a line,
// indented by two blanks, its text ending where two blanks set off the description.
HelpItems ReadHelp(const std::string& help) {
  HelpItems items;
  std::string section;
  int positionals = 0;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != ' ' && line.back() == ':') {
      section = line;
      continue;
    }
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') {
      if (line.empty()) section.clear();
      continue;
    }
    const std::string item = line.substr(2, line.find("  ", 2) - 2);
    const std::vector<std::string> words = SplitWords(item, ' ');
    if (section == "Subcommands:") {
      items.subcommands.push_back(words[0]);
    } else if (section == "Positionals:") {
      if (words[0].find('=') != std::string::npos && items.positionalsBeforeAssignments < 0)
        items.positionalsBeforeAssignments = positionals;
      ++positionals;
    } else if (section == "Options:") {
      const bool takesValue = words.size() > 1 && words[1] != "REQUIRED" && words[1].find(':') == std::string::npos;
      for (const std::string& name : SplitWords(words[0], ',')) {
        items.options.push_back(name);
        if (takesValue) items.valueOptions.push_back(name);
      }
    }
  }
  return items;
}

// Quotes text for bash: single quotes, each quote inside closed, escaped and reopened.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Joined(const std::vector<std::string>& words, const char* separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

// Returns the values a NAME takes from a fixed set, each one that set itself accepts, in the
// order of the control's list; empty for an edit, which takes typed text.
std::vector<std::string> FixedValues(const EditBinding& binding) {
  std::vector<std::string> candidates;
  if (binding.kind == EntryKind::ChoiceList)
    for (const ChoiceEntry& choice : binding.choices) candidates.push_back(choice.name);
  else if (binding.kind == EntryKind::GenderRadio)
    candidates = {"Male", "Female"};
  else if (binding.kind == EntryKind::CheckBox)
    candidates = {"0", "1"};
  std::vector<std::string> values;
  for (const std::string& value : candidates) {
    Entry entry{};
    std::string refusal;
    if (ParseAssignment(std::string(binding.name) + "=" + value, entry, refusal)) values.push_back(value);
  }
  return values;
}

// Returns the bash lines that define the completion's tables.
std::string Tables() {
  const HelpItems top = ReadHelp(HelpText({"skaldrun-cli", "--help"}));
  std::ostringstream out;
  out << "_skaldrun_cli_commands=" << Quoted(Joined(top.subcommands, " ")) << "\n";
  out << "declare -gA _skaldrun_cli_options=([top]=" << Quoted(Joined(top.options, " ")) << ")\n";
  out << "declare -gA _skaldrun_cli_value_options=([top]=" << Quoted(Joined(top.valueOptions, " ")) << ")\n";
  out << "declare -gA _skaldrun_cli_assignments_after=()\n";
  for (const std::string& command : top.subcommands) {
    const HelpItems items = ReadHelp(HelpText({"skaldrun-cli", command, "--help"}));
    out << "_skaldrun_cli_options[" << command << "]=" << Quoted(Joined(items.options, " ")) << "\n";
    out << "_skaldrun_cli_value_options[" << command << "]=" << Quoted(Joined(items.valueOptions, " ")) << "\n";
    if (items.positionalsBeforeAssignments >= 0)
      out << "_skaldrun_cli_assignments_after[" << command << "]=" << items.positionalsBeforeAssignments << "\n";
  }
  std::vector<std::string> names;
  for (const EditBinding& binding : EditBindings) names.push_back(binding.name);
  out << "_skaldrun_cli_names=" << Quoted(Joined(names, " ")) << "\n";
  out << "declare -gA _skaldrun_cli_values=()\n";
  for (const EditBinding& binding : EditBindings) {
    const std::vector<std::string> values = FixedValues(binding);
    if (!values.empty()) out << "_skaldrun_cli_values[" << binding.name << "]=" << Quoted(Joined(values, "\n")) << "\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) { return WriteFilledTemplate(argc, argv, "write_completion", TablesMarker, Tables()); }
