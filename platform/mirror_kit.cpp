// The host kit: what the Qt and Win32 hosts would otherwise each decide on their own.
#include "platform/mirror_kit.h"

namespace kit {
namespace {

// Counts the modal prompts open now, nested ones included. TimerTicked reads it, so each
// EnterModalPrompt needs its LeaveModalPrompt, or ticks go on taking the wrong path.
int modalPrompts = 0;

bool IsControl(HWND window, ControlKind kind) { return window->kind == WindowKind::Control && window->control == kind; }

bool IsListLike(HWND window) {
  return IsControl(window, ControlKind::ComboBox) || IsControl(window, ControlKind::TabControl);
}

}  // namespace

HWND TopLevelOf(HWND window) {
  HWND top = window;
  while (top != nullptr && top->parent != nullptr) top = top->parent;
  return top;
}

bool IsEdit(HWND window) { return IsControl(window, ControlKind::Edit); }

bool IsCheckable(HWND window) {
  return IsControl(window, ControlKind::RadioButton) || IsControl(window, ControlKind::CheckBox);
}

bool ShowsText(HWND window) { return !IsListLike(window) && !IsControl(window, ControlKind::IconStatic); }

bool Checked(HWND control) { return control->checkState == BST_CHECKED; }

// A selection outside the items counts as none: with 3 items, 0 to 2 are returned as they are, and
// 3 or a negative value gives -1.
int Selection(HWND control) {
  const int count = static_cast<int>(control->items.size());
  return control->selection >= 0 && control->selection < count ? control->selection : -1;
}

const Bitmap* PixelsToShow(HWND window) {
  const Bitmap* shown = WindowPixels(window);
  if (shown == nullptr || shown->width <= 0 || shown->height <= 0 || shown->pixels.empty()) return nullptr;
  return shown;
}

bool AcceptsFiles(HWND window) { return (window->exStyle & WS_EX_ACCEPTFILES) != 0; }

// The index runs on across the popups, separators included, in the order MenuChanges counts. With
// popups of 4 and 3 items, 5 skips the first and gives entry 1 of the second. Past the end it
// gives a shared blank item, so the reference is valid either way.
const MenuItem& MenuItemAt(HMENU menu, std::size_t at) {
  for (const Menu::Popup& popup : menu->popups) {
    if (at < popup.items.size()) return popup.items[at];
    at -= popup.items.size();
  }
  static const MenuItem none{};
  return none;
}

namespace {

// Another menu (or none) is built again whole; otherwise each item enabled or grayed since.
void MenuChanges(HWND window, Shown& shown, Changes& changes) {
  HMENU menu = GetMenu(window);
  if (menu != shown.menu) {
    changes.menu = true;
    shown.menu = menu;
    shown.menuEnabled.clear();
    // Separators are recorded too, so that a position here is the same entry for MenuItemAt.
    if (menu != nullptr)
      for (const Menu::Popup& popup : menu->popups)
        for (const MenuItem& item : popup.items) shown.menuEnabled.push_back(item.enabled);
    return;
  }
  if (menu == nullptr) return;
  std::size_t at = 0;
  for (const Menu::Popup& popup : menu->popups)
    for (const MenuItem& item : popup.items) {
      if (at < shown.menuEnabled.size() && shown.menuEnabled[at] != item.enabled && !item.separator) {
        changes.menuItems.push_back(at);
        shown.menuEnabled[at] = item.enabled;
      }
      ++at;
    }
}

}  // namespace

// Compares the window with what the host last showed and records the new state in the same pass.
// Each difference is therefore reported once, and the caller must apply what it is given. A value
// in Shown that no window state can have forces a report on the next call.
Changes TakeChanges(HWND window, Shown& shown) {
  Changes changes;
  if (ShowsText(window) && shown.text != window->text) {
    changes.text = true;
    shown.text = window->text;
  }
  if (IsTopLevelWindow(window)) {
    MenuChanges(window, shown, changes);
    const int accepts = AcceptsFiles(window) ? 1 : 0;
    changes.acceptsFiles = shown.acceptsFiles != accepts;
    shown.acceptsFiles = accepts;
  }
  if (IsCheckable(window)) {
    const int checked = Checked(window) ? 1 : 0;
    changes.checked = shown.checked != checked;
    shown.checked = checked;
  }
  if (IsListLike(window)) {
    changes.items = shown.items != window->items.size();
    shown.items = window->items.size();
    const int selection = Selection(window);
    // A new number of entries reports the selection as well, even at the same index, so that the
    // host selects it again after refilling the list.
    changes.selection = changes.items || shown.selection != selection;
    shown.selection = selection;
  }
  // The draw count is recorded only once there are pixels to show; until then the drawing stays
  // unreported.
  if (IsControl(window, ControlKind::IconStatic) && PixelsToShow(window) != nullptr) {
    changes.pixels = WindowDrawCount(window) != shown.drawCount;
    shown.drawCount = WindowDrawCount(window);
  }
  const int enabled = window->enabled ? 1 : 0;
  changes.enabled = shown.enabled != enabled;
  shown.enabled = enabled;
  const int visible = window->visible ? 1 : 0;
  changes.visible = shown.visible != visible;
  shown.visible = visible;
  // Minimising or restoring can leave the visible flag as it was, so a new show command is
  // reported as a change of visibility.
  if (IsTopLevelWindow(window)) {
    changes.visible = changes.visible || shown.showCommand != window->showCommand;
    shown.showCommand = window->showCommand;
  }
  return changes;
}

// The host's record is looked up again after the call, because the program's reaction to the text
// may destroy the edit. Recording the final text keeps TakeChanges from reporting the person's own
// typing back.
void PersonTyped(const Echo& host, HWND edit, std::string_view text) {
  if (host.shownOf(edit) == nullptr) return;
  PersonTypesText(edit, text);
  Shown* shown = host.shownOf(edit);
  if (shown == nullptr) return;
  // Refused or cut text (a letter pasted into a number-only edit) gives way to the layer's text.
  if (edit->text != text) host.putBackText(edit, edit->text);
  shown->text = edit->text;
}

void PersonClicked(const Echo& host, HWND button) {
  if (host.shownOf(button) == nullptr) return;
  // Taken before the click, since the button may be gone after it.
  HWND parent = button->parent;
  PersonClicksButton(button);
  if (host.shownOf(button) == nullptr || !IsWindow(parent)) return;
  // The toolkit may have toggled the button by itself: every check of the group is shown again.
  for (HWND sibling : parent->children)
    if (Shown* shown = host.shownOf(sibling); shown != nullptr) {
      // Matches neither 0 nor 1, so TakeChanges reports the check whatever it is now.
      shown->checked = -1;
      host.showAgain(sibling);
    }
}

// The -2 set here differs from everything Selection returns, -1 for none included, so the layer's
// selection is shown again even if it did not move.
void PersonPicked(const Echo& host, HWND list, int index) {
  if (host.shownOf(list) == nullptr) return;
  PersonPicksListEntry(list, index);
  if (Shown* shown = host.shownOf(list); shown != nullptr) {
    shown->selection = -2;  // the toolkit selected the entry itself
    host.showAgain(list);
  }
}

void PersonPickedTab(const Echo& host, HWND tabControl, int index) {
  if (host.shownOf(tabControl) == nullptr) return;
  PersonSelectsTab(tabControl, index);
  if (Shown* shown = host.shownOf(tabControl); shown != nullptr) {
    shown->selection = -2;
    host.showAgain(tabControl);
  }
}

void PersonChoseCommand(const Echo& host, HWND window, int command) {
  if (host.shownOf(window) != nullptr) PersonChoosesMenuCommand(window, command);
}

void PersonClosed(const Echo& host, HWND window) {
  if (host.shownOf(window) != nullptr) SendMessageA(window, WM_CLOSE, 0, 0);
}

void PersonDropped(const Echo& host, HWND window, std::vector<std::string> paths) {
  if (host.shownOf(window) != nullptr) PersonDropsFiles(window, std::move(paths));
}

// Escape wins over the text. Empty text or more than one UTF-16 unit gives 0, which
// PersonTypedCharacter refuses.
unsigned CharacterOf(std::u16string_view text, bool escape) {
  if (escape) return static_cast<unsigned>(VK_ESCAPE);
  return text.size() == 1 ? text.front() : 0U;
}

// Sends only characters 1 to 127. True means that WM_CHAR was sent, not that the window made use
// of it.
bool PersonTypedCharacter(const Echo& host, HWND window, unsigned character) {
  if (character == 0 || character >= 128 || host.shownOf(window) == nullptr) return false;
  SendMessageA(window, WM_CHAR, character, 0);
  return true;
}

Units ControlUnits(HWND control) { return {control->x, control->y, control->cx, control->cy}; }

// The left margin is repeated on the right and at the bottom: a page at (7, 20) of 200 x 100 needs
// 214 x 127.
Units PageNeeds(HWND page) { return {0, 0, page->x + page->cx + page->x, page->y + page->cy + page->x}; }

Point CentredIn(int areaX, int areaY, int areaWidth, int areaHeight, int width, int height) {
  return {areaX + (areaWidth - width) / 2, areaY + (areaHeight - height) / 2};
}

Rect WorkArea() {
  const RECT area = DesktopWorkArea();
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// The outer max lets the left and top edges win when the window is larger than the area. In an
// area 1024 wide from 0, a window 300 wide wanted at 900 goes to 724, and one 1200 wide goes to 0.
Point KeptInside(const Rect& area, Point wanted, int width, int height) {
  const int x = std::max(area.x, std::min(wanted.x, area.x + area.width - width));
  const int y = std::max(area.y, std::min(wanted.y, area.y + area.height - height));
  return {x, y};
}

// 96 dpi is the unscaled size: 100 pixels at 144 dpi become 150. The product is taken in long long
// so that it cannot overflow, and fractions are dropped.
int AtDpi(int pixels, int dpi) { return static_cast<int>(static_cast<long long>(pixels) * dpi / 96); }

// Only the window's offset is scaled; area, width and height must already be in screen pixels.
Point TopLevelPlace(HWND window, const Rect& area, int dpi, int width, int height) {
  const Point wanted{area.x + AtDpi(window->pixelX, dpi), area.y + AtDpi(window->pixelY, dpi)};
  return KeptInside(area, wanted, width, height);
}

// A startup command of 0 or more replaces only an ordinary show; hiding, or an explicit request
// such as minimising, stands. A negative startup means none was given, and SW_SHOWDEFAULT then
// becomes SW_SHOWNORMAL.
int ShowCommandOf(int asked, int startup) {
  if (asked == SW_HIDE) return SW_HIDE;
  const bool ordinary = asked == SW_SHOWDEFAULT || asked == SW_SHOWNORMAL || asked == SW_SHOW;
  if (ordinary && startup >= 0) return startup;
  return asked == SW_SHOWDEFAULT ? SW_SHOWNORMAL : asked;
}

int ShowCommandAsked(HWND window) {
  if (!window->visible) return SW_HIDE;
  return window->showCommand != SW_HIDE ? window->showCommand : SW_SHOW;
}

bool IsMinimised(int command) {
  return command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
}

void EnterModalPrompt() { ++modalPrompts; }
void LeaveModalPrompt() { --modalPrompts; }

void TimerTicked(HWND window, UINT_PTR id) {
  if (!IsWindow(window)) return;
  // The program's own loop takes nothing from the queue until the prompt returns, so the tick is
  // dispatched at once instead of waiting there.
  if (modalPrompts > 0) {
    const MSG tick{window, WM_TIMER, id, 0};
    DispatchMessageA(&tick);
    return;
  }
  TimerElapsed(window, id);
}

// Joins with single spaces and adds no quotes, so an argument holding a space looks like two in
// the result.
std::string CommandLineOf(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  return joined;
}

}  // namespace kit
