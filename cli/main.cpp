// skaldrun-cli: the editor's own rules from a terminal, for scripts and many files. It runs the
// editor's code on the headless host, so it can never disagree with the window.
#include "cli/command_line.h"

#include <iostream>
#include <new>

int main(int argc, char** argv) {
  try {
    return RunCommandLine(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "skaldrun-cli: Not enough memory!\n";
    return 3;
  }
}
