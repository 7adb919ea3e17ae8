// Replacing a file's contents safely. The new contents go to a temporary file beside the target,
// are flushed to disk, and then take the target's place in one rename, after which the folder is
// flushed too. A failure at any step leaves the target exactly as it was and no temporary file.
#pragma once

#include <cstdint>
#include <string_view>

class QFile;

enum class ReplaceResult {
  Replaced,
  OpenFailed,   // the target is read-only or not a regular file, or no file can be made beside it
  WriteFailed,  // writing, flushing or the final rename failed
};

// Writes size bytes from data as the whole new content of path. A path that is a symbolic link is
// written through to the file it points at; an existing file keeps its permissions.
ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size);

// Reads up to size bytes from an open file into into; returns how many arrived before the end of
// the file or an error.
std::int64_t ReadFromFile(QFile& file, std::uint8_t* into, std::int64_t size);

// The steps at which reading or writing a file can fail.
enum class FileStep { Open, Read, CreateTemporary, Write, Flush, Commit };

// A seam for tests: when set, the hook is asked before each step and a true answer makes that step
// fail as the disk would (the file to load cannot be opened, a read or write delivers nothing
// more, the temporary cannot be made, the flush or the final rename fails). The hook may also act
// on the file itself (remove it, cut it short) and answer false. nullptr, the default, lets
// everything run.
using FileFaultHook = bool (*)(FileStep step);
void SetFileFaultHook(FileFaultHook hook);

// Asks the hook about a step taken outside this file (the load's open).
bool FileStepFails(FileStep step);
