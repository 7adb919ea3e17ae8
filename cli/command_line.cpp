// Parsing skaldrun-cli's command line with CLI11 and running the command it names.
#include "cli/command_line.h"

#include "cli/apply_line.h"
#include "cli/character_report.h"
#include "cli/command_table.h"
#include "cli/editor_session.h"
#include "cli/file_patterns.h"
#include "document/editor_state.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#ifndef SKALDRUN_VERSION
#error "the build defines SKALDRUN_VERSION"
#endif

namespace {

// Written without a backslash, since the help is escaped as everything printed is.
constexpr const char* EscapingHelp =
    "Names are printed, in JSON too, with each byte of a control character (C0, DEL, C1, the bidirectional "
    "controls) or of text that is not UTF-8 as a backslash, x and two hex digits, and a backslash that would run "
    "into such an escape doubled.";

constexpr const char* ExitCodesHelp =
    "Exit codes: 0 done, 1 diff found differences, 2 a usage or value error, "
    "3 a file could not be loaded or written.";

// The names set takes, page by page.
std::string SetNamesHelp() {
  std::string text = "NAME is one of:";
  for (int tab = 0; tab < static_cast<int>(std::size(PageNames)); ++tab) {
    text += std::string("\n  ") + PageNames[tab] + ":";
    for (const EditBinding& binding : EditBindings)
      if (binding.tab == tab) text += std::string(" ") + binding.name;
  }
  return text;
}

void Report(std::ostream& err, const std::vector<std::string>& errors) {
  for (const std::string& error : errors) err << "skaldrun-cli: " << EscapedForTerminal(error) << "\n";
}

// Memory ran out while a file was dealt with, outside the editor's own handling of it.
std::string OutOfMemory(std::string_view file) { return std::string(file) + ": Not enough memory!"; }

// Writes text escaped line by line: CLI11's messages repeat what they were given.
void WriteEscapedLines(std::ostream& stream, const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    stream << EscapedForTerminal(std::string_view(text).substr(start, end - start));
    if (end < text.size()) stream << "\n";
    start = end + 1;
  }
}

// The width help is wrapped to: COLUMNS when it holds one, else the terminal's, else 80.
std::size_t HelpWidth() {
  constexpr std::size_t Narrowest = 40;  // narrower, the options' column would leave no room
  if (const char* columns = std::getenv("COLUMNS")) {
    std::size_t width = 0;
    const std::string_view text(columns);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error == std::errc() && end == text.data() + text.size() && width > 0) return std::max(width, Narrowest);
  }
#ifndef _WIN32
  winsize size{};
  if (::isatty(STDOUT_FILENO) != 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return std::max<std::size_t>(size.ws_col, Narrowest);
#endif
  return 80;
}

// Where a wrapped line of help goes on: under an option's description, or two further in than the
// line itself starts.
std::size_t HangingIndent(std::string_view line) {
  const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
  const std::size_t gap = line.find("  ", start);
  if (start > 0 && gap != std::string_view::npos) {
    const std::size_t description = line.find_first_not_of(' ', gap);
    if (description != std::string_view::npos) return description;
  }
  return start + 2;
}

// Wraps each line of text longer than width at its blanks; a word longer than the room stays whole.
std::string WrappedToWidth(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() <= width) {
      wrapped += line + "\n";
      continue;
    }
    const std::size_t indent = std::min(HangingIndent(line), width / 2);  // the column is at most 3/8
    std::string rest = line;
    bool first = true;
    while (!rest.empty()) {
      const std::string lead = first ? "" : std::string(indent, ' ');
      if (lead.size() + rest.size() <= width) {
        wrapped += lead + rest + "\n";
        break;
      }
      const std::size_t room = width - lead.size();
      std::size_t cut = rest.rfind(' ', room);
      // Never cut inside the leading blanks, which are the line's own indent.
      const std::size_t own = first ? std::min(rest.find_first_not_of(' '), rest.size()) : 0;
      if (cut == std::string::npos || cut <= own) cut = rest.find(' ', room);
      if (cut == std::string::npos) {
        wrapped += lead + rest + "\n";
        break;
      }
      std::string head = rest.substr(0, cut);
      head.erase(head.find_last_not_of(' ') + 1);
      wrapped += lead + head + "\n";
      rest.erase(
          0, rest.find_first_not_of(' ', cut) == std::string::npos ? rest.size() : rest.find_first_not_of(' ', cut));
      first = false;
    }
  }
  return wrapped;
}

// A pattern left after the expansion matched no file (only on Windows: file_patterns.h).
bool MatchedNothing(const std::string& file, std::ostream& err) {
  if (!HoldsFilePattern(file)) return false;
  Report(err, {file + ": no file matches"});
  return true;
}

// Each file in turn, so a folder of characters is read in one process; one that cannot be read
// is reported and the others still shown.
int RunShow(const std::vector<std::string>& files, bool json, bool backup, std::ostream& out, std::ostream& err) {
  int result = ExitDone;
  bool first = true;
  for (const std::string& file : files) {
    if (MatchedNothing(file, err)) {
      result = ExitFileError;
      continue;
    }
    std::string shown;
    try {
      CharacterImage onDisk;
      std::vector<std::string> errors;
      const int loaded = LoadAsTheEditorDoes(file, backup, onDisk, errors);
      Report(err, errors);
      if (loaded != ExitDone) {
        result = loaded;
        continue;
      }
      const CharacterReport report = DescribeCharacter(file, std::move(onDisk));
      shown = json ? ShowJson(report) : ShowText(report);
    } catch (const std::bad_alloc&) {
      Report(err, {OutOfMemory(file)});
      result = ExitFileError;
      continue;
    }
    if (!json && !first) out << "\n";
    out << shown;
    first = false;
  }
  return result;
}

struct SetOptions {
  bool quiet = false;  // no notes of what the editor stored otherwise or changed unasked
  bool force = false;  // --output may replace a file that is there
};

// Save As asks before it replaces a file; a script says so beforehand. FILE itself may be named.
bool OutputWouldReplace(const SetRequest& request) {
  if (!request.output) return false;
  std::error_code error;
  const std::filesystem::path output(*request.output);
  if (!std::filesystem::exists(std::filesystem::symlink_status(output, error))) return false;
  return !std::filesystem::equivalent(output, std::filesystem::path(request.file), error);
}

// Windows hands the program * and ? unexpanded; set changes the one file it is given by name.
bool RefusesAPattern(const SetRequest& request, std::ostream& err) {
  std::vector<std::string> refusals;
  for (const std::string* name : {&request.file, request.output ? &*request.output : nullptr})
    if (name != nullptr && HoldsFilePattern(*name))
      refusals.push_back(*name + ": set takes one file by its name; wildcards are for show and diff");
  Report(err, refusals);
  return !refusals.empty();
}

int RunSetCommand(SetRequest request, const std::vector<std::string>& assignments, const SetOptions& options,
                  std::ostream& out, std::ostream& err) {
  std::vector<std::string> refusals;
  for (const std::string& assignment : assignments) {
    Entry entry{};
    std::string refusal;
    if (!ParseAssignment(assignment, entry, refusal)) {
      refusals.push_back(request.file + ": " + refusal);
      continue;
    }
    // Entered in the pages' order, a value given twice would leave which one stays to chance.
    const bool twice =
        std::ranges::any_of(request.entries, [&entry](const Entry& e) { return e.binding == entry.binding; });
    if (twice)
      refusals.push_back(request.file + ": " + entry.binding->name + ": given twice; give each NAME once");
    else
      request.entries.push_back(std::move(entry));
  }
  if (std::error_code error;
      refusals.empty() && request.output && std::filesystem::is_directory(*request.output, error))
    refusals.push_back(*request.output + ": it is a folder, not a file; --output names the file to write");
  if (refusals.empty() && !options.force && OutputWouldReplace(request))
    refusals.push_back(*request.output + ": the file exists; give --force to replace it");
  Report(err, refusals);
  if (!refusals.empty()) return ExitRefused;
  // The save itself finds a missing folder; a dry run makes no save, so it looks.
  if (request.dryRun && request.output)
    if (const std::filesystem::path folder = std::filesystem::path(*request.output).parent_path(); !folder.empty()) {
      std::error_code error;
      if (!std::filesystem::is_directory(folder, error)) {
        Report(err, {*request.output + ": no folder " + folder.string() + " to write it into; the save would fail"});
        return ExitFileError;
      }
    }

  std::vector<std::string> errors;
  std::vector<std::string> notes;
  CharacterImage saved;
  CharacterImage loaded;
  int result = ExitFileError;
  std::string shown;
  try {
    result = RunSet(request, errors, &notes, &saved, &loaded);
    if (result == ExitDone && request.dryRun && !loaded.bytes.empty()) {
      const DiffOutcome diff =
          DiffCharacters(DescribeCharacter(request.file, loaded), DescribeCharacter(request.file, saved));
      shown = diff.identical ? "no byte would change\n" : diff.text;
    }
  } catch (const std::bad_alloc&) {
    errors.push_back(OutOfMemory(request.file));
    result = ExitFileError;
  }
  out << shown;
  Report(err, errors);
  if (!options.quiet) Report(err, notes);
  return result;
}

// Loads and describes one file for diff; none when it cannot be, the reason reported.
std::optional<CharacterReport> DescribedFile(const std::string& file, std::ostream& err) {
  try {
    CharacterImage image;
    std::vector<std::string> errors;
    const int loaded = LoadAsTheEditorDoes(file, false, image, errors);
    Report(err, errors);
    if (loaded != ExitDone) return std::nullopt;
    return DescribeCharacter(file, std::move(image));
  } catch (const std::bad_alloc&) {
    Report(err, {OutOfMemory(file)});
    return std::nullopt;
  }
}

// The first file beside each of the others; with more than two, each comparison opens with a line
// that names both.
int RunDiff(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (MatchedNothing(files[0], err)) return ExitFileError;
  const std::optional<CharacterReport> first = DescribedFile(files[0], err);
  if (!first) return ExitFileError;

  bool failed = false;
  bool differs = false;
  for (std::size_t i = 1; i < files.size(); ++i) {
    const std::optional<CharacterReport> other =
        MatchedNothing(files[i], err) ? std::nullopt : DescribedFile(files[i], err);
    std::optional<DiffOutcome> outcome;
    try {
      if (other) outcome = DiffCharacters(*first, *other);
    } catch (const std::bad_alloc&) {
      Report(err, {OutOfMemory(files[i])});
    }
    if (!outcome) {
      failed = true;
      continue;
    }
    if (files.size() > 2) out << "diff " << EscapedForTerminal(files[0]) << " " << EscapedForTerminal(files[i]) << "\n";
    out << outcome->text;
    differs = differs || !outcome->identical;
  }
  if (failed) return ExitFileError;
  return differs ? ExitDiffers : ExitDone;
}

// Reads a name back as show --json escapes it: \\ is a backslash, \xHH a byte.
std::string UnescapedName(const std::string& text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\\\\") == 0) {
      bytes += '\\';
      ++at;
    } else if (text.compare(at, 2, "\\x") == 0 && at + 3 < text.size() + 0 &&
               std::isxdigit(static_cast<unsigned char>(text[at + 2])) &&
               std::isxdigit(static_cast<unsigned char>(text[at + 3]))) {
      bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
      at += 3;
    } else {
      bytes += text[at];
    }
  }
  return bytes;
}

const EditBinding* BindingStoring(std::string_view fieldName) {
  for (const EditBinding& binding : EditBindings)
    if (binding.field != nullptr && fieldName == binding.field->name && binding.store != StoreRule::EffectiveSkill)
      return &binding;
  return nullptr;
}

// The NAME=VALUE text that enters value for binding, as set takes it; false when no entry of the
// control stands for it.
bool AssignmentFor(const EditBinding& binding, std::int64_t value, std::string& assignment) {
  std::string text = std::to_string(value);
  if (binding.kind == EntryKind::ChoiceList) {
    const auto entry = std::ranges::find(binding.choices, value, &ChoiceEntry::code);
    if (entry == binding.choices.end()) return false;
    text = entry->name;
  } else if (binding.kind == EntryKind::GenderRadio) {
    if (value != GenderMale && value != GenderFemale) return false;
    text = value == GenderMale ? "Male" : "Female";
  }
  assignment = std::string(binding.name) + "=" + text;
  return true;
}

// What show --json could write for a field of type: its stored value, signed or not.
std::pair<std::int64_t, std::int64_t> RangeOf(FieldType type) {
  switch (type) {
    case FieldType::U8: return {0, UINT8_MAX};
    case FieldType::S8: return {INT8_MIN, INT8_MAX};
    case FieldType::U16: return {0, UINT16_MAX};
    case FieldType::U32: return {0, UINT32_MAX};
    case FieldType::Chars8: break;
  }
  return {0, 0};
}

// What the Special page shows for a thief skill: a byte.
constexpr std::int64_t MostEffective = UINT8_MAX;

const Field* ShownField(std::string_view name) {
  for (const Field* field : CharacterFields)
    if (field != &fields::signature && name == field->name) return field;
  return nullptr;
}

std::string NoSuchField(const std::string& name) {
  std::vector<std::string> names;
  for (const Field* field : CharacterFields)
    if (field != &fields::signature) names.emplace_back(field->name);
  const std::vector<std::string> nearest = NearestAmong(name, names);
  return name + ": no such field" + (nearest.empty() ? "" : "; did you mean " + AlternativesOf(nearest) + "?");
}

std::string NoSuchSkill(const std::string& name, const CharacterReport& report) {
  std::vector<std::string> names;
  for (const ShownValue& shown : report.shown)
    if (shown.binding->store == StoreRule::EffectiveSkill) names.emplace_back(shown.binding->name);
  const std::vector<std::string> nearest = NearestAmong(name, names);
  return name + ": no such effective skill; " +
         (nearest.empty() ? "the skills are " + AlternativesOf(names, "and")
                          : "did you mean " + AlternativesOf(nearest) + "?");
}

// The assignments that bring the file's values to those of one line of show --json: every field and
// effective skill whose value differs. A changed value no page edits refuses the line; so does a
// name show never writes, or a value that is no whole number the field or skill could hold. A
// null stands where the file ends before the field, as show writes it.
bool AssignmentsOfLine(const ApplyLine& line, const CharacterReport& report, std::vector<std::string>& assignments,
                       std::string& refusal) {
  for (const auto& [name, value] : line.fields) {
    const Field* field = ShownField(name);
    if (field == nullptr) {
      refusal = NoSuchField(name);
      return false;
    }
    const bool present = FieldInImage(report.image, *field);
    if (!present && value.kind == LineValue::Kind::Null) continue;
    const auto [least, most] = RangeOf(field->type);
    std::string why;
    const std::optional<std::int64_t> wanted = WholeNumber(value, least, most, why);
    if (!wanted) {
      refusal = name + ": " + why;
      return false;
    }
    if (present && *wanted == FieldValue(report.image, *field)) continue;
    const EditBinding* binding = BindingStoring(name);
    if (binding == nullptr) {
      refusal = name + ": changed, but no page of the editor edits this field";
      for (const NotEditedField& notEdited : NotEditedFields)
        if (notEdited.field == field) refusal += std::string(": ") + notEdited.why;
      return false;
    }
    std::string assignment;
    if (!AssignmentFor(*binding, *wanted, assignment)) {
      refusal = name + ": no entry of the list has the code " + value.text;
      return false;
    }
    assignments.push_back(assignment);
  }
  if (line.effectiveShape) {
    refusal = "effective: takes an object of effective skills, not " + line.effectiveShape->text;
    return false;
  }
  for (const auto& entry : line.effective) {
    const std::string& name = entry.first;  // a name of its own, which a lambda can capture
    const LineValue& value = entry.second;
    const auto shown = std::ranges::find_if(report.shown, [&name](const ShownValue& candidate) {
      return candidate.binding->store == StoreRule::EffectiveSkill && name == candidate.binding->name;
    });
    if (shown == report.shown.end()) {
      refusal = NoSuchSkill(name, report);
      return false;
    }
    const bool present = FieldInImage(report.image, *shown->binding->field);
    if (!present && value.kind == LineValue::Kind::Null) continue;
    std::string why;
    const std::optional<std::int64_t> wanted = WholeNumber(value, 0, MostEffective, why);
    if (!wanted) {
      refusal = name + ": " + why;
      return false;
    }
    if (present && std::to_string(*wanted) == shown->text) continue;
    assignments.push_back(name + "=" + std::to_string(*wanted));
  }
  return true;
}

// Reads one line, keeping no more of it than apply takes: a longer one is read to its end and
// thrown away, so that it costs no more memory than the longest line kept. False at the end.
bool ReadBoundedLine(std::istream& in, std::string& text, bool& tooLong) {
  text.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (text.size() < LongestApplyLine)
      text.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  return any;
}

// The one file a save writes, however the path to it is spelt.
std::filesystem::path FileWritten(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return std::filesystem::path(path).lexically_normal();
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

// A line of apply that changes its file, judged and ready to enter.
struct PlannedSet {
  std::size_t line;
  std::string path;
  std::optional<std::string> output;
  std::vector<std::string> assignments;
  bool refused = false;
};

std::string LineNumbers(const std::vector<const PlannedSet*>& plans) {
  std::vector<std::string> numbers;
  for (const PlannedSet* plan : plans) numbers.push_back(std::to_string(plan->line));
  return AlternativesOf(numbers, "and");
}

// Refuses every line that would write a file another line writes too: which of them stays would
// depend on their order, and the first result would be overwritten in the same run.
void RefuseCollisions(std::vector<PlannedSet>& plans, const std::string& sourceName,
                      std::vector<std::string>& refusals) {
  std::vector<std::pair<std::filesystem::path, std::vector<PlannedSet*>>> writers;
  for (PlannedSet& plan : plans) {
    const std::filesystem::path written = FileWritten(plan.output ? *plan.output : plan.path);
    const auto same =
        std::ranges::find(writers, written, &std::pair<std::filesystem::path, std::vector<PlannedSet*>>::first);
    if (same == writers.end())
      writers.push_back({written, {&plan}});
    else
      same->second.push_back(&plan);
  }
  for (auto& [written, group] : writers) {
    if (group.size() < 2) continue;
    const std::vector<const PlannedSet*> lines(group.begin(), group.end());
    refusals.push_back((group[0]->output ? *group[0]->output : group[0]->path) + ": lines " + LineNumbers(lines) +
                       " of " + sourceName + " would both write it; " +
                       (group.size() == 2 ? "neither is entered" : "none of them is entered"));
    for (PlannedSet* plan : group) plan->refused = true;
  }
}

// A folder apply writes into must be there, in a dry run too: apply makes none, since a name
// mistyped would otherwise become a folder of results nobody looks in.
std::optional<std::string> OutputDirRefusal(const std::string& outputDir) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(outputDir, error);
  if (std::filesystem::is_directory(status)) return std::nullopt;
  return outputDir + (std::filesystem::exists(status) ? ": not a folder" : ": no such folder") +
         "; --output-dir writes into a folder that is there";
}

// Each line of show --json, whatever was changed in it, entered as set enters it; a line whose
// values are the file's changes nothing. Every line is judged before any is entered, so that two
// lines writing one file are both refused before anything is written. A file is written whole or
// not at all; one that fails or is refused is named and the others are still dealt with.
int RunApply(const std::string& source, const std::optional<std::string>& outputDir, bool dryRun,
             const SetOptions& options, std::ostream& out, std::ostream& err) {
  if (outputDir)
    if (const std::optional<std::string> refusal = OutputDirRefusal(*outputDir)) {
      Report(err, {*refusal});
      return ExitRefused;
    }
  std::ifstream file;
  if (!source.empty() && source != "-") {
    file.open(source, std::ios::binary);
    if (!file) {
      Report(err, {source + ": cannot be read"});
      return ExitFileError;
    }
  }
  const std::string sourceName = file.is_open() ? source : "(standard input)";
  std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
  int result = ExitDone;
  const auto worse = [&result](int code) {
    if (code == ExitFileError || (code == ExitRefused && result == ExitDone)) result = code;
  };
  std::vector<PlannedSet> plans;
  std::size_t number = 0;
  std::string text;
  for (bool tooLong = false; ReadBoundedLine(in, text, tooLong);) {
    ++number;
    const std::string where = sourceName + ":" + std::to_string(number) + ": ";
    if (tooLong) {
      Report(err, {where + "longer than show --json writes (at most " + std::to_string(LongestApplyLine) +
                   " bytes); line skipped"});
      worse(ExitRefused);
      continue;
    }
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    ApplyLine line;
    std::string refusal;
    if (!ReadApplyLine(text, line, refusal)) {
      Report(err, {where + refusal + "; line skipped"});
      worse(ExitRefused);
      continue;
    }
    const std::string path = UnescapedName(line.file);
    std::optional<CharacterReport> report = DescribedFile(path, err);
    if (!report) {
      worse(ExitFileError);
      continue;
    }
    std::vector<std::string> assignments;
    if (!AssignmentsOfLine(line, *report, assignments, refusal)) {
      Report(err, {path + ": " + refusal});
      worse(ExitRefused);
      continue;
    }
    if (assignments.empty()) continue;
    PlannedSet plan{number, path, std::nullopt, std::move(assignments)};
    if (outputDir) plan.output = (std::filesystem::path(*outputDir) / std::filesystem::path(path).filename()).string();
    plans.push_back(std::move(plan));
  }
  std::vector<std::string> collisions;
  RefuseCollisions(plans, sourceName, collisions);
  Report(err, collisions);
  if (!collisions.empty()) worse(ExitRefused);

  for (PlannedSet& plan : plans) {
    if (plan.refused) continue;
    SetRequest request{plan.path, plan.output, false, {}, dryRun};
    if (!options.force && OutputWouldReplace(request)) {
      Report(err, {*request.output + ": the file exists; give --force to replace it"});
      worse(ExitRefused);
      continue;
    }
    if (dryRun) out << EscapedForTerminal(plan.path) << ":\n";
    worse(RunSetCommand(std::move(request), plan.assignments, options, out, err));
  }
  return result;
}

const std::string BackupHelp =
    std::string("write ") + BackupFileName + " into the current folder, as the editor's load does";

int ShowCommand(const CommandWords& words, std::ostream& out, std::ostream& err) {
  return RunShow(words.Words("FILE"), words.Flag("--json"), words.Flag("--backup"), out, err);
}

int SetCommand(const CommandWords& words, std::ostream& out, std::ostream& err) {
  SetRequest request{
      words.Words("FILE").front(), words.Value("--output"), words.Flag("--backup"), {}, words.Flag("--dry-run")};
  const SetOptions options{words.Flag("--quiet"), words.Flag("--force")};
  if (RefusesAPattern(request, err)) return ExitRefused;
  return RunSetCommand(std::move(request), words.Words("NAME=VALUE"), options, out, err);
}

int DiffCommand(const CommandWords& words, std::ostream& out, std::ostream& err) {
  return RunDiff(words.Words("FILES"), out, err);
}

int ApplyCommand(const CommandWords& words, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& from = words.Words("FROM");
  const SetOptions options{words.Flag("--quiet"), words.Flag("--force")};
  return RunApply(from.empty() ? "" : from.front(), words.Value("--output-dir"), words.Flag("--dry-run"), options, out,
                  err);
}

std::vector<Command> MakeCommands() {
  const std::string quietHelp = "no lines on what the editor stored otherwise than typed or changed unasked";
  return {
      {"show",
       "Shows every field the editor shows, as each file holds it.",
       "show needs at least one file",
       {{"--json", "",
         "one JSON object a line (JSON Lines) for each file, with the keys file, name, fields, effective and shown",
         ""},
        {"--backup", "", BackupHelp, ""}},
       {{"FILE", "the character files, one or more", 1, -1, "_FILE_..."}},
       ExitCodesHelp,
       true,
       ShowCommand},
      {"set",
       "Enters the values as a person would in the editor, then saves. Each NAME=VALUE is typed into the edit NAME "
       "names, or picks the list entry with the exact text VALUE (\"Cleric/Ranger\"); gender takes Male or Female, "
       "maxQuantities 0 or 1. NAME and a list's VALUE match ignoring case. The pages are visited in tab order, the "
       "values of each in the order of its controls, whatever the order given; a NAME may be given once. A line on "
       "standard error tells each value stored otherwise than typed and each field not named that the editor's "
       "rules changed.",
       "set needs a file and at least one NAME=VALUE",
       {{"--output", "OUT", "write the result to OUT, leaving FILE unchanged", "", "a file name (OUT)"},
        {"--force", "", "let --output replace a file that exists", "--output"},
        {"--dry-run", "",
         "write nothing, not even the backup; print the fields a save would change and the count of other bytes", ""},
        {"--quiet", "", quietHelp, ""},
        {"--backup", "", BackupHelp, ""}},
       {{"FILE", "the character file", 1, 1, "_FILE_"},
        {"NAME=VALUE", "the values to enter", 1, -1, "_NAME_=_VALUE_..."}},
       SetNamesHelp() + "\n\n" + ExitCodesHelp,
       false,
       SetCommand},
      {"diff",
       "Lists every named field whose stored value differs, then how many other bytes differ; with more than two "
       "files, the first beside each of the others.",
       "diff needs at least two files",
       {},
       {{"FILES", "the character files A B [C...]", 2, -1, "_A_ _B_ [_C_...]"}},
       ExitCodesHelp,
       true,
       DiffCommand},
      {"apply",
       "Reads lines of show --json (JSON Lines, from FROM or standard input) and enters, as set does, every value of "
       "fields and effective that differs from the file as it is; a line left as show wrote it changes nothing. A "
       "changed value no page edits refuses that file. Each file is written whole or not at all.",
       "",
       {{"--dry-run", "", "write nothing; print what each save would change", ""},
        {"--output-dir", "DIR", "write each result into DIR under its file's name", "", "a folder (DIR)"},
        {"--force", "", "let --output-dir replace files", "--output-dir"},
        {"--quiet", "", quietHelp, ""}},
       {{"FROM", "the JSON Lines; standard input when none or -", 0, 1, "[_FROM_]"}},
       ExitCodesHelp,
       false,
       ApplyCommand},
  };
}

const Command* FindCommand(std::string_view name) {
  const auto found = std::ranges::find(Commands(), name, &Command::name);
  return found == Commands().end() ? nullptr : &*found;
}

std::string TheCommands() {
  std::vector<std::string> names;
  for (const Command& command : Commands()) names.push_back(command.name);
  return "the commands are " + AlternativesOf(names, "and") + " (skaldrun-cli --help)";
}

// A first word that is neither an option nor a command is named as such; CLI11 would only call it
// an argument it did not expect. So is a first word that is an option the program has not, and no
// word at all.
bool RefusesAnUnknownCommand(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2) {
    err << "skaldrun-cli: no command given; " << TheCommands() << "\n";
    return true;
  }
  const std::string& first = args[1];
  if (first == "--help" || first == "-h" || first == "--version" || first == "--") return false;
  if (first.size() > 1 && first.front() == '-') {
    err << "skaldrun-cli: no option " << EscapedForTerminal(first) << "; " << TheCommands() << "\n";
    return true;
  }
  if (FindCommand(first) != nullptr) return false;
  err << "skaldrun-cli: unknown command \"" << EscapedForTerminal(first) << "\"; " << TheCommands() << "\n";
  return true;
}

// The words of a command that takes nothing but files besides its flags may each be a pattern to
// expand (only Windows expands any: file_patterns.h). Once one has been, the flags go first and the
// files after "--", so that a file found whose name starts with "-" stays a file.
std::vector<std::string> WithFilePatternsExpanded(const std::vector<std::string>& args) {
  if (args.size() < 3) return args;
  const Command* command = FindCommand(args[1]);
  if (command == nullptr || !command->expandsPatterns) return args;
  std::vector<std::string> options;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (!optionsEnded && args[i] == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && args[i].size() > 1 && args[i].front() == '-') {
      options.push_back(args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  std::vector<std::string> expanded = ExpandFilePatterns(files);
  if (expanded == files) return args;
  std::vector<std::string> words(args.begin(), args.begin() + 2);
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("--");
  words.insert(words.end(), std::make_move_iterator(expanded.begin()), std::make_move_iterator(expanded.end()));
  return words;
}

// A word missing, a file that looks like an option, or an option's value left empty is answered
// in one line that says what to do.
bool RefusesTheWords(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2) return false;
  const Command* command = FindCommand(args[1]);
  if (command == nullptr) return false;
  std::size_t words = 0;
  bool optionsEnded = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string_view word = args[i];
    if (optionsEnded || word.size() < 2 || word.front() != '-') {
      ++words;
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "-h" || word == "--help") return false;
    const std::string_view name = word.substr(0, word.find('='));
    const auto option = std::ranges::find(command->options, name, &CommandOption::name);
    if (option != command->options.end() && !option->value.empty()) {
      // An unset shell variable gives an empty value, which CLI11 would take as none and then
      // take the next word for it, or hand on as a Save As answered with no name.
      const bool inWord = name.size() < word.size();
      if (inWord ? word.size() == name.size() + 1 : i + 1 < args.size() && args[i + 1].empty()) {
        err << "skaldrun-cli: " << option->name << " was given an empty value; it takes " << option->takes << "\n";
        return true;
      }
      if (!inWord && i + 1 == args.size()) {
        err << "skaldrun-cli: " << option->name << " needs a value; it takes " << option->takes << "\n";
        return true;
      }
      if (!inWord) ++i;
      continue;
    }
    if (option != command->options.end()) continue;
    std::vector<std::string> names;
    for (const CommandOption& known : command->options) names.push_back(known.name);
    const std::vector<std::string> nearest = NearestAmong(name, names);
    err << "skaldrun-cli: " << command->name << " has no option " << EscapedForTerminal(word) << "; "
        << (nearest.empty() ? "if" : "did you mean " + AlternativesOf(nearest) + "? If")
        << " it is a file, put -- before it (skaldrun-cli " << command->name << " -- " << EscapedForTerminal(word)
        << ")\n";
    return true;
  }
  std::size_t least = 0;
  for (const CommandPositional& positional : command->positionals) least += static_cast<std::size_t>(positional.least);
  if (words >= least) return false;
  err << "skaldrun-cli: " << command->needs << " (skaldrun-cli " << command->name << " --help)\n";
  return true;
}

// The plainest set, "set FILE NAME=VALUE...", whose words are all values: every one of them CLI11
// would take as a value too (none is "--", "++", a command's name or starts with "-"), so they are
// taken here without CLI11. Setting its commands up was most of a set's own time in the process.
bool IsPlainSet(const std::vector<std::string>& args) {
  if (args.size() < 4 || args[1] != "set") return false;
  return std::ranges::none_of(args.begin() + 2, args.end(), [](const std::string& word) {
    return word.empty() || word.front() == '-' || word == "++" || FindCommand(word) != nullptr;
  });
}

// Sets command up in CLI11, each option and positional bound to its place in words.
CLI::App* AddCommand(CLI::App& app, const Command& command, CommandWords& words) {
  CLI::App* sub = app.add_subcommand(command.name, command.summary);
  for (const CommandPositional& positional : command.positionals) {
    // One word goes into a string: into a list, CLI11 would give it every word after "--".
    CLI::Option* option =
        positional.most == 1
            ? sub->add_option(positional.name, words.single[positional.name], positional.help)
            : sub->add_option(positional.name, words.positionals[positional.name], positional.help)
                  ->expected(std::max(positional.least, 1),
                             positional.most < 0 ? CLI::detail::expected_max_vector_size : positional.most);
    option->type_name("");
    if (positional.least > 0) option->required();
  }
  for (const CommandOption& option : command.options) {
    if (option.value.empty())
      sub->add_flag(option.name, words.flags[option.name], option.help);
    else
      sub->add_option(option.name, words.values[option.name], option.help)->type_name(option.value);
  }
  sub->footer(command.footer);
  sub->allow_windows_style_options(false);
  return sub;
}

}  // namespace

const std::vector<std::string>& CommandWords::Words(std::string_view positional) const {
  static const std::vector<std::string> none;
  const auto found = positionals.find(positional);
  return found == positionals.end() ? none : found->second;
}

std::optional<std::string> CommandWords::Value(std::string_view option) const {
  const auto found = values.find(option);
  return found == values.end() ? std::nullopt : found->second;
}

bool CommandWords::Flag(std::string_view option) const {
  const auto found = flags.find(option);
  return found != flags.end() && found->second;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = MakeCommands();
  return commands;
}

std::string CommandSynopsis(const Command& command) {
  std::string text = "*skaldrun-cli* *" + command.name + "*";
  for (const CommandOption& option : command.options) {
    if (!option.within.empty()) continue;
    text += " [*" + option.name + "*" + (option.value.empty() ? "" : " _" + option.value + "_");
    for (const CommandOption& inner : command.options)
      if (inner.within == option.name) text += " [*" + inner.name + "*]";
    text += "]";
  }
  for (const CommandPositional& positional : command.positionals) text += " " + positional.synopsis;
  return text;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (IsPlainSet(args)) {
    CommandWords words;
    words.positionals["FILE"] = {args[2]};
    words.positionals["NAME=VALUE"] = std::vector<std::string>(args.begin() + 3, args.end());
    return FindCommand("set")->run(words, out, err);
  }
  CLI::App app{
      "Looks at and changes Skaldrun character files (\"CHR V1.0\") from a terminal, by the editor's "
      "own rules: the values go through the very pages of the editor.",
      "skaldrun-cli"};
  app.footer(std::string(ExitCodesHelp) + "\n" + EscapingHelp);
  // The options' column, narrower on a narrow terminal, so that their descriptions keep room.
  const std::size_t helpWidth = HelpWidth();
  app.get_formatter()->column_width(std::min<std::size_t>(30, helpWidth * 3 / 8));
  app.set_version_flag("--version", std::string("skaldrun-cli ") + SKALDRUN_VERSION);
  app.require_subcommand(1);
  // Options are the -- forms on every system: a Windows path such as /saves/hero.chr is a file.
  app.allow_windows_style_options(false);

  if (RefusesAnUnknownCommand(args, err)) return ExitRefused;

  CommandWords words;
  std::vector<std::pair<const Command*, CLI::App*>> parsers;
  for (const Command& command : Commands()) parsers.emplace_back(&command, AddCommand(app, command, words));

  const std::vector<std::string> expanded = WithFilePatternsExpanded(args);
  if (RefusesTheWords(expanded, err)) return ExitRefused;
  std::vector<const char*> argv;
  for (const std::string& arg : expanded) argv.push_back(arg.c_str());
  std::ostringstream help;
  std::ostringstream complaint;
  std::optional<int> answered;
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    answered = app.exit(e, help, complaint);
  } catch (const CLI::ParseError& e) {
    app.exit(e, help, complaint);
    answered = ExitRefused;
  }
  if (answered) {
    WriteEscapedLines(out, WrappedToWidth(help.str(), helpWidth));
    // CLI11's own complaint, in one line that names the program as every other message does.
    std::string said = complaint.str();
    said = said.substr(0, said.find('\n'));
    if (!said.empty()) {
      err << "skaldrun-cli: ";
      WriteEscapedLines(err, said + " (skaldrun-cli --help)\n");
    }
    return *answered;
  }
  for (const auto& [command, parser] : parsers) {
    if (!parser->parsed()) continue;
    for (const CommandPositional& positional : command->positionals)
      if (positional.most == 1 && parser->count(positional.name) > 0)
        words.positionals[positional.name] = {words.single[positional.name]};
    return command->run(words, out, err);
  }
  return ExitRefused;
}
