// What the build-time writers share: a template copied line for line, with its one marker line
// replaced by what the program's own tables give.
#pragma once

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

// Runs a writer called as "PROGRAM TEMPLATE OUTPUT": copies TEMPLATE to OUTPUT with the line that
// is exactly marker replaced by replacement. Returns the exit code: 0, 1 when TEMPLATE cannot be
// read, lacks the marker or OUTPUT cannot be written, 2 for a wrong call.
inline int WriteFilledTemplate(int argc, char** argv, std::string_view program, std::string_view marker,
                               const std::string& replacement) {
  if (argc != 3) {
    std::cerr << "usage: " << program << " TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream text;
  bool replaced = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == marker) {
      text << replacement;
      replaced = true;
    } else {
      text << line << "\n";
    }
  }
  if (!in.eof() || !replaced) {
    std::cerr << program << ": cannot read " << argv[1] << " or it has no line \"" << marker << "\"\n";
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
