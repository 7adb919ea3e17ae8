// The one process-wide record of what is being edited: the image, its paths and the
// max-quantities flag. Replacing a member releases its previous value; ReleaseEditorState gives
// back whatever is left at exit.
#pragma once

#include "document/character_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The value of fileName that stands for skaldrun.bak after a Restore. It shows as the backup's
// name, but Save refuses to write while fileName holds it.
struct BackupMarker {};

using FileNameValue = std::variant<std::monostate, std::string, BackupMarker>;

struct EditorState {
  std::optional<CharacterImage> image;     // none at start and after a failed load
  std::optional<std::string> fullPath;     // target of Save
  FileNameValue fileName;                  // name and extension, as the caption shows it
  std::optional<std::string> directory;    // drive and folder with trailing separator; may be empty
  bool maxQuantitiesFlag = false;          // run the max-quantities step on every write
  std::uint32_t sourcePermissions = 0666;  // mode bits of the file the image was read from
};

// The backup's name: a path relative to the process's current folder.
inline constexpr const char* BackupFileName = "skaldrun.bak";

EditorState& Editor();

// True when fileName is set: an owned name or the backup marker.
bool IsFileOpen();
bool HoldsBackupMarker();

// The name that fileName shows: the owned name, "skaldrun.bak" for the marker, empty for none.
std::string ShownFileName();

// Empties the whole record, as at start.
void ReleaseEditorState();

// Takes the text behind the program's name on the command line, unchanged, as the path of the
// file to open and splits it as _splitpath does: drive (two characters ending in a colon),
// folder (through the last '\' or '/'), name, extension (from the last '.' behind the folder).
void SplitStartupPath(std::string_view commandLine);
