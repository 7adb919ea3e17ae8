// The write-time adjustments, every write of the image, and the document side of Save.
#include "document/save.h"

#include "document/code_tables.h"
#include "document/editor_state.h"
#include "document/file_access.h"
#include "platform/dialogs.h"

namespace {

// The permission bits of the file the backup copies, and when it must be on disk, set by each
// WriteBackupFile.
std::uint32_t backupSourcePermissions = 0666;
Durability backupDurability = Durability::Now;

// The backup may be read by no one who may not read the file it copies.
ReplaceResult WriteBackupInCurrentFolder(const std::uint8_t* data, std::uint32_t size) {
  return ReplaceFileContents(BackupFileName, data, size, NameOwner::Program, BackupFilePermissions(), backupDurability);
}

// Never null, since SetBackupWriter turns nullptr into the default, so WriteBackupFile calls it
// without a check.
BackupWriter backupWriter = WriteBackupInCurrentFolder;

Outcome WriteOutcome(ReplaceResult result, Step step, std::string_view path) {
  if (result == ReplaceResult::Replaced) return {};
  return Failure(1, step, MessageFor(result), path, true);
}

}  // namespace

Outcome WriteCharacterFile(std::optional<std::string_view> path) {
  if (!path) {
    Outcome nothing;
    nothing.result = 0;
    return nothing;
  }
  ApplyWriteAdjustments();

  const std::optional<CharacterImage>& image = Editor().image;
  if (!image) return {};
  ClearSystemError();
  // Until now the file being replaced was itself the copy the backup holds; from here on the
  // backup is the only one, so it goes to the disk first.
  if (!FlushLaterReplacement()) return WriteOutcome(ReplaceResult::WriteFailed, Step::Save, *path);
  return WriteOutcome(ReplaceFileContents(*path, image->bytes.data(), ImageLength(*image), NameOwner::Person,
                                          CopyPermissions(Editor().sourcePermissions)),
                      Step::Save, *path);
}

Outcome WriteBackupFile(std::uint32_t sourcePermissions, Durability durability) {
  backupSourcePermissions = sourcePermissions;
  backupDurability = durability;
  ApplyWriteAdjustments();
  const std::optional<CharacterImage>& image = Editor().image;
  if (!image) return {};
  ClearSystemError();
  return WriteOutcome(backupWriter(image->bytes.data(), ImageLength(*image)), Step::Backup, BackupFileName);
}

std::uint32_t CopyPermissions(std::uint32_t sourcePermissions) { return (sourcePermissions & 0777) | 0200; }

std::uint32_t BackupFilePermissions() { return CopyPermissions(backupSourcePermissions); }

void SetBackupWriter(BackupWriter writer) { backupWriter = writer != nullptr ? writer : WriteBackupInCurrentFolder; }

void ApplyWriteAdjustments() {
  EditorState& doc = Editor();
  if (doc.maxQuantitiesFlag) MaximizeItemQuantities();
  if (!doc.image) return;
  CharacterImage& image = *doc.image;
  if (IsRangerClass(static_cast<std::int32_t>(FieldValue(image, fields::charClass))) &&
      FieldValue(image, fields::racialEnemy) == 0)
    StoreField(image, fields::racialEnemy, DefaultRangerEnemy);
}

void MaximizeItemQuantities() {
  EditorState& doc = Editor();
  if (!doc.image) return;
  CharacterImage& image = *doc.image;

  const ItemTableGeometry table = ItemTable(image);
  for (std::uint32_t slot = 0; slot < ItemSlotCount; ++slot) {
    const std::uint32_t slotAt = ItemSlotOffset(table, slot);
    if (!InImage(image, slotAt, ItemSlotSize)) continue;
    const std::uint16_t record = ReadU16(image, slotAt);
    // With an itemCount of 3, only records 0 to 2 pass; a slot holding 3 or more is skipped.
    if (record >= table.itemCount) continue;
    const std::uint32_t at = ItemRecordOffset(table, record);
    // A count larger than the image has room for passes the check above, and without this one the
    // writes below could land outside the bytes.
    if (!InImage(image, at, ItemRecordSize)) continue;

    // The two quantity bytes read as one quantity, raised to the largest value of its present width.
    if (image.bytes[at + ItemQuantityHigh] != 0) {
      // A high byte of 1 with a low byte of 44, which is 300, becomes 65535; a low byte of 5 alone
      // becomes 255, and a quantity of 0 stays 0.
      image.bytes[at + ItemQuantityHigh] = 255;
      image.bytes[at + ItemQuantityLow] = 255;
    } else if (image.bytes[at + ItemQuantityLow] != 0) {
      image.bytes[at + ItemQuantityLow] = 255;
    }
    // Set even when the quantity is 0. When two slots name one record, the second pass stores the
    // same values again.
    image.bytes[at + ItemMark] = 1;
  }
}

Outcome SaveCurrentFile(HWND owner) {
  EditorState& doc = Editor();
  if (!IsFileOpen() || HoldsBackupMarker()) return Failure(1, Step::Save, Message::NoSaveTarget, "", false);
  // Any answer but Yes returns the same default outcome as a successful write, so the caller sees
  // no failure.
  if (AskQuestion(owner, Message::ConfirmOverwrite, ShownFileName()) != IDYES) return {};
  if (doc.image && doc.fullPath) return WriteCharacterFile(*doc.fullPath);
  return {};
}
