// Menus built from the menu resource table, and enabling or graying their commands.
#pragma once

#include "platform/windows.h"

#include <string>
#include <vector>

constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_GRAYED = 0x1;

// One item of a menu bar's popup, or a popup itself (then items holds its entries). A plain record
// the host mirrors; the layer's functions change it.
struct MenuItem {
  bool separator = false;
  std::string text;  // with '&' before the mnemonic and "\t" before a right-aligned label
  int command = 0;
  bool enabled = true;
};

struct Menu {
  struct Popup {
    std::string text;
    std::vector<MenuItem> items;
  };
  std::vector<Popup> popups;
  HWND window = nullptr;  // the window whose menu bar it is, if any
};

HMENU LoadMenuA(HINSTANCE instance, int menuId);  // nullptr for an unknown menu
// Frees a menu; one bound to a window is taken off it first. The window's own menu goes with the
// window anyway, so only a menu that was never bound needs this. FALSE for a menu that is gone.
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND window);

// Enables or grays the item with that command; returns its previous state (MF_ENABLED or
// MF_GRAYED), or -1 when no item has the command.
int EnableMenuItem(HMENU menu, UINT command, UINT flags);

// A person choosing a command of the window's menu: WM_COMMAND (command, 0) to the window, only for
// an enabled item. False when nothing was sent.
bool PersonChoosesMenuCommand(HWND window, int command);
