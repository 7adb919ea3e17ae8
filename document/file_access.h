// The document's one seam onto the operating system's files: reading a character, replacing a
// file's whole content, and the faults tests inject. One implementation per system, on its own
// calls (file_access_posix.cpp, file_access_win32.cpp); file names are passed to the system as the
// bytes given (UTF-8 on Windows, turned into wide names at the edge).
//
// A replacement never rewrites the old content in place before the new one is whole on disk: the
// new content goes to a temporary file beside the target, is flushed, and takes the target's
// place in one rename, after which the folder is flushed too. A failure at any step leaves the
// target exactly as it was and no temporary file.
#pragma once

#include <cstdint>
#include <string_view>

// The largest file taken as a character. A real one is a few KiB; anything past this is refused
// as the load refuses a file it has no memory for, before a byte of it is allocated or read.
inline constexpr std::uint64_t MaxCharacterFileSize = 4u * 1024 * 1024;

// Whose name a path is: that decides what a symbolic link found at it means.
enum class NameOwner {
  Person,   // chosen by the person: a link is followed, unless it lies in a sticky, world-writable
            // folder and belongs to neither the user nor the folder's owner (the kernel's own rule)
  Program,  // the program's own name (skaldrun.bak): a link there is never followed; a write
            // replaces the link itself and a read refuses it
};

// A file open for reading, closed when the record goes.
class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  std::intptr_t handle = -1;  // a descriptor, or a HANDLE on Windows; -1 while nothing is open
  std::uint64_t length = 0;   // taken from the open file itself, never from its name
};

// Opens path once for reading, never blocking on it and never taking it as a terminal, and takes
// its length from what was opened. Returns false, with nothing open, when it cannot be opened or
// is not a regular file.
bool OpenFileForReading(std::string_view path, NameOwner owner, ReadableFile& file);

// Reads up to size bytes from the file's current position into into; returns how many arrived
// before the end of the file or an error.
std::int64_t ReadFromFile(ReadableFile& file, std::uint8_t* into, std::int64_t size);

enum class ReplaceResult {
  Replaced,
  OpenFailed,   // the target is read-only, not a regular file, a link that is not followed, or no
                // file can be made beside it
  WriteFailed,  // writing, flushing or the final rename failed
};

// Writes size bytes from data as the whole new content of path. An existing file keeps its
// permissions, and where the process may set them its owner, group and extended attributes; a new
// file gets the default permissions.
ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size,
                                  NameOwner owner);

// The steps at which reading or writing a file can fail.
enum class FileStep { Open, Read, CreateTemporary, Write, Flush, Commit };

// A seam for tests: when set, the hook is asked before each step and a true answer makes that step
// fail as the disk would (the file to load cannot be opened, a read or write delivers nothing
// more, the temporary cannot be made, the flush or the final rename fails). The hook may also act
// on the file itself (remove it, cut it short) and answer false. nullptr, the default, lets
// everything run.
using FileFaultHook = bool (*)(FileStep step);
void SetFileFaultHook(FileFaultHook hook);

// Asks the hook about a step.
bool FileStepFails(FileStep step);
