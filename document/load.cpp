// Loading a character, Restore, and the Open and Save As file dialog.
#include "document/load.h"

#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/message_text.h"
#include "document/save.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

int Fail(HWND owner, std::string_view text, const char* caption) {
  MessageBoxA(owner, text, caption, MB_OK);
  return 0;
}

constexpr const char* Filter =
    "Character v1.0 Files (*.chr)\0*.chr\0All Files (*.*)\0*.*\0";

constexpr DWORD OpenFlags = OFN_EXPLORER | OFN_NOREADONLYRETURN | OFN_FILEMUSTEXIST |
                            OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
constexpr DWORD SaveAsFlags = OpenFlags & ~OFN_FILEMUSTEXIST;
static_assert(OpenFlags == 0x8980A && SaveAsFlags == 0x8880A);

}  // namespace

int ReadCharacterFile(HWND owner, std::string_view path, NameOwner whose, CharacterImage& image,
                      std::uint32_t* permissions) {
  ReadableFile file;
  if (!OpenFileForReading(path, whose, file))
    return Fail(owner, FormatMessageText("Error opening file %s!", path), "File Error");

  // An empty file is refused as a short one is, so a double-clicked empty character says why.
  const std::uint64_t size = file.length;
  if (size == 0) return Fail(owner, FormatMessageText("Error reading file %s!", path), "Read Error");
  if (size > MaxCharacterFileSize) return Fail(owner, "Not enough memory!", "Allocation Error");
  CharacterImage read;
  try {
    read.bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return Fail(owner, "Not enough memory!", "Allocation Error");
  }

  const auto length = static_cast<std::int64_t>(size);
  const std::int64_t head = std::min<std::int64_t>(length, SignatureLength);
  if (ReadFromFile(file, read.bytes.data(), head) < SignatureLength)
    return Fail(owner, FormatMessageText("Error reading file %s!", path), "Read Error");
  if (std::memcmp(read.bytes.data(), CharacterSignature, SignatureLength) != 0)
    return Fail(owner, "Skaldrun requires character v1.0 files.", "Wrong File");
  if (ReadFromFile(file, read.bytes.data() + SignatureLength, length - SignatureLength) < length - SignatureLength)
    return Fail(owner, FormatMessageText("Error reading file %s!", path), "Read Error");
  image = std::move(read);
  if (permissions != nullptr) *permissions = file.permissions;
  return 1;
}

namespace {

int LoadCharacterFrom(HWND owner, std::string_view path, NameOwner whose) {
  EditorState& doc = Editor();
  doc.maxQuantitiesFlag = false;
  doc.image.reset();
  CharacterImage image;
  std::uint32_t permissions = 0;
  if (ReadCharacterFile(owner, path, whose, image, &permissions) == 0) return 0;
  doc.image = std::move(image);
  WriteBackupFile(owner, permissions);
  return 1;
}

}  // namespace

int LoadCharacter(HWND owner, std::string_view path) { return LoadCharacterFrom(owner, path, NameOwner::Person); }

int OpenCharacterFile(HWND owner, std::string_view path, std::size_t nameOffset) {
  CharacterImage image;
  std::uint32_t permissions = 0;
  if (ReadCharacterFile(owner, path, NameOwner::Person, image, &permissions) == 0) return 0;

  EditorState& doc = Editor();
  doc.maxQuantitiesFlag = false;
  doc.image = std::move(image);
  const std::size_t nameAt = std::min(nameOffset, path.size());
  doc.fullPath = std::string(path);
  doc.fileName = std::string(path.substr(nameAt));
  doc.directory = std::string(path.substr(0, nameAt));
  WriteBackupFile(owner, permissions);
  return 1;
}

int RunFileDialog(HWND owner, const char* title, int mode) {
  EditorState& doc = Editor();

  OPENFILENAMEA settings;
  settings.lStructSize = 76;
  settings.hwndOwner = owner;
  settings.lpstrFilter = Filter;
  settings.nMaxFile = 255;
  settings.lpstrInitialDir = doc.directory ? doc.directory->c_str() : nullptr;
  settings.lpstrTitle = title;
  settings.Flags = mode == 0 ? OpenFlags : SaveAsFlags;
  settings.lpstrDefExt = "chr";
  if (mode == 1)
    GetSaveFileNameA(&settings);
  else
    GetOpenFileNameA(&settings);

  if (settings.lpstrFile.empty()) return 1;

  const std::string& chosen = settings.lpstrFile;
  // A file that fails to load leaves the character being edited as it was, as a cancel does.
  if (mode == 0) {
    OpenCharacterFile(owner, chosen, settings.nFileOffset);
    return 1;
  }
  const std::size_t nameAt = std::min(settings.nFileOffset, chosen.size());
  doc.fullPath = chosen;
  doc.fileName = chosen.substr(nameAt);
  doc.directory = chosen.substr(0, nameAt);
  if (!doc.image) return 1;
  return WriteCharacterFile(owner, *doc.fullPath);
}

int RestoreBackup(HWND owner) {
  EditorState& doc = Editor();
  doc.image.reset();
  if (LoadCharacterFrom(owner, BackupFileName, NameOwner::Program) == 0) return 0;
  doc.fileName = BackupMarker{};
  return 1;
}
