// Menus: built from the menu resource table on the heap, owned by the window whose menu bar they
// are and freed with it; enabling and graying by command, with the host told of every change; and
// a person choosing a command. Freed menus are forgotten, so a stale handle does nothing.
#include "platform/menus.h"

#include "platform/windows_internal.h"
#include "resources/menu.h"

#include <unordered_set>

namespace {

std::unordered_set<const Menu*>& LiveMenus() {
  static std::unordered_set<const Menu*> menus;
  return menus;
}

bool IsMenu(HMENU menu) { return menu != nullptr && LiveMenus().contains(menu); }

MenuItem* FindItem(HMENU menu, int command) {
  for (Menu::Popup& popup : menu->popups)
    for (MenuItem& item : popup.items)
      if (!item.separator && item.command == command) return &item;
  return nullptr;
}

void FreeMenu(HMENU menu) {
  LiveMenus().erase(menu);
  delete menu;
}

}  // namespace

HMENU LoadMenuA(HINSTANCE, int menuId) {
  if (menuId != MainMenu.id) return nullptr;
  HMENU menu = new Menu;
  for (const MenuPopupTemplate& popupTemplate : MainMenu.popups) {
    Menu::Popup& popup = menu->popups.emplace_back();
    popup.text = popupTemplate.text;
    for (const MenuItemTemplate& item : popupTemplate.items)
      popup.items.push_back({item.kind == MenuItemKind::Separator, item.text, item.command, item.enabled});
  }
  LiveMenus().insert(menu);
  return menu;
}

BOOL DestroyMenu(HMENU menu) {
  if (!IsMenu(menu)) return FALSE;
  if (IsWindow(menu->window) && menu->window->menu == menu) menu->window->menu = nullptr;
  FreeMenu(menu);
  return TRUE;
}

void AttachMenu(HWND window, HMENU menu) {
  if (!IsWindow(window) || !IsMenu(menu)) return;
  window->menu = menu;
  menu->window = window;
}

void ReleaseWindowMenu(HWND window) {
  HMENU menu = window->menu;
  window->menu = nullptr;
  if (IsMenu(menu) && menu->window == window) FreeMenu(menu);
}

HMENU GetMenu(HWND window) { return IsWindow(window) && IsMenu(window->menu) ? window->menu : nullptr; }

int EnableMenuItem(HMENU menu, UINT command, UINT flags) {
  if (!IsMenu(menu)) return -1;
  MenuItem* item = FindItem(menu, static_cast<int>(command));
  if (item == nullptr) return -1;
  const int previous = item->enabled ? static_cast<int>(MF_ENABLED) : static_cast<int>(MF_GRAYED);
  const bool enable = (flags & MF_GRAYED) == 0;
  if (item->enabled != enable) {
    item->enabled = enable;
    NotifyMenuChanged(menu);
  }
  return previous;
}

bool PersonChoosesMenuCommand(HWND window, int command) {
  if (!IsWindow(window) || !window->enabled) return false;
  HMENU menu = GetMenu(window);
  if (menu == nullptr) return false;
  const MenuItem* item = FindItem(menu, command);
  if (item == nullptr || !item->enabled) return false;
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  return true;
}
