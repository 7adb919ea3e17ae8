// The dialog templates of the program as constant tables of records: the three tab pages
// (IDD_STANDARD, IDD_SPECIAL, IDD_ADVANCED) and the About box (IDD_ABOUT), named in resource.h.
// Each template lists its items in template order, which is both the creation order and the tab
// order; positions and sizes are in dialog units, styles are Windows style bits
// (resources/styles.h). The window layer builds dialogs from these tables; nothing else in them is
// interpreted here.
#pragma once

#include "resources/styles.h"

#include <cstdint>
#include <span>

enum class ControlKind : std::uint8_t {
  Static,  // text label
  Edit,
  GroupBox,
  RadioButton,
  CheckBox,
  ComboBox,  // drop-down list
  PushButton,
  IconStatic,  // its text names the icon resource
  Frame,       // a drawn rectangle without text
  TabControl,  // made by CreateWindowExA only; its tabs are the window's items
};

struct DialogItem {
  int id;  // control ID; -1 for an item that has none
  ControlKind kind;
  const char* text;       // "" for none; "\n" breaks a label's lines
  int x, y, cx, cy;       // dialog units; a combo box's height is that of its dropped-down list
  std::uint32_t style;    // WS_*, ES_*, BS_*, SS_*, CBS_* bits, WS_CHILD and WS_VISIBLE included
  std::uint32_t exStyle;  // WS_EX_* bits
};

// An extended dialog template without caption, menu or extended style.
struct DialogTemplate {
  int id;
  int x, y, cx, cy;     // dialog units; a page's position is within the tab control
  std::uint32_t style;  // WS_* and DS_* bits
  const char* fontName;
  int pointSize;
  int fontWeight;  // 0: the font's normal weight
  bool fontItalic;
  int fontCharSet;
  std::span<const DialogItem> items;
};

// Returns the template with that resource ID, or nullptr for an ID the program has no template for.
const DialogTemplate* FindDialogTemplate(int id);
