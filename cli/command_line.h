// skaldrun-cli's command line: the commands of command_table.h, their options and help, and the
// exit codes (0 done, 1 diff found differences, 2 a usage or value error, 3 a file could not be
// loaded or written).
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs skaldrun-cli with args, the program's own name first. Writes results to out and every
// message, one line each, to err; returns the exit code.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
