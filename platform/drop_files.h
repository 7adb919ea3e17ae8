// Files dropped on a window: a window that accepts them gets WM_DROPFILES with a handle from which
// it reads the dropped paths, as the shell's own drag-and-drop interface gives them.
#pragma once

#include "platform/windows.h"

#include <string>
#include <vector>

constexpr UINT WM_DROPFILES = 0x0233;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// The paths of one drop, alive until DragFinish.
struct DropInfo {
  std::vector<std::string> paths;  // as the system names them, the bytes given
};
using HDROP = DropInfo*;

// Marks the window as one that takes dropped files (WS_EX_ACCEPTFILES), or no longer.
void DragAcceptFiles(HWND window, BOOL accept);

// With index 0xFFFFFFFF returns how many paths the drop holds; otherwise puts path number index in
// path and returns its length, 0 for an index that is no path.
UINT DragQueryFileA(HDROP drop, UINT index, std::string* path);

// Releases the drop; the handle is no use afterwards.
void DragFinish(HDROP drop);

// A person drops files on a top-level window that accepts them: the window gets WM_DROPFILES
// (the handle, 0), and its procedure reads and finishes the drop. False, with nothing sent, for a
// window that is gone, disabled or does not accept files, or for no path at all.
bool PersonDropsFiles(HWND window, std::vector<std::string> paths);
