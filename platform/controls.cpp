// What a control does with the messages sent to it: check states of buttons, the items and the
// selection of drop-down lists, and text; and the reading and writing of numbers in a dialog's
// controls. A selection made by a message raises no notification; only a person's pick does.
#include "platform/windows_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace {

bool HoldsCheckState(HWND control) {
  return control->control == ControlKind::RadioButton || control->control == ControlKind::CheckBox;
}

// The index a list message names, as the signed number the program passed.
std::intptr_t ItemIndex(WPARAM wParam) { return static_cast<std::intptr_t>(wParam); }

bool IsItem(HWND list, std::intptr_t index) {
  return index >= 0 && index < static_cast<std::intptr_t>(list->items.size());
}

LRESULT ListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::intptr_t index = ItemIndex(wParam);
  switch (message) {
    case CB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (text == nullptr) return CB_ERR;
      list->items.push_back({text, 0});
      NotifyChanged(list);
      return static_cast<LRESULT>(list->items.size() - 1);
    }
    case CB_GETCOUNT: return static_cast<LRESULT>(list->items.size());
    case CB_GETCURSEL: return list->selection;
    case CB_SETCURSEL: {
      const bool valid = IsItem(list, index);
      list->selection = valid ? static_cast<int>(index) : -1;
      NotifyChanged(list);
      return valid ? index : CB_ERR;
    }
    case CB_SETITEMDATA:
      if (!IsItem(list, index)) return CB_ERR;
      list->items[static_cast<std::size_t>(index)].data = static_cast<std::int32_t>(lParam);
      NotifyChanged(list);
      return TRUE;
    case CB_GETITEMDATA:
      if (!IsItem(list, index)) return CB_ERR;
      return list->items[static_cast<std::size_t>(index)].data;
    case CB_GETLBTEXT: {
      if (!IsItem(list, index)) return CB_ERR;
      const std::string& text = list->items[static_cast<std::size_t>(index)].text;
      std::string* out = reinterpret_cast<std::string*>(lParam);
      if (out != nullptr) *out = text;
      return static_cast<LRESULT>(text.size());
    }
    default: return 0;
  }
}

}  // namespace

LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    const char* text = reinterpret_cast<const char*>(lParam);
    control->text = text != nullptr ? text : "";
    NotifyChanged(control);
    return TRUE;
  }
  if (message == BM_SETCHECK || message == BM_GETCHECK) {
    if (!HoldsCheckState(control)) return 0;
    if (message == BM_GETCHECK) return static_cast<LRESULT>(control->checkState);
    control->checkState = wParam;
    NotifyChanged(control);
    return 0;
  }
  if (control->control == ControlKind::ComboBox) return ListMessage(control, message, wParam, lParam);
  if (control->control == ControlKind::TabControl) return TabControlMessage(control, message, wParam, lParam);
  return 0;
}

// Reads a number the way the pages need it. Text that is no number reads 0, untranslated, and
// the pages never look at the flag, so "no number" simply commits 0. Digits are read up to the
// first other character because a number-only edit holds nothing else, and for the one signed
// edit the leading number is the least surprising reading of what was typed. A number too large
// for 32 bits saturates rather than wraps, so that the caps the pages apply (min(typed, 25))
// still see a large number and store the cap, not some small remainder.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return 0;

  const std::string& text = control->text;
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (isSigned != FALSE && at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }

  // The magnitude stops growing once it is past every limit, so it cannot overflow.
  constexpr std::uint64_t Ceiling = 0x100000000ULL;
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
    magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0'), Ceiling);
  if (digits == 0) return 0;
  if (translated != nullptr) *translated = TRUE;

  if (isSigned == FALSE) return static_cast<UINT>(std::min<std::uint64_t>(magnitude, UINT_MAX));
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  const std::int64_t clamped = std::clamp<std::int64_t>(value, INT_MIN, INT_MAX);
  return static_cast<UINT>(static_cast<int>(clamped));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  const std::string text = isSigned != FALSE ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetWindowTextA(control, text.c_str());
}
