// Neither program loads a DLL planted in its current folder or beside the character it opens. Each
// is started as a person would start it, and once it is waiting (the editor for input, the
// command line for the lines it reads), one of its own threads loads the planted DLL's name as
// the system's own code loads a DLL by name: by the process's search. A program that has not
// narrowed that search is shown to load it, so the test can tell.
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/windows/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr const wchar_t* Planted = L"skaldrun-planted.dll";
constexpr const wchar_t* Marker = L"skaldrun-planted-dll-was-loaded";

// A path of the build, a Linux path, as Wine gives it: on drive Z:.
std::wstring BuildPath(const char* path) {
  std::wstring wide = Wide(path);
  if (!wide.empty() && wide.front() == L'/') wide = L"Z:" + wide;
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = Wide(path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Has a thread of process load name by the process's own search; true when it loaded.
bool LoadsByName(HANDLE process, const std::wstring& name) {
  const SIZE_T size = (name.size() + 1) * sizeof(wchar_t);
  void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr || !WriteProcessMemory(process, remote, name.c_str(), size, nullptr)) {
    ADD_FAILURE() << "could not hand the name to the process: " << GetLastError();
    return false;
  }
  // kernel32 lies at the same address in every process of a session.
  const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  const HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr);
  if (thread == nullptr) {
    ADD_FAILURE() << "could not start a thread in the process: " << GetLastError();
    return false;
  }
  EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  DWORD module = 0;
  GetExitCodeThread(thread, &module);
  CloseHandle(thread);
  return module != 0;
}

struct Started {
  PROCESS_INFORMATION process{};
  HANDLE pipe = INVALID_HANDLE_VALUE;  // the lines a command line reads, never written
};

// Starts command in folder. With a pipe name, returns once the program has opened that pipe,
// long after its first line has run.
bool Start(std::wstring command, const std::wstring& folder, const std::wstring& pipe, Started& started) {
  if (!pipe.empty()) {
    started.pipe =
        CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    if (started.pipe == INVALID_HANDLE_VALUE) return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &started.process))
    return false;
  if (pipe.empty()) return WaitForInputIdle(started.process.hProcess, 60000) == 0;
  return ConnectNamedPipe(started.pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
}

void Stop(Started& started) {
  if (started.pipe != INVALID_HANDLE_VALUE) CloseHandle(started.pipe);  // the command line reads its end
  if (started.process.hProcess != nullptr &&
      WaitForSingleObject(started.process.hProcess, started.pipe != INVALID_HANDLE_VALUE ? 30000 : 0) != WAIT_OBJECT_0)
    TerminateProcess(started.process.hProcess, 1);
  if (started.process.hProcess != nullptr) {
    WaitForSingleObject(started.process.hProcess, 30000);
    CloseHandle(started.process.hProcess);
    CloseHandle(started.process.hThread);
  }
}

class DllSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"from", "saves"}) {
      const std::wstring path = WindowsPath(scratch.Path(sub));
      ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
      ASSERT_TRUE(CopyFileW(BuildPath(SKALDRUN_PLANTED_DLL).c_str(), (path + L"\\" + Planted).c_str(), TRUE));
    }
    WriteBytes(scratch.Path("saves/hero.chr"), MakeCharacter().bytes);
  }

  std::wstring Folder(const char* sub) const { return WindowsPath(scratch.Path(sub)); }

  // Starts the command in folder, has it load the planted name, and tells whether it loaded,
  // from either folder.
  bool LoadsPlanted(const std::wstring& command, const std::wstring& folder, const std::wstring& pipe = L"") {
    Started started;
    const bool running = Start(command, folder, pipe, started);
    EXPECT_TRUE(running) << "could not start it: " << GetLastError();
    const bool loaded = running && LoadsByName(started.process.hProcess, Planted);
    Stop(started);
    return loaded || Exists(Folder("from") + L"\\" + Marker) || Exists(Folder("saves") + L"\\" + Marker);
  }

  std::wstring PipeName() const {
    return L"\\\\.\\pipe\\skaldrun-dll-search-" + std::to_wstring(GetCurrentProcessId());
  }

  ScratchFolder scratch;
};

// The test itself: a program that has not narrowed its search takes the planted DLL from its
// current folder, so the runs below would see it too.
TEST_F(DllSearchTest, AProgramThatSearchesAsItStartedLoadsThePlantedDll) {
  const std::wstring command = L"cmd.exe /c type " + PipeName();
  EXPECT_TRUE(LoadsPlanted(command, Folder("from"), PipeName()));
}

TEST_F(DllSearchTest, TheEditorLoadsNoDllFromBesideTheCharacterOrItsCurrentFolder) {
  const std::wstring editor = L"\"" + BuildPath(SKALDRUN) + L"\"";
  struct Row {
    const char* how;
    const char* folder;
  };
  // Explorer starts it in the character's folder; a person at cmd starts it wherever they are.
  for (const Row& row : {Row{"started in the character's folder", "saves"}, Row{"started elsewhere", "from"}}) {
    SCOPED_TRACE(row.how);
    EXPECT_FALSE(LoadsPlanted(editor + L" \"" + Folder("saves") + L"\\hero.chr\"", Folder(row.folder)));
  }
}

TEST_F(DllSearchTest, TheCommandLineLoadsNoDllFromItsCurrentFolder) {
  for (const char* folder : {"saves", "from"}) {
    SCOPED_TRACE(folder);
    const std::wstring command = L"\"" + BuildPath(SKALDRUN_CLI) + L"\" apply " + PipeName();
    EXPECT_FALSE(LoadsPlanted(command, Folder(folder), PipeName()));
  }
}

}  // namespace
