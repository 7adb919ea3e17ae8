// Plays the main window's side of the page protocol for the page tests: creating the page of a
// tab, re-synchronising it with EditorState, changing tabs and committing before a save. The real
// main window makes the same calls in the same order.
#pragma once

#include "platform/windows.h"

#include <string_view>

// Makes a stand-in main window with a tab control as the parent of the pages and creates the page
// of tab, then re-synchronises. Ends any previous driver first.
void StartPages(int tab);
void StopPages();  // destroys the main window, which commits the current page

HWND CurrentPage();
int CurrentTab();

void ChangeTab(int tab);      // destroys the current page (it commits) and creates the new one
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
