// A main window for tests on any host that holds the pages and nothing else: a window of a
// registered class with the program's icon and menu IDR_MAIN_MENU whose procedure plays the page
// protocol through the page host (shell/page_host.h), as the real main window does, and records
// every message it hears. It uses the window layer only, so the headless and the Qt host both run
// under it.
#pragma once

#include "platform/windows.h"

#include <string>
#include <string_view>
#include <vector>

// A message the main window's procedure was sent.
struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Makes the main window with the tabs at (x, y) on the layer's desktop (at (120, 60) without
// them), creates the page of tab, re-synchronises and shows the window. Ends any previous driver
// first. Returns the main window.
HWND StartPages(int tab);
HWND StartPagesAt(int tab, int x, int y);
void StopPages();  // destroys the main window, which commits the current page

HWND MainWindow();
HWND TabControl();
HWND CurrentPage();
int CurrentTab();
void SetCurrentPage(HWND page);  // for a test that puts a dialog of its own in the page's place

// Every message the main window heard since StartPages, and those of one kind, in order.
const std::vector<Heard>& HeardByMainWindow();
std::vector<Heard> HeardOf(UINT message);
void ForgetHeard();

void ChangeTab(int tab);  // selects the tab and notifies: the page commits, goes, the new one comes
void Resynchronise();     // what UM_REFRESH to the main window does
void CommitBeforeSave();  // what Save and Save As do first

// A person's actions on a control of the current page; each fails the test when the control
// does not take the action.
void TypeInto(int id, std::string_view text);
void ClickOn(int id);
void PickEntry(int id, std::string_view entryText);

// What the current page shows.
std::string ShownText(int id);
std::string ShownEntry(int id);  // the selected entry's text, "" for none
bool ShownChecked(int id);
bool ShownEnabled(int id);
