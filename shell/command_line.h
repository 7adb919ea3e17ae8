// The editor's command line, read the same way by both entry points (shell/main.cpp for Qt,
// shell/main_win32.cpp for Windows).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The text to print instead of starting, for --help, -h or --version alone; nothing otherwise.
// These answer only when no file of that name is there: the command line names a file first of all.
std::optional<std::string> OptionAnswer(const std::vector<std::string>& arguments);
