// Accessible names from the layout of a dialog: the label line level with a control, the smallest
// group box around it, a button's text without its mnemonic; the table of program names first.
#include "platform/accessible_names.h"

#include "resources/accessible_names.h"
#include "resources/dialog_templates.h"

#include <algorithm>
#include <string_view>

namespace {

// A label's lines lie one font height, 8 dialog units, apart.
constexpr int LineHeight = 8;
// A closed drop-down list is one text line and its border high, whatever height its list drops to.
constexpr int ClosedListHeight = 12;

int ShownHeight(HWND control) {
  return control->control == ControlKind::ComboBox ? std::min(control->cy, ClosedListHeight) : control->cy;
}

std::string StripMnemonic(const std::string& text) {
  std::string stripped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    stripped += text[i];
  }
  return stripped;
}

// A control's label: the label or group box whose text names it, and that text.
struct Label {
  HWND window = nullptr;
  std::string text;
};

// The line of a label left of the control whose band holds the control's middle, with the label;
// no window for none.
Label LevelLabel(HWND control) {
  const int middle2 = 2 * control->y + ShownHeight(control);  // twice the middle, to stay whole
  int nearestX = -1;
  Label found;
  for (HWND sibling : control->parent->children) {
    if (sibling->control != ControlKind::Static || sibling->kind != WindowKind::Control) continue;
    if (sibling->x >= control->x || sibling->x <= nearestX || middle2 < 2 * sibling->y) continue;
    const int line = (middle2 - 2 * sibling->y) / (2 * LineHeight);
    std::string_view text = sibling->text;
    for (int i = 0; i < line && !text.empty(); ++i) {
      const std::size_t end = text.find('\n');
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    const std::string_view shown = text.substr(0, text.find('\n'));
    if (shown.empty()) continue;
    nearestX = sibling->x;
    found = {sibling, std::string(shown)};
  }
  return found;
}

// The smallest group box around the control's middle and its text ("" for a box without one); no
// window for none.
Label SurroundingGroup(HWND control) {
  const int middleX2 = 2 * control->x + control->cx;
  const int middleY2 = 2 * control->y + ShownHeight(control);
  long smallest = -1;
  Label found;
  for (HWND sibling : control->parent->children) {
    if (sibling->control != ControlKind::GroupBox || sibling->kind != WindowKind::Control) continue;
    const bool inside = middleX2 >= 2 * sibling->x && middleX2 <= 2 * (sibling->x + sibling->cx) &&
                        middleY2 >= 2 * sibling->y && middleY2 <= 2 * (sibling->y + sibling->cy);
    const long area = static_cast<long>(sibling->cx) * sibling->cy;
    if (!inside || (smallest >= 0 && area >= smallest)) continue;
    smallest = area;
    found = {sibling, StripMnemonic(sibling->text)};
  }
  return found;
}

// An edit's or list's label on the page: a level line, else a group box with a caption.
Label PageLabel(HWND control) {
  if (control->control != ControlKind::Edit && control->control != ControlKind::ComboBox) return {};
  Label label = LevelLabel(control);
  if (label.text.empty()) label = SurroundingGroup(control);
  if (label.text.empty()) label.window = nullptr;
  return label;
}

std::string LabelOf(HWND control) {
  switch (control->control) {
    case ControlKind::Edit:
    case ControlKind::ComboBox: return PageLabel(control).text;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton: return StripMnemonic(control->text);
    default: return {};
  }
}

}  // namespace

std::string AccessibleName(HWND control) {
  if (!IsWindow(control) || control->kind != WindowKind::Control || control->parent == nullptr) return {};
  const ControlName* own = FindControlName(control->parent->templateId, control->id);
  if (own != nullptr && own->overLabel) return own->name;
  std::string label = LabelOf(control);
  if (label.empty() && own != nullptr) return own->name;
  return label;
}

HWND AccessibleLabel(HWND control) {
  if (!IsWindow(control) || control->kind != WindowKind::Control || control->parent == nullptr) return nullptr;
  const ControlName* own = FindControlName(control->parent->templateId, control->id);
  if (own != nullptr && own->overLabel) return nullptr;
  return PageLabel(control).window;
}

bool HoldsAllTemplateItems(HWND dialog) {
  if (dialog->kind != WindowKind::Dialog) return true;
  const DialogTemplate* shape = FindDialogTemplate(dialog->templateId);
  return shape == nullptr || dialog->children.size() >= shape->items.size();
}
