// EditorState and the split of the start-up path.
#include "document/editor_state.h"

// Keeps the record in a function-local static, built on the first call, so the functions here all
// work on one object. A reference to it stays good across ReleaseEditorState, which assigns a
// fresh value; pointers into its members may not.
EditorState& Editor() {
  static EditorState state;
  return state;
}

bool IsFileOpen() { return !std::holds_alternative<std::monostate>(Editor().fileName); }

bool HoldsBackupMarker() { return std::holds_alternative<BackupMarker>(Editor().fileName); }

std::string ShownFileName() {
  const FileNameValue& name = Editor().fileName;
  if (const auto* owned = std::get_if<std::string>(&name)) return *owned;
  if (std::holds_alternative<BackupMarker>(name)) return BackupFileName;
  return {};
}

void ReleaseEditorState() { Editor() = EditorState{}; }

void SplitStartupPath(std::string_view commandLine) {
  EditorState& doc = Editor();
  doc.fullPath = std::string(commandLine);

  const std::size_t driveEnd = commandLine.size() >= 2 && commandLine[1] == ':' ? 2 : 0;
  const std::size_t lastSeparator = commandLine.find_last_of("\\/");
  // "C:\x\a.txt" gives 5, so the directory is "C:\x\"; "C:a.txt" has no separator and gives 2,
  // leaving "C:".
  const std::size_t folderEnd =
      lastSeparator == std::string_view::npos || lastSeparator < driveEnd ? driveEnd : lastSeparator + 1;

  // Name and extension together; the extension needs no separate part here.
  const std::string_view nameAndExtension = commandLine.substr(folderEnd);
  // An empty string would still count as open in IsFileOpen, so a path ending in a separator
  // stores monostate.
  if (nameAndExtension.empty())
    doc.fileName = std::monostate{};
  else
    doc.fileName = std::string(nameAndExtension);
  doc.directory = std::string(commandLine.substr(0, folderEnd));
}
