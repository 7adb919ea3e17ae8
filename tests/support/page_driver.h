// Plays the main window's side of the page protocol for tests on any host: a stand-in main window
// of a registered class with menu IDR_MAIN_MENU and a real tab control holding the pages' tabs,
// that creates the page of a tab, re-synchronises it with EditorState, changes tabs on
// TCN_SELCHANGE and commits before a save. The real main window makes the same calls in the same
// order. It uses the window layer only, so the headless and the Qt host both run under it.
#pragma once

#include "platform/windows.h"

#include <string>
#include <string_view>
#include <vector>

// A message the stand-in main window's procedure was sent.
struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Makes and shows the stand-in main window with the tabs and creates the page of tab, then
// re-synchronises. Ends any previous driver first. Returns the main window.
HWND StartPages(int tab);
void StopPages();  // destroys the main window, which commits the current page

HWND MainWindow();
HWND TabControl();
HWND CurrentPage();
int CurrentTab();

// Every message the main window heard since StartPages, and those of one kind, in order.
const std::vector<Heard>& HeardByMainWindow();
std::vector<Heard> HeardOf(UINT message);

void ChangeTab(int tab);      // selects the tab and notifies: the page commits, goes, the new one comes
void Resynchronise();         // what UM_REFRESH to the main window does
void CommitBeforeSave();      // what Save and Save As do first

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
