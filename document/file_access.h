// Replacing a file's contents safely. The new contents go to a temporary file beside the target,
// are flushed to disk, and then take the target's place in one rename, after which the folder is
// flushed too. A failure at any step leaves the target exactly as it was and no temporary file.
#pragma once

#include <cstdint>
#include <string_view>

enum class ReplaceResult {
  Replaced,
  OpenFailed,   // the target is read-only or not a regular file, or no file can be made beside it
  WriteFailed,  // writing, flushing or the final rename failed
};

// Writes size bytes from data as the whole new content of path. A path that is a symbolic link is
// written through to the file it points at; an existing file keeps its permissions.
ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size);
