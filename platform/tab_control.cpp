// The tab control's messages and a person clicking a tab. The tabs are the window's items and the
// selected tab its selection; a selection made by a message raises nothing, only a click does.
#include "platform/tab_control.h"

#include "platform/windows_internal.h"

#include <algorithm>
#include <cstdint>
#include <string>

LRESULT TabControlMessage(HWND tabControl, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto count = static_cast<std::intptr_t>(tabControl->items.size());
  const auto index = static_cast<std::intptr_t>(wParam);
  switch (message) {
    case TCM_INSERTITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      if (item == nullptr || index < 0) return -1;
      const std::intptr_t at = std::min(index, count);
      const bool hasText = (item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr;
      tabControl->items.insert(tabControl->items.begin() + at, {hasText ? item->pszText : "", 0});
      // The first tab becomes the selected one, and a tab put in front of the selected one keeps
      // the same tab selected.
      if (tabControl->selection < 0)
        tabControl->selection = 0;
      else if (at <= tabControl->selection)
        ++tabControl->selection;
      NotifyChanged(tabControl);
      return at;
    }
    case TCM_GETCURSEL: return tabControl->selection;
    case TCM_SETCURSEL: {
      if (index < 0 || index >= count) return -1;
      const int previous = tabControl->selection;
      tabControl->selection = static_cast<int>(index);
      NotifyChanged(tabControl);
      return previous;
    }
    case TCM_GETITEMCOUNT: return count;
    default: return 0;
  }
}

bool PersonSelectsTab(HWND tabControl, int index) {
  if (!IsWindow(tabControl) || tabControl->kind != WindowKind::Control ||
      tabControl->control != ControlKind::TabControl)
    return false;
  if (!tabControl->enabled || !tabControl->visible) return false;
  HWND parent = tabControl->parent;
  if (parent != nullptr && !parent->enabled) return false;
  if (index < 0 || index >= static_cast<int>(tabControl->items.size()) || index == tabControl->selection) return false;

  tabControl->selection = index;
  NotifyChanged(tabControl);
  NMHDR header{tabControl, static_cast<std::uintptr_t>(tabControl->id), TCN_SELCHANGE};
  SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(tabControl->id), reinterpret_cast<LPARAM>(&header));
  return true;
}
