// The main window: the tab control with its three pages, the start-up load, the six commands, and
// the re-synchronisation of caption, menu and page with EditorState after every change of document.
#include "document/editor_state.h"
#include "document/load.h"
#include "document/save.h"
#include "pages/pages.h"
#include "platform/dialogs.h"
#include "platform/drop_files.h"
#include "platform/message_loop.h"
#include "platform/tab_control.h"
#include "platform/windows.h"  // VK_ESCAPE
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

void Resynchronise(HWND window) {
  ShellState& shell = Shell();
  const bool open = IsFileOpen();
  if (open) UpdateTitle(window, ShownFileName());
  UpdateWriteCommands();
  if (shell.currentPage == nullptr) return;
  SendMessageA(shell.currentPage, UM_REFRESH, open ? 1 : 0, 0);
  ShowWindow(shell.currentPage, SW_SHOW);
}

LRESULT Create(HWND window) {
  ShellState& shell = Shell();
  const EditorState& doc = Editor();
  shell.mainMenu = GetMenu(window);

  RECT client{};
  GetClientRect(window, &client);
  shell.tabControl = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, client.right - 16,
                                     client.bottom - 16, window, nullptr, shell.instance, nullptr, 0);
  for (std::size_t tab = 0; tab < TabCount; ++tab) {
    const TCITEMA item{TCIF_TEXT, TabPages[tab].page->tabText};
    SendMessageA(shell.tabControl, TCM_INSERTITEMA, tab, reinterpret_cast<LPARAM>(&item));
  }

  DragAcceptFiles(window, TRUE);

  if (IsFileOpen() && doc.fullPath && LoadCharacter(window, *doc.fullPath) == 0) {
    // A launcher or a script can tell that the file it named was not opened.
    shell.exitCode = 1;
    DestroyWindow(window);
    return 0;
  }
  SendMessageA(shell.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(shell.currentTab), 0);
  SendMessageA(window, UM_CREATEPAGE, static_cast<WPARAM>(shell.currentTab), 0);
  return 0;
}

void CreatePage(HWND window, WPARAM tab) {
  ShellState& shell = Shell();
  if (tab < TabCount) {
    const TabPage& page = TabPages[tab];
    shell.currentPage = CreateDialogParamA(shell.instance, page.page->templateId, shell.tabControl, page.proc, 0);
  }
  Resynchronise(window);
}

// The page that is left commits (its WM_DESTROY) before the new index is even read.
void ChangeTab(HWND window, HWND from) {
  ShellState& shell = Shell();
  if (shell.currentPage != nullptr) {
    DestroyWindow(shell.currentPage);
    shell.currentPage = nullptr;
  }
  shell.currentTab = static_cast<int>(SendMessageA(from, TCM_GETCURSEL, 0, 0));
  SendMessageA(window, UM_CREATEPAGE, static_cast<WPARAM>(shell.currentTab), 0);
}

// A file dropped on the window opens as the one chosen in the Open dialog would, with the same
// messages; a drop of several files opens none, since which one was meant is not known.
void OpenDroppedFile(HWND window, HDROP drop) {
  std::string path;
  if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr) == 1 && DragQueryFileA(drop, 0, &path) > 0) {
    OpenCharacterFile(window, path, FileNameOffset(path));
    SendMessageA(window, UM_REFRESH, 0, 0);
  }
  DragFinish(drop);
}

void CommitCurrentPage() {
  if (Shell().currentPage != nullptr) SendMessageA(Shell().currentPage, UM_COMMIT, 0, 0);
}

void Command(HWND window, int command) {
  ShellState& shell = Shell();
  switch (command) {
    case IDM_OPEN:
      RunFileDialog(window, "Open", 0);
      SendMessageA(window, UM_REFRESH, 0, 0);
      break;
    case IDM_SAVE:
      CommitCurrentPage();
      SaveCurrentFile(window);
      break;
    case IDM_SAVEAS:
      CommitCurrentPage();
      RunFileDialog(window, "Save As", 1);
      if (IsFileOpen()) UpdateTitle(window, ShownFileName());
      break;
    case IDM_RESTORE:
      if (RestoreBackup(window) == 1)
        SendMessageA(window, UM_REFRESH, 0, 0);
      else
        UpdateWriteCommands();
      break;
    case IDM_EXIT:
      PostQuitMessage(0);
      break;
    case IDM_ABOUT:
      CreateDialogParamA(shell.instance, IDD_ABOUT, shell.tabControl, AboutBoxProc, 0);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return Create(window);
    case WM_DESTROY:
      PostQuitMessage(Shell().exitCode);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->code == TCN_SELCHANGE) ChangeTab(window, header->hwndFrom);
      return 0;
    }
    case WM_CHAR:
      if (wParam == VK_ESCAPE) PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      Command(window, LOWORD(wParam));
      return 0;
    case WM_DROPFILES:
      OpenDroppedFile(window, reinterpret_cast<HDROP>(wParam));
      return 0;
    case UM_CREATEPAGE:
      CreatePage(window, wParam);
      return 0;
    case UM_REFRESH:
      Resynchronise(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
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
    MessageBoxA(window, "Not enough memory.", "Memory Error", MB_OK);
    return 0;
  }
  return SetWindowTextA(window, shell.captionText->c_str());
}
