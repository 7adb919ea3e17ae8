// Modal message boxes and the open and save file dialogs. The program fills in what it wants
// shown; whichever host is installed shows it to a person or answers it from a test's script.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Shows a modal box owned by owner and returns the button pressed: IDOK for MB_OK,
// IDYES or IDNO for MB_YESNO.
int MessageBoxA(HWND owner, std::string_view text, std::string_view caption, UINT type);

// Dialog flags that the program sets.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
constexpr DWORD OFN_EXPLORER = 0x80000;

// The settings of one file dialog. The chosen path comes back in lpstrFile, which has no length
// limit here, and nFileOffset, where its name and extension begin; nameNotExact says the host
// could not carry that name's bytes exactly, and lpstrFile then holds it as the person saw it.
struct OPENFILENAMEA {
  DWORD lStructSize = 0;
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  const char* lpstrFilter = nullptr;  // pairs of description and pattern, each NUL-ended, then one more NUL
  DWORD nFilterIndex = 0;
  std::string lpstrFile;  // in: the initial name; out: the chosen path, empty when cancelled
  DWORD nMaxFile = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  std::size_t nFileOffset = 0;  // out: index of the name within lpstrFile
  const char* lpstrDefExt = nullptr;
  bool nameNotExact = false;  // out: lpstrFile is the name as shown, which no file call may take
};

// Run the open or the save dialog. Return TRUE with lpstrFile and nFileOffset set when a path was
// chosen, FALSE with lpstrFile emptied when the person cancelled.
BOOL GetOpenFileNameA(OPENFILENAMEA* settings);
BOOL GetSaveFileNameA(OPENFILENAMEA* settings);

// What a host is shown of one file dialog, already taken apart.
struct FileDialogRequest {
  bool save = false;
  HWND owner = nullptr;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  bool hasInitialDir = false;
  std::string initialDir;
  DWORD flags = 0;
  std::string defaultExtension;
};

// Splits a NUL-separated filter list into its pairs; a trailing description without a pattern is dropped.
std::vector<std::pair<std::string, std::string>> SplitFilterPairs(const char* filter);

// Index of the first character of the name in path: behind the last '/' (on Windows also '\\' or ':').
std::size_t FileNameOffset(std::string_view path);

// What a host answers a file dialog with.
struct FileDialogAnswer {
  std::string path;           // the chosen path; empty for Cancel
  bool nameNotExact = false;  // path is the name as shown: the host could not carry its bytes exactly
};

// The host's side of modal prompts. A host answers a box with its button, and a file dialog with
// true and the chosen path, or false when the person cancelled.
struct DialogHost {
  int (*messageBox)(HWND owner, std::string_view text, std::string_view caption, UINT type);
  bool (*fileDialog)(const FileDialogRequest& request, FileDialogAnswer& answer);
};

// Installs the host that answers every following prompt; nullptr leaves prompts unanswered
// (boxes return IDOK or IDNO, dialogs cancel).
void SetDialogHost(const DialogHost* host);
