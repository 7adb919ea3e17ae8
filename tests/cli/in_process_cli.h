// skaldrun-cli run in the test's own process, on the headless host the test installed: its exit
// code and what it wrote to each stream.
#pragma once

#include "cli/command_line.h"

#include <sstream>
#include <string>
#include <vector>

namespace cli_test {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// args are what follows the program's name.
inline Outcome Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "skaldrun-cli");
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunCommandLine(args, out, err);
  return {exitCode, out.str(), err.str()};
}

}  // namespace cli_test
