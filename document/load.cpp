// Loading a character, Restore, and the Open and Save As file dialog.
#include "document/load.h"

#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/save.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr const char* Filter = "Character v1.0 Files (*.chr)\0*.chr\0All Files (*.*)\0*.*\0";

constexpr DWORD OpenFlags =
    OFN_EXPLORER | OFN_NOREADONLYRETURN | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
constexpr DWORD SaveAsFlags = OpenFlags & ~OFN_FILEMUSTEXIST;
static_assert(OpenFlags == 0x8980A && SaveAsFlags == 0x8880A);

// How the load of path failed, as step.
Outcome LoadFailure(Step step, Message message, std::string_view path, bool systemError = false) {
  return Failure(0, step, message, path, systemError);
}

// The load refused path by a check of its own.
Outcome LoadFailure(Step step, Message message, std::string_view path, Refusal refusal) {
  Outcome refused = Failure(0, step, message, path, false);
  refused.refusal = refusal;
  return refused;
}

Outcome ReadCharacterFileAs(Step step, std::string_view path, NameOwner whose, CharacterImage& image,
                            std::uint32_t* permissions) {
  ReadableFile file;
  ClearSystemError();
  if (!OpenFileForReading(path, whose, file)) return LoadFailure(step, Message::CannotOpen, path, true);

  // An empty file is refused as a short one is, so a double-clicked empty character says why.
  const std::uint64_t size = file.length;
  if (size == 0) return LoadFailure(step, Message::CannotRead, path, Refusal::Empty);
  if (size > MaxCharacterFileSize) return LoadFailure(step, Message::NoMemory, path, Refusal::TooLarge);
  CharacterImage read;
  try {
    read.bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return LoadFailure(step, Message::NoMemory, path);
  }

  const auto length = static_cast<std::int64_t>(size);
  const std::int64_t head = std::min<std::int64_t>(length, SignatureLength);
  // A read that ends early has met the end of the file; the seam tells no error number for it.
  if (ReadFromFile(file, read.bytes.data(), head) < SignatureLength)
    return LoadFailure(step, Message::CannotRead, path, Refusal::TooShort);
  if (std::memcmp(read.bytes.data(), CharacterSignature, SignatureLength) != 0)
    return LoadFailure(step, Message::WrongFile, path, Refusal::NoSignature);
  if (ReadFromFile(file, read.bytes.data() + SignatureLength, length - SignatureLength) < length - SignatureLength)
    return LoadFailure(step, Message::CannotRead, path);
  image = std::move(read);
  if (permissions != nullptr) *permissions = file.permissions;
  return {};
}

Outcome LoadCharacterFrom(Step step, std::string_view path, NameOwner whose) {
  EditorState& doc = Editor();
  doc.maxQuantitiesFlag = false;
  doc.image.reset();
  CharacterImage image;
  std::uint32_t permissions = 0;
  Outcome read = ReadCharacterFileAs(step, path, whose, image, &permissions);
  if (read.result == 0) return read;
  doc.image = std::move(image);
  doc.sourcePermissions = permissions;
  // Restore rewrites the backup it read, then the only copy of what it holds on disk: at once.
  return WriteBackupFile(permissions, step == Step::Restore ? Durability::Now : Durability::Later);
}

}  // namespace

Outcome ReadCharacterFile(std::string_view path, NameOwner whose, CharacterImage& image, std::uint32_t* permissions) {
  return ReadCharacterFileAs(Step::Load, path, whose, image, permissions);
}

Outcome LoadCharacter(std::string_view path) { return LoadCharacterFrom(Step::Load, path, NameOwner::Person); }

Outcome OpenCharacterFile(std::string_view path, std::size_t nameOffset) {
  CharacterImage image;
  std::uint32_t permissions = 0;
  Outcome read = ReadCharacterFile(path, NameOwner::Person, image, &permissions);
  if (read.result == 0) return read;

  EditorState& doc = Editor();
  doc.maxQuantitiesFlag = false;
  doc.image = std::move(image);
  doc.sourcePermissions = permissions;
  const std::size_t nameAt = std::min(nameOffset, path.size());
  doc.fullPath = std::string(path);
  doc.fileName = std::string(path.substr(nameAt));
  doc.directory = std::string(path.substr(0, nameAt));
  return WriteBackupFile(permissions, Durability::Later);
}

Outcome RunFileDialog(HWND owner, const char* title, FileDialogMode mode) {
  EditorState& doc = Editor();

  OPENFILENAMEA settings;
  settings.lStructSize = 76;
  settings.hwndOwner = owner;
  settings.lpstrFilter = Filter;
  settings.nMaxFile = 255;
  settings.lpstrInitialDir = doc.directory ? doc.directory->c_str() : nullptr;
  settings.lpstrTitle = title;
  settings.Flags = mode == FileDialogMode::Open ? OpenFlags : SaveAsFlags;
  settings.lpstrDefExt = "chr";
  if (mode == FileDialogMode::SaveAs)
    GetSaveFileNameA(&settings);
  else
    GetOpenFileNameA(&settings);

  // The dialog's return value is not looked at: an empty name is what tells a cancel, and a
  // default Outcome has result 1 and no message.
  if (settings.lpstrFile.empty()) return {};

  const std::string& chosen = settings.lpstrFile;
  // A name that stands for no one file on disk is neither read nor written nor taken as the target.
  if (settings.nameNotExact) {
    if (mode == FileDialogMode::Open) return Failure(1, Step::Load, Message::CannotOpen, chosen, false);
    return Failure(1, Step::Save, Message::CannotOpenForWrite, chosen, false);
  }
  // A file that fails to load leaves the character being edited as it was, as a cancel does.
  if (mode == FileDialogMode::Open) {
    Outcome opened = OpenCharacterFile(chosen, settings.nFileOffset);
    // A failed open has result 0; here it gets the result of a cancel, while step and message
    // still tell what went wrong.
    opened.result = 1;
    return opened;
  }
  const std::size_t nameAt = std::min(settings.nFileOffset, chosen.size());
  doc.fullPath = chosen;
  doc.fileName = chosen.substr(nameAt);
  doc.directory = chosen.substr(0, nameAt);
  // With no character held, the chosen path is still kept as the target, but nothing is written.
  if (!doc.image) return {};
  return WriteCharacterFile(*doc.fullPath);
}

Outcome RestoreBackup() {
  EditorState& doc = Editor();
  doc.image.reset();
  Outcome loaded = LoadCharacterFrom(Step::Restore, BackupFileName, NameOwner::Program);
  if (loaded.result == 0) return loaded;
  // Set only after a good load, and over fileName alone: fullPath and directory are not touched
  // here.
  doc.fileName = BackupMarker{};
  return loaded;
}
