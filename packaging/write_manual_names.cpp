// Writes skaldrun-cli's manual page source at build time: the scdoc text of TEMPLATE with, in place
// of its names line, the NAMEs that set takes, page by page in tab order, as set --help lists them,
// and in place of its synopsis and usage lines each command's synopsis from the command table.
// Taken from the program's own tables, the manual cannot fall behind a NAME or a command added.
//   write_manual_names TEMPLATE OUTPUT
#include "cli/command_table.h"
#include "cli/edit_bindings.h"
#include "packaging/fill_template.h"

#include <string>
#include <vector>

namespace {

constexpr const char* NamesMarker = "; names: written here at build time from skaldrun-cli's own tables";
constexpr const char* SynopsisMarker = "; synopsis: written here at build time from skaldrun-cli's command table";
constexpr const char* UsageMarker = "; usage of ";  // and the command's name

// The longest line of names after the tab that indents them.
constexpr std::size_t LineWidth = 76;

// Joins words with ", " into lines of at most LineWidth characters, each line after a tab.
std::string WrappedList(const std::vector<std::string>& words) {
  std::string text;
  std::string line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i] + (i + 1 < words.size() ? "," : "");
    if (!line.empty() && line.size() + 1 + word.size() > LineWidth) {
      text += "\t" + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return text + "\t" + line + "\n";
}

// Returns one scdoc item for each page, its caption in bold and its names below, a blank line
// between pages.
std::string NameList() {
  std::string text;
  for (int tab = 0; tab < static_cast<int>(std::size(PageNames)); ++tab) {
    std::vector<std::string> names;
    for (const EditBinding& binding : EditBindings)
      if (binding.tab == tab) names.push_back(binding.name);
    text += std::string(tab > 0 ? "\n" : "") + "*" + PageNames[tab] + "*\n" + WrappedList(names);
  }
  return text;
}

// scdoc reads *, _ and \ as markup.
std::string ForScdoc(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '*' || c == '_' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// One scdoc item for each NAME, in tab order: what it takes, from the control's own row.
std::string NameReference() {
  std::string text = "\nWhat each _NAME_ takes:\n";
  for (const EditBinding& binding : EditBindings) {
    std::vector<std::string> words;
    std::istringstream in(ForScdoc(WhatItTakes(binding)));
    for (std::string word; in >> word;) words.push_back(word);
    // WrappedList puts a comma after every word but the last; these words bring their own.
    std::string line;
    std::string lines;
    for (const std::string& word : words) {
      if (!line.empty() && line.size() + 1 + word.size() > LineWidth) {
        lines += "\t" + line + "\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    text += "\n*" + std::string(binding.name) + "*\n" + lines + "\t" + line + "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> replacements = {{NamesMarker, NameList() + NameReference()}};
  std::string synopsis;
  for (const Command& command : Commands()) {
    synopsis += CommandSynopsis(command) + "\n\n";
    // Under COMMANDS each command's heading is its synopsis without the program's name.
    std::string usage = CommandSynopsis(command);
    usage.erase(0, usage.find(' ') + 1);
    replacements.emplace_back(std::string(UsageMarker) + command.name, usage + "\n");
  }
  replacements.emplace_back(SynopsisMarker, synopsis);
  return WriteFilledTemplate(argc, argv, "write_manual_names", replacements);
}
