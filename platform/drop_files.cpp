// Dropped files: the window's flag and the handle a drop hands to its procedure.
#include "platform/drop_files.h"

#include "platform/windows_internal.h"

// Keeps the accept flag in the window's extended style, where PersonDropsFiles tests it before
// sending a heap-allocated drop that the window's procedure reads and must free with DragFinish.
void DragAcceptFiles(HWND window, BOOL accept) {
  if (!IsWindow(window)) return;
  if (accept != FALSE)
    window->exStyle |= WS_EX_ACCEPTFILES;
  else
    window->exStyle &= ~WS_EX_ACCEPTFILES;
  NotifyChanged(window);
}

UINT DragQueryFileA(HDROP drop, UINT index, std::string* path) {
  if (drop == nullptr) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  // A null path asks for the length alone, in bytes: "a.txt" gives 5.
  if (path != nullptr) *path = drop->paths[index];
  return static_cast<UINT>(drop->paths[index].size());
}

void DragFinish(HDROP drop) { delete drop; }

bool PersonDropsFiles(HWND window, std::vector<std::string> paths) {
  if (!IsWindow(window) || !window->enabled || (window->exStyle & WS_EX_ACCEPTFILES) == 0 || paths.empty())
    return false;
  auto* drop = new DropInfo{std::move(paths)};
  // The procedure may free the drop before this returns, so drop must not be touched afterwards.
  SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  return true;
}
