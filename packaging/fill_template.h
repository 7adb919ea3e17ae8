// What the build-time writers share: a template copied line for line, with its marker lines
// replaced by what the program's own tables give.
#pragma once

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Runs a writer called as "PROGRAM TEMPLATE OUTPUT": copies TEMPLATE to OUTPUT with each line that
// is exactly one of the markers replaced by its replacement. Returns the exit code: 0, 1 when
// TEMPLATE cannot be read, lacks a marker or OUTPUT cannot be written, 2 for a wrong call.
inline int WriteFilledTemplate(int argc, char** argv, std::string_view program,
                               const std::vector<std::pair<std::string, std::string>>& replacements) {
  if (argc != 3) {
    std::cerr << "usage: " << program << " TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream text;
  std::vector<bool> replaced(replacements.size(), false);
  std::string line;
  while (std::getline(in, line)) {
    const auto found = std::ranges::find(replacements, line, &std::pair<std::string, std::string>::first);
    if (found != replacements.end()) {
      text << found->second;
      replaced[static_cast<std::size_t>(found - replacements.begin())] = true;
    } else {
      text << line << "\n";
    }
  }
  for (std::size_t i = 0; i < replacements.size(); ++i)
    if (!in.eof() || !replaced[i]) {
      std::cerr << program << ": cannot read " << argv[1] << " or it has no line \"" << replacements[i].first << "\"\n";
      return 1;
    }
  std::ofstream out(argv[2], std::ios::binary);
  out << text.str();
  out.close();
  if (!out) {
    std::cerr << program << ": cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}

inline int WriteFilledTemplate(int argc, char** argv, std::string_view program, std::string_view marker,
                               const std::string& replacement) {
  return WriteFilledTemplate(argc, argv, program, {{std::string(marker), replacement}});
}
