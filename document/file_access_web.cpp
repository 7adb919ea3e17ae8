// Files in a web browser. The page puts every file a person opens into the program's own memory
// file system (emscripten's) under a name of its own, and the program reads it there with the
// ordinary POSIX calls. A replacement writes the new content whole beside the copy in memory, then
// hands it to the page, which writes it where the browser lets it (the person's file, a download,
// the origin's private storage for the program's own name); only once the page has it does it take
// the copy's place, so a failed write leaves both as they were. The rules of file_access.h that hold here: 3, 5 and 6 inside the
// memory file system (a whole new file beside the target, renamed over it once the page has the
// bytes) and 8; the page's own writes are whole or nothing, as the browser's writable file streams
// are (written beside the file and moved into place on close), and a file the page may not write
// is refused as rule 2 refuses one.
#include "document/file_access.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// What the page answers a write with; anything else is a write that failed.
constexpr int PageWrote = 0;
constexpr int PageMayNotWrite = 1;

// The page writes the bytes for path (program: the program's own name) and answers when it is done.
// A page without the files part (a test of the seam alone) keeps the bytes in memory only.
// clang-format off
EM_ASYNC_JS(int, PageWritesFile, (const char* path, const std::uint8_t* data, std::uint32_t size, int program), {
  const files = Module["skaldrunFiles"];
  if (!files) return 0;
  const bytes = HEAPU8.slice(data, data + size);
  try {
    return await files.write(UTF8ToString(path), bytes, program !== 0);
  } catch (e) {
    return 2;
  }
});
// clang-format on

bool UsableName(std::string_view path) { return !path.empty() && path.find('\0') == std::string_view::npos; }

bool WriteAll(int fd, const std::uint8_t* data, std::uint32_t size) {
  std::uint32_t written = 0;
  while (written < size && !FileStepFails(FileStep::Write)) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::uint32_t>(n);
  }
  return written == size;
}

// The new content whole beside the target, in the memory file system: a write there that fails
// (the program's memory full) fails before the page is given anything.
ReplaceResult WritePartial(const std::string& partial, const std::uint8_t* data, std::uint32_t size) {
  if (FileStepFails(FileStep::CreateTemporary)) return ReplaceResult::OpenFailed;
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ReplaceResult::OpenFailed;  // no file can be made beside it
  const bool whole = WriteAll(fd, data, size) && !FileStepFails(FileStep::Flush);
  ::close(fd);
  return whole ? ReplaceResult::Replaced : ReplaceResult::WriteFailed;
}

}  // namespace

ReadableFile::~ReadableFile() {
  if (handle >= 0) ::close(static_cast<int>(handle));
}

bool OpenFileForReading(std::string_view path, NameOwner owner, ReadableFile& file) {
  if (FileStepFails(FileStep::Open) || !UsableName(path)) return false;
  const int flags = O_RDONLY | O_CLOEXEC | (owner == NameOwner::Program ? O_NOFOLLOW : 0);
  const int opened = ::open(std::string(path).c_str(), flags);
  if (opened < 0) return false;
  struct stat st {};
  if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(opened);
    return false;
  }
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = opened;
  file.length = static_cast<std::uint64_t>(st.st_size);
  file.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  return true;
}

std::int64_t ReadFromFile(ReadableFile& file, std::uint8_t* into, std::int64_t size) {
  std::int64_t done = 0;
  while (done < size && !FileStepFails(FileStep::Read)) {
    const ssize_t n = ::read(static_cast<int>(file.handle), into + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// The page's own storage decides when its bytes are kept, so a replacement done Later waits for
// nothing here: FlushLaterReplacement has nothing to flush.
ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size, NameOwner owner,
                                  std::uint32_t, Durability) {
  if (!UsableName(path)) return ReplaceResult::OpenFailed;
  const std::string name(path);
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return ReplaceResult::OpenFailed;
  const std::string partial = name + ".skaldrun-partial";
  ReplaceResult written = WritePartial(partial, data, size);
  // The page's write gives the file its new content: the last step that may still fail whole.
  if (written == ReplaceResult::Replaced && FileStepFails(FileStep::Commit)) written = ReplaceResult::WriteFailed;
  if (written != ReplaceResult::Replaced) {
    ::unlink(partial.c_str());
    return written;
  }
  const int answer = PageWritesFile(name.c_str(), data, size, owner == NameOwner::Program ? 1 : 0);
  if (answer != PageWrote) {
    ::unlink(partial.c_str());
    errno = answer == PageMayNotWrite ? EACCES : EIO;
    return answer == PageMayNotWrite ? ReplaceResult::OpenFailed : ReplaceResult::WriteFailed;
  }
  ::rename(partial.c_str(), name.c_str());
  return ReplaceResult::Replaced;
}

bool FlushLaterReplacement() { return true; }

int LastSystemError() { return errno; }
void ClearSystemError() {
  errno = 0;
  NoteRefusal(Refusal::None);
}
