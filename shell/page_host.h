// The main window's side of the page protocol, for any window that holds the pages: the tab
// control with the three tabs, the one current page, and the handling of UM_CREATEPAGE,
// UM_REFRESH and the tab control's TCN_SELCHANGE. The main window, the tests' page driver and
// skaldrun-cli all play the protocol through it, so the pages see the same calls in the same
// order wherever they run.
#pragma once

#include "platform/windows.h"

struct PageHost {
  HINSTANCE instance = nullptr;  // the pages' templates come from it
  HWND tabControl = nullptr;
  HWND currentPage = nullptr;
  int currentTab = 0;  // 0, 1 or 2
};

// Creates the tab control over window's client area, 8 pixels in on every side, with the pages'
// tabs in tab order. Returns it, also kept as host.tabControl.
HWND MakeTabControl(PageHost& host, HWND window);

// Selects currentTab in the tab control and sends window UM_CREATEPAGE for it.
void ShowCurrentTab(const PageHost& host, HWND window);

// Creates the page of tab as the current page, a child of the tab control; any other number
// creates nothing and keeps the current page.
void CreatePage(PageHost& host, WPARAM tab);

// The page's side of a re-synchronisation: UM_REFRESH with 1 when fileOpen, else 0, to the current
// page, which is then shown. Nothing without a current page.
void RefreshPage(const PageHost& host, bool fileOpen);

// Sends the current page UM_COMMIT, if there is one.
void CommitCurrentPage(const PageHost& host);

// Handles the protocol's messages to window: UM_CREATEPAGE (create, then re-synchronise), UM_REFRESH
// (re-synchronise) and WM_NOTIFY's TCN_SELCHANGE (the page left commits as it is destroyed, the
// new index becomes currentTab, and UM_CREATEPAGE follows). A re-synchronisation runs
// synchroniseWindow (when given) for the window's own part, then refreshes the page by whether
// a file is open. Returns true when message was one of these; *result is then its result.
bool HandlePageMessage(PageHost& host, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       void (*synchroniseWindow)(HWND window), LRESULT* result);
