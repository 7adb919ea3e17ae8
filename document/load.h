// Every way a character comes into the editor: the load with its signature check and backup, the
// file dialog with its Open and Save As sides, and Restore from the backup.
#pragma once

#include "platform/win_types.h"

#include <string_view>

// Reads the file at path whole, checks its signature, adopts it as the image and writes the
// backup. Returns 1 on success; 0 on failure, with the message already shown (none for an empty
// file) and no image held. Clears maxQuantitiesFlag first, whatever follows.
int LoadCharacter(HWND owner, std::string_view path);

// Runs the open (mode 0) or save (mode 1) dialog. Returns 1 when cancelled, with nothing changed.
// Otherwise takes the chosen path as fullPath, fileName and directory and returns what the load
// (mode 0) or the write (mode 1) returns.
int RunFileDialog(HWND owner, const char* title, int mode);

// Loads skaldrun.bak again; on success fileName becomes the backup marker. Returns 1 or 0; on 0
// the paths are as they were and no image is held.
int RestoreBackup(HWND owner);
