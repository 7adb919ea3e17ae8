// Loading a character, Restore, and the Open and Save As file dialog.
#include "document/load.h"

#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/message_text.h"
#include "document/save.h"
#include "platform/dialogs.h"

#include <QFile>
#include <QFileInfo>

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

int LoadCharacter(HWND owner, std::string_view path) {
  EditorState& doc = Editor();
  doc.maxQuantitiesFlag = false;
  doc.image.reset();

  const QString name = QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  // Only regular files: a folder cannot be read, and a pipe or device could block forever.
  QFile file(name);
  if (FileStepFails(FileStep::Open) || !QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
    return Fail(owner, FormatMessageText("Error opening file %s!", path), "File Error");

  const qint64 size = file.size();
  if (size == 0) return 0;

  CharacterImage image;
  if (size > qint64{std::numeric_limits<std::uint32_t>::max()})
    return Fail(owner, "Not enough memory!", "Allocation Error");
  try {
    image.bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return Fail(owner, "Not enough memory!", "Allocation Error");
  }

  const qint64 head = std::min<qint64>(size, SignatureLength);
  if (ReadFromFile(file, image.bytes.data(), head) < SignatureLength)
    return Fail(owner, FormatMessageText("Error reading file %s!", path), "Read Error");
  if (std::memcmp(image.bytes.data(), CharacterSignature, SignatureLength) != 0)
    return Fail(owner, "Skaldrun requires character v1.0 files.", "Wrong File");
  if (ReadFromFile(file, image.bytes.data() + SignatureLength, size - SignatureLength) < size - SignatureLength)
    return Fail(owner, FormatMessageText("Error reading file %s!", path), "Read Error");

  doc.image = std::move(image);
  WriteCharacterFile(owner, BackupFileName);
  file.close();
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
  const std::size_t nameAt = std::min(settings.nFileOffset, chosen.size());
  doc.fullPath = chosen;
  doc.fileName = chosen.substr(nameAt);
  doc.directory = chosen.substr(0, nameAt);

  if (mode == 0) {
    doc.image.reset();
    return LoadCharacter(owner, *doc.fullPath);
  }
  if (!doc.image) return 1;
  return WriteCharacterFile(owner, *doc.fullPath);
}

int RestoreBackup(HWND owner) {
  EditorState& doc = Editor();
  doc.image.reset();
  if (LoadCharacter(owner, BackupFileName) == 0) return 0;
  doc.fileName = BackupMarker{};
  return 1;
}
