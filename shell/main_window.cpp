// The main window: the tab control with its three pages (through its page host), the start-up
// load, the six commands, and the re-synchronisation of caption and menu with EditorState after
// every change of document.
#include "document/editor_state.h"
#include "document/load.h"
#include "document/messages.h"
#include "document/save.h"
#include "pages/page_protocol.h"
#include "platform/dialogs.h"
#include "platform/drop_files.h"
#include "platform/message_loop.h"
#include "platform/windows.h"  // VK_ESCAPE
#include "shell/page_host.h"
#include "shell/shell_state.h"

#include <new>

namespace {

// Save and Save As only while there is something to write: a name kept after a failed Restore
// has no image behind it, and a command that cannot write must not ask or claim to.
void UpdateWriteCommands() {
  ShellState& shell = Shell();
  const UINT state = IsFileOpen() && Editor().image ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(shell.mainMenu, IDM_SAVE, MF_BYCOMMAND | state);
  EnableMenuItem(shell.mainMenu, IDM_SAVEAS, MF_BYCOMMAND | state);
}

// The window's own part of a re-synchronisation, before its page's.
void SynchroniseWindow(HWND window) {
  if (IsFileOpen()) UpdateTitle(window, ShownFileName());
  UpdateWriteCommands();
}

LRESULT Create(HWND window) {
  ShellState& shell = Shell();
  const EditorState& doc = Editor();
  shell.mainMenu = GetMenu(window);
  MakeTabControl(shell, window);

  DragAcceptFiles(window, TRUE);

  if (IsFileOpen() && doc.fullPath && ShowOutcome(window, LoadCharacter(*doc.fullPath)) == 0) {
    // A launcher or a script can tell that the file it named was not opened.
    shell.exitCode = 1;
    DestroyWindow(window);
    return 0;
  }
  ShowCurrentTab(shell, window);
  return 0;
}

// A file dropped on the window opens as the one chosen in the Open dialog would, with the same
// messages; a drop of several files opens none, since which one was meant is not known.
void OpenDroppedFile(HWND window, HDROP drop) {
  std::string path;
  if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr) == 1 && DragQueryFileA(drop, 0, &path) > 0) {
    ShowOutcome(window, OpenCharacterFile(path, FileNameOffset(path)));
    SendMessageA(window, UM_REFRESH, 0, 0);
  }
  DragFinish(drop);
}

void Command(HWND window, int command) {
  ShellState& shell = Shell();
  switch (command) {
    case IDM_OPEN:
      ShowOutcome(window, RunFileDialog(window, "Open", FileDialogMode::Open));
      SendMessageA(window, UM_REFRESH, 0, 0);
      break;
    case IDM_SAVE:
      CommitCurrentPage(shell);
      ShowOutcome(window, SaveCurrentFile(window));
      break;
    case IDM_SAVEAS:
      CommitCurrentPage(shell);
      ShowOutcome(window, RunFileDialog(window, "Save As", FileDialogMode::SaveAs));
      if (IsFileOpen()) UpdateTitle(window, ShownFileName());
      break;
    case IDM_RESTORE:
      if (ShowOutcome(window, RestoreBackup()) == 1)
        SendMessageA(window, UM_REFRESH, 0, 0);
      else
        UpdateWriteCommands();
      break;
    case IDM_EXIT: PostQuitMessage(0); break;
    case IDM_ABOUT: CreateDialogParamA(shell.instance, IDD_ABOUT, shell.tabControl, AboutBoxProc, 0); break;
    default: break;
  }
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandlePageMessage(Shell(), window, message, wParam, lParam, SynchroniseWindow, &result)) return result;
  switch (message) {
    case WM_CREATE: return Create(window);
    case WM_DESTROY: PostQuitMessage(Shell().exitCode); return 0;
    case WM_CHAR:
      if (wParam == VK_ESCAPE) PostQuitMessage(0);
      return 0;
    case WM_COMMAND: Command(window, LOWORD(wParam)); return 0;
    case WM_DROPFILES: OpenDroppedFile(window, reinterpret_cast<HDROP>(wParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

BOOL UpdateTitle(HWND window, std::string_view name) {
  ShellState& shell = Shell();
  shell.captionText.reset();
  try {
    std::string caption;
    caption.reserve(name.size() + 14);
    caption.append(ProgramName).append(" - [").append(name).append("]");
    shell.captionText = std::move(caption);
  } catch (const std::bad_alloc&) {
    ShowOutcome(window, Failure(0, Step::Caption, Message::NoMemoryForCaption, "", false));
    return 0;
  }
  return SetWindowTextA(window, shell.captionText->c_str());
}
