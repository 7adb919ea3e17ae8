// A second process for the Windows file tests. "hold PATH" keeps PATH open for reading and writing
// but without FILE_SHARE_DELETE, as another program might, until its standard input closes.
// "save-loop PATH" replaces PATH again and again, alternating two contents, until it is killed.
// Each says "ready" on its standard output once it has started.
#include "document/file_access.h"
#include "tests/windows/file_holder.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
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
  while (std::fgets(ignored, sizeof ignored, stdin) != nullptr) {
  }
  CloseHandle(file);
  return 0;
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
  return 3;
}
