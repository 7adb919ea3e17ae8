// skaldrun-cli's commands, one row each, and everything made from them: the option parser's set-up,
// the one-line answers to words missing or unknown, the dispatch to each command's handler, the
// bash completion and the manual's synopsis. A new command is a row here plus its handler.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct CommandOption {
  std::string name;   // "--json"
  std::string value;  // what it takes, as help and the manual name it ("OUT"); "" for a flag
  std::string help;
  std::string within;      // the option in whose brackets the synopsis shows it ("--output" for --force)
  std::string takes = {};  // what the value is, in words ("a file name (OUT)")
};

struct CommandPositional {
  std::string name;  // as help names it
  std::string help;
  int least;             // words it needs
  int most;              // words it takes; -1 for any number
  std::string synopsis;  // scdoc, as the manual shows it ("_A_ _B_ [_C_...]")
};

// What the command line gave a command, by the names of its rows.
struct CommandWords {
  std::map<std::string, std::vector<std::string>, std::less<>> positionals;
  std::map<std::string, std::optional<std::string>, std::less<>> values;
  std::map<std::string, bool, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> single;  // where the parser puts a one-word positional

  const std::vector<std::string>& Words(std::string_view positional) const;
  std::optional<std::string> Value(std::string_view option) const;
  bool Flag(std::string_view option) const;
};

struct Command {
  std::string name;
  std::string summary;  // the help's description
  std::string needs;    // the answer when too few words are given
  std::vector<CommandOption> options;
  std::vector<CommandPositional> positionals;
  std::string footer;    // after the help's options
  bool expandsPatterns;  // its words besides the options are files, which Windows' patterns may name
  int (*run)(const CommandWords& words, std::ostream& out, std::ostream& err);
};

// Every command, in the order help lists them.
const std::vector<Command>& Commands();

// The manual's synopsis line of command, in scdoc: "*skaldrun-cli* *show* [*--json*] ... _FILE_...".
std::string CommandSynopsis(const Command& command);
