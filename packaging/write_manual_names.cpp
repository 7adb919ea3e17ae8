// Writes skaldrun-cli's manual page source at build time: the scdoc text of TEMPLATE with, in place
// of its names line, the NAMEs that set takes, page by page in tab order, as set --help lists them.
// Taken from the program's own tables, the manual cannot fall behind a NAME added to a page.
//   write_manual_names TEMPLATE OUTPUT
#include "cli/edit_bindings.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* NamesMarker = "; names: written here at build time from skaldrun-cli's own tables";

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_manual_names TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream text;
  bool replaced = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == NamesMarker) {
      text << NameList();
      replaced = true;
    } else {
      text << line << "\n";
    }
  }
  if (!in.eof() || !replaced) {
    std::cerr << "write_manual_names: cannot read " << argv[1] << " or it has no line \"" << NamesMarker << "\"\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << text.str();
  out.close();
  if (!out) {
    std::cerr << "write_manual_names: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
