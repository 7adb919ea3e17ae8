// Writing the image back: the write-time adjustments and every write, the backup included.
#pragma once

#include "document/file_access.h"
#include "document/messages.h"
#include "platform/win_types.h"

#include <optional>
#include <string_view>

// Applies the write-time adjustments to the image, makes a backup written Later durable, then
// replaces the file at path with the whole image. Result 0 only when no path is given (and then
// does nothing at all); otherwise 1, with the write's message when it failed (a backup that cannot
// be flushed included, and then nothing is written). The file on disk is either the old content
// or the new one, whole, whatever fails. A file made new at path gets CopyPermissions of the file
// the image was read from: a private character stays private under any name it is saved as.
Outcome WriteCharacterFile(std::optional<std::string_view> path);

// Writes the backup every load makes: the same adjustments, messages and result as
// WriteCharacterFile with skaldrun.bak, as the step Backup, through the backup writer, so a link planted at that name is
// replaced, never written through. sourcePermissions are the mode bits of the file loaded: the
// backup gets no more than those. Written Later, the default writer leaves its flush to the next
// WriteCharacterFile, which flushes it before it replaces anything: while the loaded file is as
// loaded, it is itself the copy.
Outcome WriteBackupFile(std::uint32_t sourcePermissions = 0666, Durability durability = Durability::Now);

// The permissions a new file made from a character gets (before the umask): the character's
// permission bits, never set-id, and always writable by its owner, or the next save to it (or the
// next load's backup) could not be written.
std::uint32_t CopyPermissions(std::uint32_t sourcePermissions);

// The permissions the backup being written gets: CopyPermissions of the loaded file. A backup
// writer that puts the bytes down later gives them these.
std::uint32_t BackupFilePermissions();

// Where the backup goes. The default replaces skaldrun.bak in the current folder; a tool that must
// leave nothing behind puts a writer of its own here, and nullptr puts the default back.
using BackupWriter = ReplaceResult (*)(const std::uint8_t* data, std::uint32_t size);
void SetBackupWriter(BackupWriter writer);

// Max quantities when maxQuantitiesFlag is set, then the ranger's default racial enemy.
void ApplyWriteAdjustments();

// Raises the quantity of every item record that a slot names to the largest value of its
// present width and marks it; slots and records that do not lie inside the image are skipped.
void MaximizeItemQuantities();

// The document side of Save, after the page has committed: refuses without a real target, asks
// (in a box owned by owner) before overwriting, and writes to fullPath on Yes. Returns the
// refusal or the write's outcome; result 1.
Outcome SaveCurrentFile(HWND owner);
