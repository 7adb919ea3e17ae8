// Menu IDR_MAIN_MENU, the main window's class menu, as a constant table: its two menus and their items in
// order, with each item's text, command and state as the template gives them. The shell grays and
// enables Save, Save As and About later by command; the window layer builds its menu from here.
#pragma once

#include "resources/resource.h"  // IDR_MAIN_MENU and the IDM_* commands

#include <cstdint>
#include <iterator>
#include <span>

enum class MenuItemKind : std::uint8_t { Command, Separator };

struct MenuItemTemplate {
  MenuItemKind kind;
  const char* text;  // '&' marks the access key; after '\t' the text is set right-aligned
  int command;       // 0 for a separator
  bool enabled;      // the state in the template
};

// "Ctrl+O" and "Ctrl+S" are text only; the program has no keyboard accelerators.
// kind                      text             command      enabled
inline constexpr MenuItemTemplate FileMenuItems[] = {
    // clang-format off
    {MenuItemKind::Command,   "&Open\tCtrl+O", IDM_OPEN,    true},
    {MenuItemKind::Command,   "&Save\tCtrl+S", IDM_SAVE,    true},
    {MenuItemKind::Command,   "&Save As...",   IDM_SAVEAS,  true},
    {MenuItemKind::Separator, "",              0,           true},
    {MenuItemKind::Command,   "&Restore",      IDM_RESTORE, true},
    {MenuItemKind::Separator, "",              0,           true},
    {MenuItemKind::Command,   "&Exit",         IDM_EXIT,    true},
    // clang-format on
};
static_assert(std::size(FileMenuItems) == 7);

// kind                      text             command      enabled
inline constexpr MenuItemTemplate HelpMenuItems[] = {
    {MenuItemKind::Command, "&About", IDM_ABOUT, true},
};
static_assert(std::size(HelpMenuItems) == 1);

struct MenuPopupTemplate {
  const char* text;
  std::span<const MenuItemTemplate> items;
};

// The menu bar, left to right.
// text     items
inline constexpr MenuPopupTemplate MainMenuPopups[] = {
    {"&File", FileMenuItems},
    {"&?", HelpMenuItems},
};
static_assert(std::size(MainMenuPopups) == 2);

struct MenuTemplate {
  int id;  // the resource ID
  std::span<const MenuPopupTemplate> popups;
};

inline constexpr MenuTemplate MainMenu{IDR_MAIN_MENU, MainMenuPopups};
