// skaldrun-cli.exe started as Windows starts it, with a UTF-16 command line: names beyond the ANSI
// code page reach the files they name, and its output to a pipe is UTF-8. What a console shows is
// tested by cli_console.sh.
#include "cli/file_patterns.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/windows/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The program under test. Its path is the build's, a Linux path, which Wine gives drive Z:.
std::wstring CliProgram() {
  std::wstring path = Wide(SKALDRUN_CLI);
  if (!path.empty() && path.front() == L'/') path = L"Z:" + path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

void WriteFileW(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

std::vector<std::uint8_t> ReadFileW(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<std::uint8_t> bytes(64 * 1024);
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

std::string Drain(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

struct Finished {
  DWORD exitCode;
  std::string out;
  std::string err;
};

// Runs skaldrun-cli.exe with arguments, each quoted, in the current folder; its standard output and
// error go to pipes that are read back.
Finished RunCli(const std::vector<std::wstring>& arguments) {
  const std::wstring program = CliProgram();
  std::wstring command = L"\"" + program + L"\"";
  for (const std::wstring& argument : arguments) command += L" \"" + argument + L"\"";

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
    return {999, "", ""};
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION started{};
  const BOOL made =
      CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  Finished finished{998, "", ""};
  if (made) {
    // Small outputs: the pipe's buffer holds all of standard error while standard output is read.
    finished.out = Drain(outRead);
    finished.err = Drain(errRead);
  }
  CloseHandle(outRead);
  CloseHandle(errRead);
  if (!made) return finished;
  WaitForSingleObject(started.hProcess, INFINITE);
  GetExitCodeProcess(started.hProcess, &finished.exitCode);
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return finished;
}

std::vector<std::uint8_t> Character(std::int64_t strength) {
  return MakeCharacter({{&fields::strength, strength}}).bytes;
}

std::int64_t Strength(const std::wstring& path) {
  CharacterImage image;
  image.bytes = ReadFileW(path);
  return FieldInImage(image, fields::strength) ? FieldValue(image, fields::strength) : -1;
}

class CliWin32Test : public ::testing::Test {
 protected:
  ScratchFolder folder;  // the current folder, where the names below are made
};

// "Ã©" is what the UTF-8 bytes of "é" read as in the ANSI code page 1252: a program that took
// its arguments in that code page and treated them as UTF-8 would change é.chr instead.
TEST_F(CliWin32Test, ANameReachesTheFileItNames) {
  const std::wstring lookalike = L"\u00c3\u00a9.chr";  // Ã©.chr
  const std::wstring accented = L"\u00e9.chr";         // é.chr
  WriteFileW(lookalike, Character(12));
  WriteFileW(accented, Character(12));

  // --quiet: the notes of what else the pages changed in this patterned image are not the point.
  const Finished set = RunCli({L"set", L"--quiet", lookalike, L"strength=3"});
  EXPECT_EQ(set.exitCode, 0u) << set.err;
  EXPECT_EQ(set.err, "");
  EXPECT_EQ(Strength(lookalike), 3);
  EXPECT_EQ(ReadFileW(accented), Character(12));

  const Finished again = RunCli({L"set", accented, L"strength=5"});
  EXPECT_EQ(again.exitCode, 0u) << again.err;
  EXPECT_EQ(Strength(accented), 5);
  EXPECT_EQ(Strength(lookalike), 3);
}

// Names from outside every ANSI code page open, and standard output, a pipe here, is UTF-8.
TEST_F(CliWin32Test, NamesBeyondTheCodePageOpenAndPipesGetUtf8) {
  struct Row {
    const char* what;
    std::wstring name;
    std::string utf8;
  };
  const Row rows[] = {
      // clang-format off
      {"Latin",                L"\u00e9.chr",                 "\xc3\xa9.chr"},
      {"Greek",                L"\u03a9\u03bc\u03ad\u03b3\u03b1.chr", "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1.chr"},
      {"Han",                  L"\u52c7\u8005.chr",           "\xe5\x8b\x87\xe8\x80\x85.chr"},
      {"beyond the BMP",       L"\U0001F409.chr",             "\xf0\x9f\x90\x89.chr"},
      // clang-format on
  };
  for (const Row& row : rows) {
    WriteFileW(row.name, Character(7));
    const Finished json = RunCli({L"show", L"--json", row.name});
    EXPECT_EQ(json.exitCode, 0u) << row.what << ": " << json.err;
    EXPECT_EQ(json.out.rfind("{\"file\":\"" + row.utf8 + "\"", 0), 0u) << row.what << ": " << json.out;
    const Finished text = RunCli({L"show", row.name});
    EXPECT_NE(text.out.find(row.utf8 + "\r\n"), std::string::npos) << row.what << ": " << text.out;
    const Finished missing = RunCli({L"show", L"gone-" + row.name});
    EXPECT_EQ(missing.exitCode, 3u) << row.what;
    // The editor's text, then the system's own words for the cause, which are the system's to choose.
    const std::string said = "skaldrun-cli: gone-" + row.utf8 + ": Error opening file gone-" + row.utf8 + "! (";
    EXPECT_EQ(missing.err.rfind(said, 0), 0u) << row.what << ": " << missing.err;
    EXPECT_TRUE(missing.err.ends_with(")\r\n")) << row.what << ": " << missing.err;
  }
}

// Neither cmd nor PowerShell expands * and ?, so the program does, for the files it reads; a
// pattern that matches nothing is named in the error as typed.
TEST_F(CliWin32Test, FilePatternsAreExpandedByTheProgram) {
  WriteFileW(L"b.chr", Character(4));
  WriteFileW(L"a.chr", Character(3));
  WriteFileW(L"a.txt", Character(5));
  WriteFileW(L"-e.chr", Character(8));  // found by a pattern, still a file and not an option
  // Their 8.3 short names end in .CHR: the system's own matching would take them for *.chr.
  WriteFileW(L"a.chrx", Character(9));
  WriteFileW(L"d.chrome", Character(9));
  ASSERT_TRUE(CreateDirectoryW(L"sub", nullptr));
  WriteFileW(L"sub\\c.chr", Character(6));
  ASSERT_TRUE(CreateDirectoryW(L"d.chr", nullptr));  // a folder is not a file a pattern names

  struct Row {
    std::vector<std::wstring> arguments;
    DWORD exitCode;
    std::vector<std::string> files;  // in the order the output names them
  };
  const Row rows[] = {
      {{L"show", L"--json", L"*.chr"}, 0, {"-e.chr", "a.chr", "b.chr"}},
      {{L"show", L"*.chr", L"--json"}, 0, {"-e.chr", "a.chr", "b.chr"}},
      {{L"show", L"--json", L"?.chr", L"sub\\*.chr"}, 0, {"a.chr", "b.chr", "sub\\\\c.chr"}},
      {{L"show", L"--json", L"a.*"}, 0, {"a.chr", "a.chrx", "a.txt"}},
      {{L"show", L"--json", L"*.CHR"}, 0, {"-e.chr", "a.chr", "b.chr"}},
      {{L"show", L"--json", L"*.chr?"}, 0, {"a.chrx"}},
      {{L"show", L"--json", L"none*.chr"}, 3, {}},
  };
  for (const Row& row : rows) {
    const Finished run = RunCli(row.arguments);
    SCOPED_TRACE(run.err);
    std::vector<std::string> shown;
    for (std::size_t at = run.out.find("{\"file\":\""); at != std::string::npos;
         at = run.out.find("{\"file\":\"", at + 1)) {
      const std::size_t from = at + 9;
      shown.push_back(run.out.substr(from, run.out.find('"', from) - from));
    }
    EXPECT_EQ(shown, row.files);
    EXPECT_EQ(run.exitCode, row.exitCode);
  }
  const Finished missing = RunCli({L"show", L"none*.chr", L"a.chr"});
  EXPECT_EQ(missing.exitCode, 3u);
  EXPECT_EQ(missing.err, "skaldrun-cli: none*.chr: no file matches\r\n");
  EXPECT_NE(missing.out.find("a.chr"), std::string::npos) << "the other files are still shown";
  const Finished diffNone = RunCli({L"diff", L"a.chr", L"none?.chr"});
  EXPECT_EQ(diffNone.exitCode, 3u);
  EXPECT_EQ(diffNone.err, "skaldrun-cli: none?.chr: no file matches\r\n");
  // set changes the one file it names; a pattern is refused before anything is read or written.
  for (const std::vector<std::wstring>& set :
       {std::vector<std::wstring>{L"set", L"*.chr", L"strength=3"},
        std::vector<std::wstring>{L"set", L"a.chr", L"--output", L"?.chr", L"strength=3"}}) {
    const Finished refused = RunCli(set);
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_NE(refused.err.find(": set takes one file by its name; wildcards are for show and diff\r\n"),
              std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(ReadFileW(L"a.chr"), Character(3));
  const Finished diff = RunCli({L"diff", L"*.chr"});
  EXPECT_EQ(diff.exitCode, 1u) << diff.err;  // a.chr and b.chr differ in strength
  EXPECT_NE(diff.out.find("strength"), std::string::npos) << diff.out;
}

// Where the program's own check refuses a file, the line says which check; nothing is written.
TEST_F(CliWin32Test, AFileTheProgramRefusesIsRefusedWithTheCause) {
  WriteFileW(L"hero.chr", Character(12));
  WriteFileW(L"ro.chr", Character(12));
  ASSERT_TRUE(SetFileAttributesW(L"ro.chr", FILE_ATTRIBUTE_READONLY));
  WriteFileW(L"empty.chr", {});
  ASSERT_TRUE(CreateDirectoryW(L"dir.chr", nullptr));
  struct Row {
    std::vector<std::wstring> args;
    std::string said;
  };
  const Row rows[] = {
      {{L"set", L"ro.chr", L"strength=3"}, "ro.chr: Error opening file, ro.chr (the file is read-only)"},
      {{L"show", L"empty.chr"}, "empty.chr: Error reading file empty.chr! (the file is empty)"},
      {{L"show", L"dir.chr"}, "dir.chr: Error opening file dir.chr! (it is a folder, not a file)"},
      {{L"show", L"NUL"}, "NUL: Error opening file NUL! (it is a device, not a file)"},
  };
  for (const Row& row : rows) {
    const Finished run = RunCli(row.args);
    EXPECT_EQ(run.exitCode, 3u) << row.said;
    EXPECT_EQ(run.err, "skaldrun-cli: " + row.said + "\r\n");
  }
  EXPECT_EQ(ReadFileW(L"ro.chr"), Character(12));
  SetFileAttributesW(L"ro.chr", FILE_ATTRIBUTE_NORMAL);
}

// The long name alone decides, by the usual meaning of * and ?, regardless of case.
TEST(FilePatternTest, APatternMatchesTheLongNameOnly) {
  struct Row {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  };
  const Row rows[] = {
      // clang-format off
      {L"a.chr",        L"*.chr",    true},
      {L"A.CHR",        L"*.chr",    true},
      {L"a.chrx",       L"*.chr",    false},
      {L"d.chrome",     L"*.chr",    false},
      {L"a.chr.bak",    L"*.chr",    false},
      {L"a.chr.chr",    L"*.chr",    true},
      {L".chr",         L"*.chr",    true},
      {L"a.chr",        L"?.chr",    true},
      {L"ab.chr",       L"?.chr",    false},
      {L".chr",         L"?.chr",    false},
      {L"\U0001F409.chr", L"?.chr", true},   // one character, two units
      {L"\u00e9.chr",  L"\u00c9.CHR", true},
      {L"hero",         L"*.*",      true},
      {L"hero",         L"hero.*",   true},
      {L"hero.chr",     L"hero.*",   true},
      {L"heroes",       L"hero.*",   false},
      {L"hero",         L"*",        true},
      {L"hero",         L"h*o*",     true},
      {L"hero",         L"h**r?",    true},
      {L"hero",         L"*x*",      false},
      {L"aaaaaaaaab",   L"*a*a*b",   true},
      {L"aaaaaaaaaa",   L"*a*a*b",   false},
      // clang-format on
  };
  for (const Row& row : rows)
    EXPECT_EQ(MatchesFilePattern(row.name, row.pattern), row.matches) << Utf8(row.name) << " " << Utf8(row.pattern);
}

}  // namespace
