// Every way a character comes into the editor: the load with its signature check and backup, the
// file dialog with its Open and Save As sides, and Restore from the backup. Each returns what it
// did as an outcome (messages.h) and shows nothing; the caller shows it with ShowOutcome.
#pragma once

#include "document/character_image.h"
#include "document/file_access.h"
#include "document/messages.h"
#include "platform/win_types.h"

#include <cstddef>
#include <string_view>

// Reads the file at path whole, checks its signature, adopts it as the image and writes the
// backup. Result 1 on success, with the backup's outcome; 0 on failure, with the load's message
// and no image held. Clears maxQuantitiesFlag first, whatever follows.
Outcome LoadCharacter(std::string_view path);

// Reads the file at path whole into image and checks its signature; whose says whether a link at
// path is followed. Result 1, or 0 with the load's message and image untouched. Changes nothing
// in EditorState, so a caller can keep what it holds until the new file is known good. With
// permissions given, it receives the file's mode bits on success.
Outcome ReadCharacterFile(std::string_view path, NameOwner whose, CharacterImage& image,
                          std::uint32_t* permissions = nullptr);

// Opens path as File > Open does once its dialog has returned it: the file is read and checked
// first, and only then replaces the image, the paths (the name from nameOffset on) and the flag,
// and writes the backup. Result 1 with the backup's outcome, or 0 with the load's message and
// everything as it was.
Outcome OpenCharacterFile(std::string_view path, std::size_t nameOffset);

enum class FileDialogMode { Open, SaveAs };

// Runs the open or save dialog, owned by owner. Result 1 when cancelled, with nothing changed.
// Open then opens the chosen file with OpenCharacterFile and returns its outcome with result 1: a
// file that fails to load leaves everything as a cancel does. Save As takes the chosen path as
// fullPath, fileName and directory and returns the write's outcome. A name the host could not
// carry exactly is refused with the mode's message for a file that cannot be opened, naming it as
// the host showed it, and changes nothing.
Outcome RunFileDialog(HWND owner, const char* title, FileDialogMode mode);

// Loads skaldrun.bak again; on success fileName becomes the backup marker. Result 1 or 0; on 0
// the paths are as they were and no image is held.
Outcome RestoreBackup();
