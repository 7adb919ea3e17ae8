// The file seam on the Win32 calls, where Windows differs from POSIX: the read-only attribute on a
// file and on a folder, a disk that fills up at any step, a target another process holds open
// without FILE_SHARE_DELETE, a backup replacing the very file being read, a name outside any code
// page, a file with a second hard link, temporary names planted beforehand, and a process killed
// in the middle of its saves. Whatever fails, the target keeps its old bytes and nothing is left
// beside it, but for a linked file whose rewrite in place failed: its whole new content stays.
#include "document/editor_state.h"
#include "document/file_access.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/windows/file_holder.h"
#include "tests/windows/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>

namespace {

ReplaceResult Replace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                      NameOwner owner = NameOwner::Person) {
  return ReplaceFileContents(path, bytes.data(), static_cast<std::uint32_t>(bytes.size()), owner);
}

std::vector<std::uint8_t> Old() { return std::vector<std::uint8_t>(600, 0x11); }
std::vector<std::uint8_t> New() { return std::vector<std::uint8_t>(900, 0x22); }

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void MakeReadOnly(const std::string& path) {
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), GetFileAttributesW(Wide(path).c_str()) | FILE_ATTRIBUTE_READONLY));
}

struct HookGuard {
  explicit HookGuard(FileFaultHook hook) { SetFileFaultHook(hook); }
  ~HookGuard() { SetFileFaultHook(nullptr); }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
};

// file_holder.exe, started beside this test's own program with pipes on its input and output.
class Helper {
 public:
  Helper(const char* mode, const std::string& path) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program(self, length);
    program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"file_holder.exe";
    std::wstring command = L"\"" + program + L"\" " + Wide(mode) + L" \"" + Wide(path) + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &input_, &inherit, 0) || !CreatePipe(&output_, &childOut, &inherit, 0)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &started)) {
      process_ = started.hProcess;
      CloseHandle(started.hThread);
    }
    CloseHandle(childIn);
    CloseHandle(childOut);
  }

  ~Helper() {
    Kill();
    for (HANDLE handle : {input_, output_})
      if (handle != nullptr) CloseHandle(handle);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // Waits for its "ready"; false when it ended first.
  bool Ready() {
    if (process_ == nullptr) return false;
    char line[16] = {};
    DWORD got = 0;
    return ReadFile(output_, line, 6, &got, nullptr) && got == 6 && std::string(line, 5) == "ready";
  }

  // Closes its input, which ends "hold", and waits for it.
  void Finish() {
    if (input_ != nullptr) CloseHandle(input_);
    input_ = nullptr;
    if (process_ != nullptr) WaitForSingleObject(process_, 10000);
  }

  // Waits for it to end, its input closed, and returns its exit code.
  DWORD ExitCode() {
    Finish();
    DWORD code = 259;
    if (process_ != nullptr) GetExitCodeProcess(process_, &code);
    return code;
  }

  // Everything it writes on its standard output until it ends.
  std::string Output() {
    std::string all;
    char chunk[512];
    DWORD got = 0;
    while (output_ != nullptr && ReadFile(output_, chunk, sizeof chunk, &got, nullptr) && got > 0)
      all.append(chunk, got);
    return all;
  }

  void Kill() {
    if (process_ == nullptr) return;
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};

// Which file a name leads to, and by how many names.
struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  DWORD links = 0;
  bool operator==(const FileIdentity&) const = default;
  bool SameFile(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

FileIdentity IdentityOf(const std::string& path) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  EXPECT_TRUE(known) << path;
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nNumberOfLinks};
}

void LinkTwin(const std::string& path, const std::string& twin) {
  ASSERT_TRUE(CreateHardLinkW(Wide(twin).c_str(), Wide(path).c_str(), nullptr)) << GetLastError();
}

// The names beside hero.chr (and its twin) that are the program's unsaved copies; any other name
// there is reported as a failure.
std::vector<std::string> UnsavedCopies(const ScratchFolder& folder) {
  std::vector<std::string> copies;
  for (const std::string& name : folder.Entries()) {
    if (name == "hero.chr" || name == "twin.chr") continue;
    if (name.rfind("hero.chr.skaldrun-unsaved-", 0) == 0)
      copies.push_back(name);
    else
      ADD_FAILURE() << "left beside the character: " << name;
  }
  return copies;
}

class Win32FileTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

TEST_F(Win32FileTest, NewAndReplacedFilesHoldExactlyTheBytesAndNothingIsLeftBeside) {
  const std::string path = folder.Path("hero.chr");
  EXPECT_EQ(Replace(path, Old()), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(path), Old());
  EXPECT_EQ(Replace(path, New()), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(path), New());
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
}

TEST_F(Win32FileTest, ReadOnlyFileIsRefusedAndStaysAsItWas) {
  const std::string path = folder.Path("hero.chr");
  WriteBytes(path, Old());
  MakeReadOnly(path);
  for (const NameOwner owner : {NameOwner::Person, NameOwner::Program}) {
    EXPECT_EQ(Replace(path, New(), owner), ReplaceResult::OpenFailed);
    EXPECT_EQ(ReadBytes(path), Old());
    EXPECT_TRUE(IsReadOnly(path));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
  }
}

// On Windows the read-only attribute of a folder does not keep files from being made in it (it
// marks a folder Explorer customises), so a save there succeeds; a folder that is not there
// refuses the save before anything is written.
TEST_F(Win32FileTest, ReadOnlyFolderStillTakesTheSaveAndAMissingFolderRefusesIt) {
  const std::string inside = folder.Path("locked");
  ASSERT_TRUE(CreateDirectoryW(Wide(inside).c_str(), nullptr));
  WriteBytes(inside + "/hero.chr", Old());
  MakeReadOnly(inside);
  EXPECT_EQ(Replace(inside + "/hero.chr", New()), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(inside + "/hero.chr"), New());
  EXPECT_EQ(EntriesOf(inside), std::vector<std::string>{"hero.chr"});
  SetFileAttributesW(Wide(inside).c_str(), FILE_ATTRIBUTE_DIRECTORY);

  EXPECT_EQ(Replace(folder.Path("missing/hero.chr"), New()), ReplaceResult::OpenFailed);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"locked"});
}

FileStep failingStep;
int stepsAllowed = 0;
bool FailAtStep(FileStep step) { return step == failingStep && stepsAllowed-- <= 0; }

// A full disk, a failed flush or a failed move at whatever write it happens: the old file stays
// byte for byte and the temporary goes.
TEST_F(Win32FileTest, FullDiskAtAnyStepLeavesTheOldFileAndNoTemporary) {
  const struct {
    FileStep step;
    int allowed;
    ReplaceResult result;
  } cases[] = {
      // step                       allowed  result
      // clang-format off
      {FileStep::CreateTemporary,   0,       ReplaceResult::OpenFailed},
      {FileStep::Write,             0,       ReplaceResult::WriteFailed},
      {FileStep::Flush,             0,       ReplaceResult::WriteFailed},
      {FileStep::Commit,            0,       ReplaceResult::WriteFailed},
      // clang-format on
  };
  const std::string path = folder.Path("hero.chr");
  for (const auto& c : cases) {
    WriteBytes(path, Old());
    failingStep = c.step;
    stepsAllowed = c.allowed;
    const HookGuard hook(FailAtStep);
    EXPECT_EQ(Replace(path, New()), c.result) << static_cast<int>(c.step);
    EXPECT_EQ(ReadBytes(path), Old());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
  }
  // A new file that could not be written is not there afterwards either.
  failingStep = FileStep::Write;
  stepsAllowed = 0;
  const HookGuard hook(FailAtStep);
  EXPECT_EQ(Replace(folder.Path("new.chr"), New()), ReplaceResult::WriteFailed);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
}

// A file with a second name keeps it through a save, through either name and for content that
// grows or shrinks; a file with one name is still replaced by a new one in one move.
TEST_F(Win32FileTest, HardLinkedFileStaysOneFileAndASingleNameIsReplacedByAMove) {
  const std::string path = folder.Path("hero.chr");
  const std::string twin = folder.Path("twin.chr");
  WriteBytes(path, Old());
  LinkTwin(path, twin);
  const FileIdentity before = IdentityOf(path);
  ASSERT_EQ(before.links, 2u) << "this file system counts no hard links";
  const struct {
    const char* through;
    std::vector<std::uint8_t> content;
  } saves[] = {
      {"hero.chr", New()},
      {"twin.chr", Old()},
      {"hero.chr", std::vector<std::uint8_t>{}},
      {"twin.chr", New()},
  };
  for (const auto& save : saves) {
    EXPECT_EQ(Replace(folder.Path(save.through), save.content), ReplaceResult::Replaced) << save.through;
    EXPECT_EQ(ReadBytes(path), save.content) << save.through;
    EXPECT_EQ(ReadBytes(twin), save.content) << save.through;
    EXPECT_EQ(IdentityOf(path), before) << save.through;
    EXPECT_EQ(IdentityOf(twin), before) << save.through;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "twin.chr"}));
  }

  const std::string single = folder.Path("single.chr");
  WriteBytes(single, Old());
  const FileIdentity old = IdentityOf(single);
  EXPECT_EQ(Replace(single, New()), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(single), New());
  EXPECT_FALSE(IdentityOf(single).SameFile(old));
  EXPECT_EQ(IdentityOf(single).links, 1u);
}

// A linked file is rewritten in place only once its whole new content is on disk beside it: a
// failure before the rewrite leaves the file as it was and nothing beside it, a failure during it
// leaves that copy with the whole new version.
TEST_F(Win32FileTest, FailedSaveOfAHardLinkedFileLeavesTheOldOneOrAWholeCopy) {
  const struct {
    FileStep step;
    int allowed;
    ReplaceResult result;
    bool oldKept;  // the file still holds its old bytes
    int copies;    // unsaved copies left beside it, each with the whole new content
  } cases[] = {
      // step                       allowed  result                      oldKept  copies
      // clang-format off
      {FileStep::CreateTemporary,   0,       ReplaceResult::OpenFailed,  true,    0},
      {FileStep::Write,             0,       ReplaceResult::WriteFailed, true,    0},
      {FileStep::Flush,             0,       ReplaceResult::WriteFailed, true,    0},
      {FileStep::Commit,            0,       ReplaceResult::WriteFailed, true,    0},
      {FileStep::Write,             1,       ReplaceResult::WriteFailed, false,   1},
      // clang-format on
  };
  const std::string path = folder.Path("hero.chr");
  const std::string twin = folder.Path("twin.chr");
  for (const auto& c : cases) {
    const std::string row = std::to_string(static_cast<int>(c.step)) + "/" + std::to_string(c.allowed);
    for (const std::string& name : folder.Entries()) DeleteFileW(Wide(folder.Path(name)).c_str());
    WriteBytes(path, Old());
    LinkTwin(path, twin);
    failingStep = c.step;
    stepsAllowed = c.allowed;
    {
      const HookGuard hook(FailAtStep);
      EXPECT_EQ(Replace(path, New()), c.result) << row;
    }
    if (c.oldKept) {
      EXPECT_EQ(ReadBytes(path), Old()) << row;
    }
    EXPECT_EQ(ReadBytes(twin), ReadBytes(path)) << row;
    const std::vector<std::string> copies = UnsavedCopies(folder);
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(c.copies)) << row;
    for (const std::string& copy : copies) EXPECT_EQ(ReadBytes(folder.Path(copy)), New()) << row;
  }
}

// Temporary names made of the process id and a count can be planted beforehand (a fresh Wine
// server gives its first process the same id every time): files at all those names must not keep
// a save from happening, and are left alone.
TEST_F(Win32FileTest, FilesAtGuessableTemporaryNamesDoNotBlockASave) {
  const std::string path = folder.Path("hero.chr");
  WriteBytes(path, Old());
  const std::vector<std::uint8_t> planted{'m', 'i', 'n', 'e'};
  std::vector<std::string> expected{"hero.chr"};
  for (int n = 1; n <= 100; ++n) {
    const std::string name =
        "hero.chr.skaldrun-unsaved-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".tmp";
    WriteBytes(folder.Path(name), planted);
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Replace(path, New()), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(path), New());
  EXPECT_EQ(folder.Entries(), expected);
  for (const std::string& name : expected)
    if (name != "hero.chr") {
      EXPECT_EQ(ReadBytes(folder.Path(name)), planted) << name;
    }
}

// Whether name is prefix, eight letters or digits, then suffix.
bool HasRandomPart(const std::string& name, const std::string& prefix, const std::string& suffix) {
  if (name.size() != prefix.size() + 8 + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(prefix.size() + 8, std::string::npos, suffix) != 0)
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                     name.begin() + static_cast<std::ptrdiff_t>(prefix.size() + 8),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// No save takes a name another save took, in this process or in others, for the file being
// written or for the copy beside a linked file; each is the form a person is told of.
TEST_F(Win32FileTest, NoTwoSavesUseTheSameTemporaryName) {
  const std::string path = folder.Path("hero.chr");
  WriteBytes(path, Old());
  std::vector<std::string> seen;
  for (const bool linked : {false, true}) {
    if (linked) LinkTwin(path, folder.Path("twin.chr"));
    for (int save = 0; save < 3; ++save) {
      Helper saver("report-names", path);
      const std::string output = saver.Output();
      EXPECT_EQ(saver.ExitCode(), 0u) << output;
      std::set<std::string> names;
      for (std::size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string name = output.substr(at, end - at);
        if (!name.empty() && name.back() == '\r') name.pop_back();  // the C library's text mode
        names.insert(name);
      }
      EXPECT_FALSE(names.empty());
      for (const std::string& name : names)
        EXPECT_TRUE(HasRandomPart(name, ".hero.chr.skaldrun-partial-", ".tmp") ||
                    HasRandomPart(name, "hero.chr.skaldrun-unsaved-", ""))
            << name;
      seen.insert(seen.end(), names.begin(), names.end());
    }
  }
  const std::set<std::string> distinct(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), seen.size());
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "twin.chr"}));
  EXPECT_EQ(ReadBytes(path), SavedContent(1));
}

// A kill at any step of a save leaves the old character whole, and no file beside it but an
// unsaved copy that holds the whole new one: until the content is written and flushed, the file
// it goes to has no name anyone takes for a version and is gone with the process.
TEST_F(Win32FileTest, KillAtAnyStepLeavesTheOldCharacterAndOnlyWholeCopies) {
  const struct {
    bool linked;
    FileStep step;
    int after;     // times the step runs before the kill
    bool oldKept;  // the file still holds its old bytes
    int copies;    // unsaved copies left beside it, each with the whole new content
  } cases[] = {
      // linked  step                      after  oldKept  copies
      // clang-format off
      {false,    FileStep::CreateTemporary, 0,     true,    0},
      {false,    FileStep::Write,           0,     true,    0},
      {false,    FileStep::Flush,           0,     true,    0},
      {false,    FileStep::Commit,          0,     true,    0},
      {true,     FileStep::Write,           0,     true,    0},
      {true,     FileStep::Flush,           0,     true,    0},
      {true,     FileStep::Commit,          0,     true,    1},
      {true,     FileStep::Write,           1,     false,   1},
      // clang-format on
  };
  const std::string path = folder.Path("hero.chr");
  for (const auto& c : cases) {
    const std::string row = std::string(c.linked ? "linked " : "") + std::to_string(static_cast<int>(c.step)) + "/" +
                            std::to_string(c.after);
    for (const std::string& name : folder.Entries()) DeleteFileW(Wide(folder.Path(name)).c_str());
    WriteBytes(path, SavedContent(0));
    if (c.linked) LinkTwin(path, folder.Path("twin.chr"));
    Helper saver(("die-at " + std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.after)).c_str(), path);
    EXPECT_EQ(saver.ExitCode(), 9u) << row << ": the save did not reach that step";
    if (c.oldKept) {
      EXPECT_EQ(ReadBytes(path), SavedContent(0)) << row;
    }
    if (c.linked) {
      EXPECT_EQ(ReadBytes(folder.Path("twin.chr")), ReadBytes(path)) << row;
    }
    const std::vector<std::string> copies = UnsavedCopies(folder);
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(c.copies)) << row;
    for (const std::string& copy : copies)
      EXPECT_EQ(ReadBytes(folder.Path(copy)), SavedContent(1)) << row << ": " << copy;
  }
}

TEST_F(Win32FileTest, TargetHeldOpenWithoutShareDeleteFailsTheSaveUntilItIsLetGo) {
  const std::string path = folder.Path("hero.chr");
  WriteBytes(path, Old());
  {
    Helper holder("hold", path);
    ASSERT_TRUE(holder.Ready());
    EXPECT_EQ(Replace(path, New()), ReplaceResult::WriteFailed);
    EXPECT_EQ(ReadBytes(path), Old());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
    holder.Finish();
  }
  EXPECT_EQ(Replace(path, New()), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(path), New());
}

// Restore reads skaldrun.bak and then writes the backup of what it read to the same name: the
// load has closed the file by then. A reader still holding it, even one that shares deletion,
// keeps Windows from replacing it, and the save then fails cleanly.
TEST_F(Win32FileTest, BackupReplacesTheFileJustReadButNotOneStillOpen) {
  const std::string path = folder.Path(BackupFileName);
  WriteBytes(path, Old());
  std::vector<std::uint8_t> read(Old().size());
  {
    ReadableFile file;
    ASSERT_TRUE(OpenFileForReading(path, NameOwner::Program, file));
    EXPECT_EQ(file.length, Old().size());
    EXPECT_EQ(ReadFromFile(file, read.data(), static_cast<std::int64_t>(read.size())),
              static_cast<std::int64_t>(read.size()));
    const ReplaceResult whileOpen = Replace(path, New(), NameOwner::Program);
    if (whileOpen == ReplaceResult::Replaced) {
      EXPECT_EQ(ReadBytes(path), New());  // a system that replaces open files: whole all the same
    } else {
      EXPECT_EQ(whileOpen, ReplaceResult::WriteFailed);
      EXPECT_EQ(ReadBytes(path), Old());
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{BackupFileName});
  }
  EXPECT_EQ(read, Old());
  EXPECT_EQ(Replace(path, New(), NameOwner::Program), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(path), New());
}

int flushesAsked = 0;
bool failFlushes = false;
bool CountFlushes(FileStep step) {
  if (step == FileStep::Flush) ++flushesAsked;
  return step == FileStep::Flush && failFlushes;
}

// The backup a load writes is flushed only when a save is about to replace a file, and then only
// while it is still the file the program put at its name; a flush that fails leaves it waiting.
TEST_F(Win32FileTest, AReplacementDoneLaterIsFlushedOnlyWhileItIsTheFileAtItsName) {
  const std::string path = folder.Path(BackupFileName);
  struct Row {
    const char* name;
    void (*between)(const std::string& path);
    bool failing;  // the flush fails
    bool flushed;  // what FlushLaterReplacement answers
    bool waitsOn;  // and a second one still finds it waiting
  };
  const Row rows[] = {
      {"nothing between", [](const std::string&) {}, false, true, false},
      {"the flush fails", [](const std::string&) {}, true, false, true},
      {"replaced at once at the same name", [](const std::string& at) { Replace(at, Old(), NameOwner::Program); },
       false, true, false},
      {"someone else's file put there",
       [](const std::string& at) {
         DeleteFileW(Wide(at).c_str());
         WriteBytes(at, Old());
       },
       false, true, false},
      {"removed", [](const std::string& at) { DeleteFileW(Wide(at).c_str()); }, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(path, Old());
    HookGuard guard(CountFlushes);
    flushesAsked = 0;
    failFlushes = false;
    const std::vector<std::uint8_t> fresh = New();
    ASSERT_EQ(ReplaceFileContents(path, fresh.data(), static_cast<std::uint32_t>(fresh.size()), NameOwner::Program,
                                  0666, Durability::Later),
              ReplaceResult::Replaced);
    EXPECT_EQ(flushesAsked, 0) << "written Later, it waited for a flush";
    EXPECT_EQ(ReadBytes(path), New());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{BackupFileName});
    row.between(path);
    failFlushes = row.failing;
    EXPECT_EQ(FlushLaterReplacement(), row.flushed);
    failFlushes = false;
    flushesAsked = 0;
    EXPECT_TRUE(FlushLaterReplacement());
    EXPECT_EQ(flushesAsked > 0, row.waitsOn);
  }
}

// Killed at any step of a backup written to be flushed later, and of its flush: the old backup or
// the new one, whole, and no name of the program's own beside it.
TEST_F(Win32FileTest, KillWhileABackupIsWrittenLaterLeavesTheOldOrTheNewOneAndNothingBeside) {
  const struct {
    FileStep step;
    int after;
    bool oldKept;
  } cases[] = {
      // clang-format off
      {FileStep::CreateTemporary, 0, true},
      {FileStep::Write,           0, true},
      {FileStep::Commit,          0, true},
      {FileStep::Flush,           0, false},  // the file's flush
      {FileStep::Flush,           1, false},  // the folder's
      // clang-format on
  };
  const std::string path = folder.Path(BackupFileName);
  for (const auto& c : cases) {
    const std::string row = std::to_string(static_cast<int>(c.step)) + "/" + std::to_string(c.after);
    for (const std::string& name : folder.Entries()) DeleteFileW(Wide(folder.Path(name)).c_str());
    WriteBytes(path, SavedContent(0));
    Helper saver(("die-later-at " + std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.after)).c_str(),
                 path);
    EXPECT_EQ(saver.ExitCode(), 9u) << row << ": the save did not reach that step";
    EXPECT_EQ(ReadBytes(path), SavedContent(c.oldKept ? 0 : 1)) << row;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{BackupFileName}) << row;
  }
}

TEST_F(Win32FileTest, AnyUnicodeNameIsWrittenAndRead) {
  const std::string name = "h\xC3\xA9ros-\xCF\x88-\xE6\x98\x9F-\xF0\x9F\x90\x89.chr";  // é, psi, a CJK star, a dragon
  const std::string path = folder.Path(name);
  EXPECT_EQ(Replace(path, New()), ReplaceResult::Replaced);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
  ReadableFile file;
  ASSERT_TRUE(OpenFileForReading(path, NameOwner::Person, file));
  std::vector<std::uint8_t> read(New().size());
  EXPECT_EQ(ReadFromFile(file, read.data(), static_cast<std::int64_t>(read.size())),
            static_cast<std::int64_t>(read.size()));
  EXPECT_EQ(read, New());
}

TEST_F(Win32FileTest, FoldersAndMissingFilesAreNotOpenedForReading) {
  ReadableFile file;
  EXPECT_FALSE(OpenFileForReading(folder.Path(""), NameOwner::Person, file));
  EXPECT_FALSE(OpenFileForReading(folder.Path("missing.chr"), NameOwner::Person, file));
  EXPECT_FALSE(OpenFileForReading("", NameOwner::Person, file));
  EXPECT_FALSE(OpenFileForReading("\xFF\xFE not UTF-8", NameOwner::Person, file));
  EXPECT_EQ(file.handle, -1);
}

// The program's own name never leads anywhere else: a link standing at skaldrun.bak is replaced
// by the backup itself, and the file it pointed at keeps its bytes.
TEST_F(Win32FileTest, LinkAtTheProgramsOwnNameIsReplacedNotFollowed) {
  const std::string elsewhere = folder.Path("elsewhere.chr");
  const std::string backup = folder.Path(BackupFileName);
  WriteBytes(elsewhere, Old());
  if (!CreateSymbolicLinkW(Wide(backup).c_str(), Wide(elsewhere).c_str(), 0)) GTEST_SKIP() << "no symbolic links here";
  ReadableFile file;
  EXPECT_FALSE(OpenFileForReading(backup, NameOwner::Program, file));
  EXPECT_EQ(Replace(backup, New(), NameOwner::Program), ReplaceResult::Replaced);
  EXPECT_EQ(ReadBytes(elsewhere), Old());
  EXPECT_EQ(ReadBytes(backup), New());
  EXPECT_EQ((GetFileAttributesW(Wide(backup).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT), 0u);
}

// A process killed at any moment of its saves leaves the old or the new character whole; a
// temporary it could not remove is named as the program's unsaved copy of that file.
TEST_F(Win32FileTest, KillDuringRepeatedSavesLeavesOneWholeCharacter) {
  const std::string path = folder.Path("hero.chr");
  std::mt19937 random(14);
  for (int round = 0; round < 12; ++round) {
    Helper saver("save-loop", path);
    ASSERT_TRUE(saver.Ready()) << round;
    Sleep(random() % 40);
    saver.Kill();
    const std::vector<std::uint8_t> left = ReadBytes(path);
    EXPECT_TRUE(left == SavedContent(0) || left == SavedContent(1)) << round << ": " << left.size() << " bytes";
    for (const std::string& name : folder.Entries()) {
      if (name == "hero.chr") continue;
      EXPECT_EQ(name.rfind("hero.chr.skaldrun-unsaved-", 0), 0u) << name;
      const std::vector<std::uint8_t> copy = ReadBytes(folder.Path(name));
      EXPECT_TRUE(copy == SavedContent(0) || copy == SavedContent(1)) << name << ": " << copy.size() << " bytes";
    }
  }
}

}  // namespace
