// The tab control and the current page of a window that holds the pages.
#include "shell/page_host.h"

#include "document/editor_state.h"
#include "pages/pages.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"

namespace {

// The file state is read once, before the window's own part runs, and the page is refreshed by
// that value.
void Resynchronise(const PageHost& host, HWND window, void (*synchroniseWindow)(HWND window)) {
  const bool open = IsFileOpen();
  if (synchroniseWindow != nullptr) synchroniseWindow(window);
  RefreshPage(host, open);
}

// The page that is left commits (its WM_DESTROY) before the new index is even read.
void ChangeTab(PageHost& host, HWND window, HWND from) {
  if (host.currentPage != nullptr) {
    DestroyWindow(host.currentPage);
    // Once cleared, the dead handle keeps RefreshPage and CommitCurrentPage from sending to a
    // destroyed window if CreatePage then rejects the index.
    host.currentPage = nullptr;
  }
  // With no tab selected TCM_GETCURSEL gives -1, which as a WPARAM lies far above TabCount, so
  // CreatePage makes no page.
  host.currentTab = static_cast<int>(SendMessageA(from, TCM_GETCURSEL, 0, 0));
  SendMessageA(window, UM_CREATEPAGE, static_cast<WPARAM>(host.currentTab), 0);
}

}  // namespace

HWND MakeTabControl(PageHost& host, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  host.tabControl = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, client.right - 16,
                                    client.bottom - 16, window, nullptr, host.instance, nullptr, 0);
  // A tab's index here is its index in TabPages, so the selected index can go to CreatePage
  // unchanged.
  for (std::size_t tab = 0; tab < TabCount; ++tab) {
    const TCITEMA item{TCIF_TEXT, TabPages[tab].page->tabText};
    SendMessageA(host.tabControl, TCM_INSERTITEMA, tab, reinterpret_cast<LPARAM>(&item));
  }
  return host.tabControl;
}

void ShowCurrentTab(const PageHost& host, HWND window) {
  // TCM_SETCURSEL raises no TCN_SELCHANGE, so the page has to be asked for separately.
  SendMessageA(host.tabControl, TCM_SETCURSEL, static_cast<WPARAM>(host.currentTab), 0);
  SendMessageA(window, UM_CREATEPAGE, static_cast<WPARAM>(host.currentTab), 0);
}

void CreatePage(PageHost& host, WPARAM tab) {
  if (tab >= TabCount) return;
  const TabPage& page = TabPages[tab];
  // This overwrites the handle without destroying the page it named; on a tab change, ChangeTab
  // has already done that.
  host.currentPage = CreateDialogParamA(host.instance, page.page->templateId, host.tabControl, page.proc, 0);
}

void RefreshPage(const PageHost& host, bool fileOpen) {
  if (host.currentPage == nullptr) return;
  // The page takes in its values first and is shown after, so it does not appear with old
  // contents.
  SendMessageA(host.currentPage, UM_REFRESH, fileOpen ? 1 : 0, 0);
  ShowWindow(host.currentPage, SW_SHOW);
}

void CommitCurrentPage(const PageHost& host) {
  if (host.currentPage != nullptr) SendMessageA(host.currentPage, UM_COMMIT, 0, 0);
}

bool HandlePageMessage(PageHost& host, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       void (*synchroniseWindow)(HWND window), LRESULT* result) {
  switch (message) {
    case UM_CREATEPAGE:
      CreatePage(host, wParam);
      Resynchronise(host, window, synchroniseWindow);
      break;
    case UM_REFRESH: Resynchronise(host, window, synchroniseWindow); break;
    // Any WM_NOTIFY counts as handled with result 0, whatever its code; only a tab change does
    // work.
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->code == TCN_SELCHANGE) ChangeTab(host, window, header->hwndFrom);
      break;
    }
    default: return false;
  }
  *result = 0;
  return true;
}
