// A second process for the Windows file tests. "hold PATH" keeps PATH open for reading and writing
// but without FILE_SHARE_DELETE, as another program might, until its standard input closes.
// "save-loop PATH" replaces PATH again and again, alternating two contents, until it is killed.
// Each says "ready" on its standard output once it has started.
// "die-at STEP N PATH" saves SavedContent(1) over PATH and kills itself, exit code 9, when the
// save reaches STEP (a FileStep) for the N-th time after the first; 0 when the save ends first.
// "die-later-at STEP N PATH" does the same with SavedContent(1) written over PATH as the program's
// own name and flushed later, as the backup a load writes, then flushed.
// "report-names PATH" saves SavedContent(1) over PATH and writes, one a line, every name of the
// program's own files it sees beside PATH at any step of the save.
#include "document/file_access.h"
#include "tests/windows/file_holder.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void SayReady() {
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
}

int Hold(const char* path) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  std::wstring name(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path, -1, name.data(), length);
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  SayReady();
  char ignored[64];
  while (std::fgets(ignored, sizeof ignored, stdin) != nullptr) {}
  CloseHandle(file);
  return 0;
}

int SaveOnce(const char* path) {
  const std::vector<std::uint8_t> content = SavedContent(1);
  return ReplaceFileContents(path, content.data(), static_cast<std::uint32_t>(content.size()), NameOwner::Person) ==
                 ReplaceResult::Replaced
             ? 0
             : 2;
}

FileStep dyingStep;
int stepsBeforeDying = 0;

bool DieAtStep(FileStep step) {
  if (step == dyingStep && stepsBeforeDying-- <= 0) TerminateProcess(GetCurrentProcess(), 9);
  return false;
}

int DieAt(const char* step, const char* after, const char* path) {
  dyingStep = static_cast<FileStep>(std::atoi(step));
  stepsBeforeDying = std::atoi(after);
  SetFileFaultHook(DieAtStep);
  return SaveOnce(path);
}

int DieLaterAt(const char* step, const char* after, const char* path) {
  dyingStep = static_cast<FileStep>(std::atoi(step));
  stepsBeforeDying = std::atoi(after);
  SetFileFaultHook(DieAtStep);
  const std::vector<std::uint8_t> content = SavedContent(1);
  const ReplaceResult written = ReplaceFileContents(path, content.data(), static_cast<std::uint32_t>(content.size()),
                                                    NameOwner::Program, 0666, Durability::Later);
  return written == ReplaceResult::Replaced && FlushLaterReplacement() ? 0 : 2;
}

std::wstring folderPattern;

bool ReportNames(FileStep) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(folderPattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    if (std::wstring(found.cFileName).find(L".skaldrun-") == std::wstring::npos) continue;
    char name[4 * MAX_PATH];
    const int length = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr);
    if (length > 0) std::printf("%s\n", name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return false;
}

int ReportNamesOfSave(const char* path) {
  const std::string folder(path, std::string_view(path).find_last_of("\\/") + 1);
  const int length = MultiByteToWideChar(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0);
  folderPattern.assign(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, folder.c_str(), -1, folderPattern.data(), length);
  folderPattern.resize(folderPattern.size() - 1);
  folderPattern += L"*";
  SetFileFaultHook(ReportNames);
  const int result = SaveOnce(path);
  std::fflush(stdout);
  return result;
}

int SaveLoop(const char* path) {
  const std::vector<std::uint8_t> first = SavedContent(0);
  const std::vector<std::uint8_t> second = SavedContent(1);
  for (unsigned round = 0;; ++round) {
    const std::vector<std::uint8_t>& content = round % 2 == 0 ? first : second;
    if (ReplaceFileContents(path, content.data(), static_cast<std::uint32_t>(content.size()), NameOwner::Person) !=
        ReplaceResult::Replaced)
      return 2;
    if (round == 0) SayReady();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "hold") == 0) return Hold(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "save-loop") == 0) return SaveLoop(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "die-at") == 0) return DieAt(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::strcmp(argv[1], "die-later-at") == 0) return DieLaterAt(argv[2], argv[3], argv[4]);
  if (argc == 3 && std::strcmp(argv[1], "report-names") == 0) return ReportNamesOfSave(argv[2]);
  return 3;
}
