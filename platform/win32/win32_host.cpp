// The window mirror of the Win32 host: one real window for every window, dialog and control of
// the layer, laid out from the dialog templates in dialog units as Windows computes them, and kept
// equal to the layer's records on every notice. What a person does goes to the layer's person
// calls; the real control then shows again whatever the layer holds, so Windows' own reaction (a
// tab it selected, text the layer refused) never sticks.
#include "platform/win32/win32_host.h"
#include "platform/win32/native.h"

#include "platform/dialogs.h"
#include "platform/drop_files.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/message_loop.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "platform/windows_internal.h"
#include "platform/xpm.h"
#include "resources/art.h"

#include <algorithm>
#include <unordered_map>

namespace win32 {
namespace {

// The real window of one layer window and what was last shown of it.
struct Mirror {
  NativeWindow native = nullptr;
  std::string shownText;
  bool enabled = true;
  bool visible = false;
  int checked = -1;
  int selection = -2;
  HMENU menu = nullptr;
  std::vector<bool> menuEnabled;  // one per menu item in menu order
  std::uint64_t drawCount = 0;
  bool acceptsFiles = false;
};

std::unordered_map<HWND, Mirror>& Mirrors() {
  static std::unordered_map<HWND, Mirror> mirrors;
  return mirrors;
}

Mirror* Find(HWND window) {
  const auto at = Mirrors().find(window);
  return at != Mirrors().end() ? &at->second : nullptr;
}

HWND AsLayer(LayerWindow window) { return static_cast<HWND>(window); }


HWND TopLevelOf(HWND window) {
  HWND top = window;
  while (top != nullptr && top->parent != nullptr) top = top->parent;
  return top;
}

NativeWindow NativeOf(HWND window) {
  const Mirror* mirror = window != nullptr ? Find(window) : nullptr;
  return mirror != nullptr ? mirror->native : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mirroring the layer's state.

std::vector<NativeMenuPopup> MenuOf(HMENU menu) {
  std::vector<NativeMenuPopup> popups;
  for (const Menu::Popup& popup : menu->popups) {
    NativeMenuPopup shown{popup.text, {}};
    for (const MenuItem& item : popup.items) shown.items.push_back({item.separator, item.text, item.command, item.enabled});
    popups.push_back(std::move(shown));
  }
  return popups;
}

void MirrorMenu(HWND window, Mirror& mirror) {
  HMENU menu = GetMenu(window);
  if (menu != mirror.menu) {
    mirror.menu = menu;
    mirror.menuEnabled.clear();
    if (menu != nullptr) {
      SetNativeMenu(mirror.native, MenuOf(menu));
      for (const Menu::Popup& popup : menu->popups)
        for (const MenuItem& item : popup.items) mirror.menuEnabled.push_back(item.enabled);
    }
    return;
  }
  if (menu == nullptr) return;
  std::size_t at = 0;
  for (const Menu::Popup& popup : menu->popups)
    for (const MenuItem& item : popup.items) {
      if (at < mirror.menuEnabled.size() && mirror.menuEnabled[at] != item.enabled && !item.separator) {
        EnableNativeMenuItem(mirror.native, item.command, item.enabled);
        mirror.menuEnabled[at] = item.enabled;
      }
      ++at;
    }
}

// The layer only ever appends to a list and never changes an item's text, so the items shown
// already stand.
void MirrorItems(HWND window, Mirror& mirror, bool tabs) {
  const int count = static_cast<int>(window->items.size());
  int shown = NativeItemCount(mirror.native);
  while (shown > count) {
    RemoveLastNativeItem(mirror.native);
    --shown;
  }
  for (int i = shown; i < count; ++i) AppendNativeItem(mirror.native, window->items[static_cast<std::size_t>(i)].text);
  if (tabs)
    for (int i = 0; i < std::min(shown, count); ++i) SetNativeItemText(mirror.native, i, window->items[static_cast<std::size_t>(i)].text);
  const int selection = window->selection >= 0 && window->selection < count ? window->selection : -1;
  if (SelectedNativeItem(mirror.native) != selection && !(tabs && selection < 0)) SelectNativeItem(mirror.native, selection);
  mirror.selection = selection;
}

void MirrorPixels(HWND window, Mirror& mirror) {
  const Bitmap* shown = WindowPixels(window);
  if (shown == nullptr || shown->width <= 0 || shown->height <= 0 || shown->pixels.empty()) return;
  if (WindowDrawCount(window) == mirror.drawCount) return;
  mirror.drawCount = WindowDrawCount(window);
  // The layer's own buffer, shown where it is: a drawing tick copies and allocates nothing here.
  ShowNativePixels(mirror.native, shown->pixels.data(), shown->width, shown->height);
}

bool IsEdit(HWND window) { return window->kind == WindowKind::Control && window->control == ControlKind::Edit; }

void MirrorState(HWND window) {
  Mirror* found = Find(window);
  if (found == nullptr) return;
  Mirror& mirror = *found;
  const bool iconControl = window->kind == WindowKind::Control && window->control == ControlKind::IconStatic;
  const bool listLike = window->kind == WindowKind::Control &&
                        (window->control == ControlKind::ComboBox || window->control == ControlKind::TabControl);
  // An edit shows what a person typed already; setting it again would move the caret.
  if (!iconControl && !listLike && mirror.shownText != window->text) {
    if (!IsEdit(window) || NativeText(mirror.native) != window->text) SetNativeText(mirror.native, window->text);
    mirror.shownText = window->text;
  }
  if (IsTopLevelWindow(window)) {
    MirrorMenu(window, mirror);
    const bool acceptsFiles = (window->exStyle & WS_EX_ACCEPTFILES) != 0;
    if (mirror.acceptsFiles != acceptsFiles) SetNativeAcceptsFiles(mirror.native, acceptsFiles);
    mirror.acceptsFiles = acceptsFiles;
  }
  if (window->kind == WindowKind::Control &&
      (window->control == ControlKind::RadioButton || window->control == ControlKind::CheckBox)) {
    const int checked = window->checkState == BST_CHECKED ? 1 : 0;  // any other state shows unchecked
    if (mirror.checked != checked) SetNativeChecked(mirror.native, checked == 1);
    mirror.checked = checked;
  }
  if (listLike) MirrorItems(window, mirror, window->control == ControlKind::TabControl);
  if (iconControl) MirrorPixels(window, mirror);
  if (mirror.enabled != window->enabled) SetNativeEnabled(mirror.native, window->enabled);
  mirror.enabled = window->enabled;
  if (mirror.visible != window->visible) SetNativeVisible(mirror.native, window->visible);
  mirror.visible = window->visible;
}

// ---------------------------------------------------------------------------------------------
// Making the real windows.

NativeRect DialogRect(HWND window) { return DialogUnitsToPixels(window->x, window->y, window->cx, window->cy); }

NativeWindow MakeControl(HWND window) {
  NativeWindow parent = NativeOf(window->parent);
  NativeRect rect = DialogRect(window);
  NativeClass kind = NativeClass::Static;
  switch (window->control) {
    case ControlKind::Static:
    case ControlKind::Frame: kind = NativeClass::Static; break;
    case ControlKind::Edit: kind = NativeClass::Edit; break;
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton: kind = NativeClass::Button; break;
    case ControlKind::ComboBox: kind = NativeClass::ComboBox; break;  // its height is the dropped list's
    case ControlKind::IconStatic:
      kind = NativeClass::Icon;
      rect.width = rect.height = 32;  // the control takes the icon's size
      break;
    case ControlKind::TabControl:
      kind = NativeClass::TabControl;
      rect = {window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight};
      break;
  }
  NativeWindow native = CreateNative(kind, parent, window, window->id, window->style, window->exStyle, rect, window->text);
  // Drawn behind the controls it surrounds.
  if (window->control != ControlKind::GroupBox && native != nullptr) RaiseNative(native);
  return native;
}

NativeWindow MakePopup(HWND window) {
  NativeWindow owner = NativeOf(TopLevelOf(window->parent));
  const NativeRect area = DialogUnitsToPixels(0, 0, window->cx, window->cy);
  NativeWindow popup = CreateNative(NativeClass::Popup, owner, window, 0, window->style, window->exStyle,
                                    {0, 0, area.width, area.height}, window->text);
  if (popup == nullptr) return nullptr;
  FitNativeClient(popup, area.width, area.height);
  NativeRect placed = NativeBounds(popup);
  if ((window->style & DS_CENTER) != 0) {
    int width = 0, height = 0;
    WorkAreaSize(&width, &height);
    placed.x = (width - placed.width) / 2;
    placed.y = (height - placed.height) / 2;
  } else {
    const NativeRect at = DialogUnitsToPixels(window->x, window->y, 0, 0);
    placed.x = at.x;
    placed.y = at.y;
  }
  MoveNative(popup, placed);
  return popup;
}

// The dialog font Windows picks here may be wider than the one the program's window size was
// planned for: the tab control grows to hold its page, the page as far in from the right and
// bottom as from the left, and the main window's client area to hold the tab control.
void FitAroundPage(HWND page) {
  HWND tabControl = page->parent;
  Mirror* tabs = Find(tabControl);
  Mirror* frame = tabControl->parent != nullptr ? Find(tabControl->parent) : nullptr;
  if (tabs == nullptr || frame == nullptr) return;
  const NativeRect needed = DialogUnitsToPixels(0, 0, page->x + page->cx + page->x, page->y + page->cy + page->x);
  NativeRect bounds = NativeBounds(tabs->native);
  if (bounds.width >= needed.width && bounds.height >= needed.height) return;
  bounds.width = std::max(bounds.width, needed.width);
  bounds.height = std::max(bounds.height, needed.height);
  MoveNative(tabs->native, bounds);
  FitNativeClient(frame->native, bounds.x + bounds.width + bounds.x, bounds.y + bounds.height + bounds.y);
}

void Created(HWND window) {
  NativeWindow native = nullptr;
  if (window->kind == WindowKind::Control) {
    native = MakeControl(window);
  } else if (IsTopLevelWindow(window)) {
    native = CreateNative(NativeClass::Frame, nullptr, window, 0, window->style, window->exStyle,
                          {window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight}, window->text);
  } else if (IsPopupDialog(window)) {
    native = MakePopup(window);
  } else if (window->kind == WindowKind::Dialog) {
    native = CreateNative(NativeClass::Pane, NativeOf(window->parent), window, window->id, window->style,
                          window->exStyle, DialogRect(window), "");
    if (native != nullptr) RaiseNative(native);  // over the tab control's own page area
  } else {
    native = CreateNative(NativeClass::Pane, NativeOf(window->parent), window, window->id, window->style,
                          window->exStyle, {window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight},
                          "");
  }
  if (native == nullptr) return;
  Mirror mirror;
  mirror.native = native;
  mirror.shownText = window->kind == WindowKind::Control ? window->text : std::string();
  Mirrors()[window] = mirror;
  MirrorState(window);
  if (window->kind == WindowKind::Dialog && !IsPopupDialog(window) && IsTabControlWindow(window->parent)) FitAroundPage(window);
}

void Changed(HWND window) { MirrorState(window); }

void Destroying(HWND window) {
  for (const TimerInfo& timer : RunningTimers())
    if (timer.window == window) StopNativeTimer(window, timer.id);
  const auto at = Mirrors().find(window);
  if (at == Mirrors().end()) return;
  NativeWindow native = at->second.native;
  Mirrors().erase(at);
  DestroyNative(native);
}

void MenuChanged(HMENU menu) {
  if (menu == nullptr || menu->window == nullptr) return;
  MirrorState(menu->window);
}

constexpr WindowHost Win32Windows = {Created, Destroying, Changed, MenuChanged};

// ---------------------------------------------------------------------------------------------
// What a person does: the layer's person calls, then the real window shows the layer again.

void Typed(LayerWindow layer, const std::string& text) {
  HWND edit = AsLayer(layer);
  if (Find(edit) == nullptr) return;
  PersonTypesText(edit, text);
  Mirror* mirror = Find(edit);
  if (mirror == nullptr) return;
  // Refused text (a letter pasted into a number-only edit) gives way to the layer's text.
  if (edit->text != text) SetNativeText(mirror->native, edit->text);
  mirror->shownText = edit->text;
}

void RefreshSiblings(HWND control) {
  if (control->parent == nullptr) return;
  for (HWND sibling : control->parent->children) MirrorState(sibling);
}

void Clicked(LayerWindow layer) {
  HWND button = AsLayer(layer);
  if (Find(button) == nullptr) return;
  HWND parent = button->parent;
  PersonClicksButton(button);
  if (Find(button) != nullptr && IsWindow(parent)) RefreshSiblings(button);
}

void Picked(LayerWindow layer, int index) {
  HWND list = AsLayer(layer);
  if (Find(list) == nullptr) return;
  PersonPicksListEntry(list, index);
  MirrorState(list);
}

void PickedTab(LayerWindow layer, int index) {
  HWND tabControl = AsLayer(layer);
  if (Find(tabControl) == nullptr) return;
  PersonSelectsTab(tabControl, index);
  MirrorState(tabControl);
}

void Command(LayerWindow layer, int command) {
  if (Find(AsLayer(layer)) != nullptr) PersonChoosesMenuCommand(AsLayer(layer), command);
}

void Closed(LayerWindow layer) {
  if (Find(AsLayer(layer)) != nullptr) SendMessageA(AsLayer(layer), WM_CLOSE, 0, 0);
}

void Character(LayerWindow layer, unsigned character) {
  if (Find(AsLayer(layer)) != nullptr && character < 128) SendMessageA(AsLayer(layer), WM_CHAR, character, 0);
}

// Outside a modal prompt a tick is queued for the program's loop, like any other message. A
// prompt's own loop dispatches ticks itself, so that the About box's logo keeps moving meanwhile.
void Ticked(LayerWindow layer, std::uintptr_t id, bool inModalPrompt) {
  HWND window = AsLayer(layer);
  if (!IsWindow(window)) return;
  if (inModalPrompt) {
    const MSG tick{window, WM_TIMER, id, 0};
    DispatchMessageA(&tick);
    return;
  }
  TimerElapsed(window, id);
}

void Dropped(LayerWindow layer, std::vector<std::string> paths) {
  if (Find(AsLayer(layer)) != nullptr) PersonDropsFiles(AsLayer(layer), std::move(paths));
}

constexpr NativeEvents PersonEvents = {Typed, Clicked, Picked, PickedTab, Command, Closed, Character, Ticked, Dropped};

// ---------------------------------------------------------------------------------------------
// Prompts, the loop and the desktop.

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  const bool yes = NativeMessageBox(IsWindow(owner) ? NativeOf(TopLevelOf(owner)) : nullptr, text, caption, type == MB_YESNO);
  if (type != MB_YESNO) return IDOK;
  return yes ? IDYES : IDNO;
}

bool ShowFileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) {
  const NativeFileDialog shown{request.save,
                               IsWindow(request.owner) ? NativeOf(TopLevelOf(request.owner)) : nullptr,
                               request.title,
                               request.filters,
                               request.hasInitialDir,
                               request.initialDir,
                               request.flags,
                               request.defaultExtension};
  return RunNativeFileDialog(shown, answer.path);
}

bool AnyTopLevelWindowLives() {
  return std::ranges::any_of(Mirrors(), [](const auto& entry) { return IsTopLevelWindow(entry.first); });
}

bool WaitForInput() {
  if (!AnyTopLevelWindowLives()) return false;
  PumpNativeMessages();
  return AnyTopLevelWindowLives();
}

void TimerStarted(HWND window, UINT_PTR id, UINT intervalMs) { StartNativeTimer(window, id, intervalMs); }
void TimerStopped(HWND window, UINT_PTR id) { StopNativeTimer(window, id); }

void DesktopSize(int* width, int* height) { WorkAreaSize(width, height); }

constexpr DialogHost Win32Prompts = {ShowMessageBox, ShowFileDialog};
constexpr LoopHost Win32Loop = {WaitForInput, TimerStarted, TimerStopped};
constexpr DesktopHost Win32Desktop = {DesktopSize};

void MakeIcons() {
  for (const int id : {102, 110}) {
    const Bitmap large = DecodeXpm(IconXpm(id, 32));
    const Bitmap small = DecodeXpm(IconXpm(id, 16));
    if (large.width != 32 || small.width != 16) continue;
    SetNativeIcon(id, large.pixels.data(), small.pixels.data());
  }
}

}  // namespace

void Install() {
  MakeIcons();
  SetNativeEvents(&PersonEvents);
  SetWindowHost(&Win32Windows);
  SetDialogHost(&Win32Prompts);
  SetLoopHost(&Win32Loop);
  SetDesktopHost(&Win32Desktop);
}

std::string ProgramArguments() { return CommandLineArguments(); }

}  // namespace win32
