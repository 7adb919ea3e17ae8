// A person acting on controls: the state change a control makes by itself, then the notification
// its dialog gets, exactly as the dialog would get it from a real control.
#include "platform/person.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

bool CanBeActedOn(HWND control) {
  if (!IsWindow(control) || control->kind != WindowKind::Control) return false;
  if (!control->enabled || !control->visible) return false;
  HWND parent = control->parent;
  return parent == nullptr || parent->enabled;
}

DWORD ButtonType(HWND control) { return control->style & BS_TYPEMASK; }

void Notify(HWND control, WORD code) {
  // The dialog may destroy the control while it handles this; nothing touches it afterwards.
  SendMessageA(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
               reinterpret_cast<LPARAM>(control));
}

// Checks the radio button and unchecks the other auto radio buttons of its group: the run of
// siblings from the nearest WS_GROUP item at or before it up to the next WS_GROUP item.
void CheckInGroup(HWND button) {
  SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
  HWND parent = button->parent;
  if (parent == nullptr) return;
  const std::vector<HWND>& siblings = parent->children;
  const std::size_t at =
      static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), button) - siblings.begin());
  std::size_t first = at;
  while (first > 0 && (siblings[first]->style & WS_GROUP) == 0) --first;
  std::size_t end = at + 1;
  while (end < siblings.size() && (siblings[end]->style & WS_GROUP) == 0) ++end;
  for (std::size_t i = first; i < end; ++i) {
    HWND sibling = siblings[i];
    if (sibling != button && sibling->control == ControlKind::RadioButton && ButtonType(sibling) == BS_AUTORADIOBUTTON)
      SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

}  // namespace

bool PersonTypesText(HWND control, std::string_view text) {
  if (!CanBeActedOn(control) || control->control != ControlKind::Edit) return false;
  if ((control->style & ES_NUMBER) != 0 &&
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const std::string typed(text);
  SetWindowTextA(control, typed.c_str());
  return true;
}

bool PersonClicksButton(HWND control) {
  if (!CanBeActedOn(control)) return false;
  const ControlKind kind = control->control;
  if (kind != ControlKind::PushButton && kind != ControlKind::CheckBox && kind != ControlKind::RadioButton)
    return false;
  if (kind == ControlKind::CheckBox && ButtonType(control) == BS_AUTOCHECKBOX) {
    const bool checked = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageA(control, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (kind == ControlKind::RadioButton && ButtonType(control) == BS_AUTORADIOBUTTON) {
    CheckInGroup(control);
  }
  Notify(control, BN_CLICKED);
  return true;
}

bool PersonPicksListEntry(HWND control, int index) {
  if (!CanBeActedOn(control) || control->control != ControlKind::ComboBox) return false;
  if (index < 0 || index >= static_cast<int>(control->items.size())) return false;
  SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Sent for a pick of the entry already shown too: the person still expects the page to commit.
  Notify(control, CBN_SELCHANGE);
  return true;
}
