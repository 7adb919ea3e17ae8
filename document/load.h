// Every way a character comes into the editor: the load with its signature check and backup, the
// file dialog with its Open and Save As sides, and Restore from the backup.
#pragma once

#include "document/character_image.h"
#include "document/file_access.h"
#include "platform/win_types.h"

#include <cstddef>
#include <string_view>

// Reads the file at path whole, checks its signature, adopts it as the image and writes the
// backup. Returns 1 on success; 0 on failure, with the message already shown (none for an empty
// file) and no image held. Clears maxQuantitiesFlag first, whatever follows.
int LoadCharacter(HWND owner, std::string_view path);

// Reads the file at path whole into image and checks its signature; whose says whether a link at
// path is followed. Returns 1, or 0 with the load's message shown and image untouched. Changes
// nothing in EditorState, so a caller can keep what it holds until the new file is known good.
// With permissions given, it receives the file's mode bits on success.
int ReadCharacterFile(HWND owner, std::string_view path, NameOwner whose, CharacterImage& image,
                      std::uint32_t* permissions = nullptr);

// Opens path as File > Open does once its dialog has returned it: the file is read and checked
// first, and only then replaces the image, the paths (the name from nameOffset on) and the flag,
// and writes the backup. Returns 1, or 0 with the message shown and everything as it was.
int OpenCharacterFile(HWND owner, std::string_view path, std::size_t nameOffset);

// Runs the open (mode 0) or save (mode 1) dialog. Returns 1 when cancelled, with nothing changed.
// Open then opens the chosen file with OpenCharacterFile and returns 1 whatever it did: a file that
// fails to load leaves everything as a cancel does. Save As takes the chosen path as fullPath,
// fileName and directory and returns what the write returns.
int RunFileDialog(HWND owner, const char* title, int mode);

// Loads skaldrun.bak again; on success fileName becomes the backup marker. Returns 1 or 0; on 0
// the paths are as they were and no image is held.
int RestoreBackup(HWND owner);
