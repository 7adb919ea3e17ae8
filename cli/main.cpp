// skaldrun-cli: the editor's own rules from a terminal, for scripts and many files. It runs the
// editor's code on the headless host, so it can never disagree with the window.
#include "cli/command_line.h"

#include <iostream>

int main(int argc, char** argv) {
  return RunCommandLine(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
