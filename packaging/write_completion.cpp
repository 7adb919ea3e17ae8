// Writes skaldrun-cli's bash completion at build time: the completion function of
// skaldrun-cli.bash.in with, in place of its tables line, the commands and options of the program's
// own command table and the NAMEs and list entries that set checks its values against. Taken from
// the program itself, the completion cannot offer what skaldrun-cli would refuse.
//   write_completion TEMPLATE OUTPUT
#include "cli/command_table.h"
#include "cli/edit_bindings.h"
#include "packaging/fill_template.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* TablesMarker = "# @TABLES@";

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
  std::vector<std::string> commands;
  for (const Command& command : Commands()) commands.push_back(command.name);
  std::ostringstream out;
  out << "_skaldrun_cli_commands=" << Quoted(Joined(commands, " ")) << "\n";
  out << "declare -gA _skaldrun_cli_options=([top]=" << Quoted("-h --help --version") << ")\n";
  out << "declare -gA _skaldrun_cli_value_options=([top]=" << Quoted("") << ")\n";
  out << "declare -gA _skaldrun_cli_assignments_after=()\n";
  for (const Command& command : Commands()) {
    std::vector<std::string> options = {"-h", "--help"};
    std::vector<std::string> valueOptions;
    for (const CommandOption& option : command.options) {
      options.push_back(option.name);
      if (!option.value.empty()) valueOptions.push_back(option.name);
    }
    out << "_skaldrun_cli_options[" << command.name << "]=" << Quoted(Joined(options, " ")) << "\n";
    out << "_skaldrun_cli_value_options[" << command.name << "]=" << Quoted(Joined(valueOptions, " ")) << "\n";
    // The words before the first NAME=VALUE, each positional before it being one word.
    int before = 0;
    for (const CommandPositional& positional : command.positionals) {
      if (positional.name.find('=') != std::string::npos) {
        out << "_skaldrun_cli_assignments_after[" << command.name << "]=" << before << "\n";
        break;
      }
      before += positional.most;
    }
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
