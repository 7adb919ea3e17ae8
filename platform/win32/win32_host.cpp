// The window mirror of the Win32 host: one real window for every window, dialog and control of
// the layer, laid out from the dialog templates in dialog units as Windows computes them, and kept
// equal to the layer's records on every notice. What a person does goes to the layer's person
// calls; the real control then shows again whatever the layer holds, so Windows' own reaction (a
// tab it selected, text the layer refused) never sticks.
#include "platform/win32/win32_host.h"
#include "platform/win32/native.h"

#include "platform/host.h"
#include "platform/mirror_kit.h"
#include "platform/xpm.h"
#include "resources/art.h"

#include <algorithm>

namespace win32 {
namespace {

// The real window of one layer window and what was last shown of it.
struct Mirror {
  NativeWindow native = nullptr;
  kit::Shown shown;
};

kit::Registry<Mirror>& Mirrors() {
  static kit::Registry<Mirror> mirrors;
  return mirrors;
}

Mirror* Find(HWND window) { return Mirrors().Find(window); }

HWND AsLayer(LayerWindow window) { return static_cast<HWND>(window); }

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

// The items shown already stand (kit::Changes::items); a tab control shows no selection of none.
void MirrorItems(HWND window, Mirror& mirror, bool tabs) {
  const int count = static_cast<int>(window->items.size());
  int shown = NativeItemCount(mirror.native);
  while (shown > count) {
    RemoveLastNativeItem(mirror.native);
    --shown;
  }
  for (int i = shown; i < count; ++i) AppendNativeItem(mirror.native, window->items[static_cast<std::size_t>(i)].text);
  const int selection = kit::Selection(window);
  if (SelectedNativeItem(mirror.native) != selection && !(tabs && selection < 0)) SelectNativeItem(mirror.native, selection);
}

void MirrorState(HWND window) {
  Mirror* found = Find(window);
  if (found == nullptr) return;
  Mirror& mirror = *found;
  const kit::Changes changes = kit::TakeChanges(window, mirror.shown);
  // An edit shows what a person typed already; setting it again would move the caret.
  if (changes.text && (!kit::IsEdit(window) || NativeText(mirror.native) != window->text))
    SetNativeText(mirror.native, window->text);
  HMENU menu = GetMenu(window);
  if (changes.menu && menu != nullptr) SetNativeMenu(mirror.native, MenuOf(menu));
  for (const std::size_t at : changes.menuItems) {
    const MenuItem& item = kit::MenuItemAt(menu, at);
    EnableNativeMenuItem(mirror.native, item.command, item.enabled);
  }
  if (changes.acceptsFiles) SetNativeAcceptsFiles(mirror.native, kit::AcceptsFiles(window));
  if (changes.checked) SetNativeChecked(mirror.native, kit::Checked(window));
  if (changes.items || changes.selection) MirrorItems(window, mirror, IsTabControlWindow(window));
  if (changes.pixels) {
    // The layer's own buffer, shown where it is: a drawing tick copies and allocates nothing here.
    const Bitmap* shown = kit::PixelsToShow(window);
    ShowNativePixels(mirror.native, shown->pixels.data(), shown->width, shown->height);
  }
  if (changes.enabled) SetNativeEnabled(mirror.native, window->enabled);
  if (changes.visible) SetNativeVisible(mirror.native, window->visible);
}

// ---------------------------------------------------------------------------------------------
// Making the real windows.

void DesktopSize(int* width, int* height);

NativeRect PixelsOf(kit::Units units) { return DialogUnitsToPixels(units.x, units.y, units.cx, units.cy); }

// A control's style with the layer's own shown and enabled state: it is made that way at once.
std::uint32_t ControlStyle(HWND window) {
  const std::uint32_t rest = window->style & ~std::uint32_t{WS_VISIBLE | WS_DISABLED};
  return rest | (window->visible ? WS_VISIBLE : 0) | (window->enabled ? 0 : WS_DISABLED);
}

NativeWindow MakeControl(HWND window) {
  NativeWindow parent = NativeOf(window->parent);
  NativeRect rect = PixelsOf(kit::ControlUnits(window));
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
      rect.width = rect.height = kit::IconControlPixels;
      break;
    case ControlKind::TabControl:
      kind = NativeClass::TabControl;
      rect = {window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight};
      break;
  }
  NativeWindow native =
      CreateNative(kind, parent, window, window->id, ControlStyle(window), window->exStyle, rect, window->text);
  // Drawn behind the controls it surrounds.
  if (window->control != ControlKind::GroupBox && native != nullptr) RaiseNative(native);
  return native;
}

NativeWindow MakePopup(HWND window) {
  NativeWindow owner = NativeOf(kit::TopLevelOf(window->parent));
  const NativeRect area = DialogUnitsToPixels(0, 0, window->cx, window->cy);
  NativeWindow popup = CreateNative(NativeClass::Popup, owner, window, 0, window->style, window->exStyle,
                                    {0, 0, area.width, area.height}, window->text);
  if (popup == nullptr) return nullptr;
  FitNativeClient(popup, area.width, area.height);
  NativeRect placed = NativeBounds(popup);
  if ((window->style & DS_CENTER) != 0) {
    int width = 0, height = 0;
    DesktopSize(&width, &height);
    const kit::Point at = kit::CentredIn(0, 0, width, height, placed.width, placed.height);
    placed.x = at.x;
    placed.y = at.y;
  } else {
    const NativeRect at = DialogUnitsToPixels(window->x, window->y, 0, 0);
    placed.x = at.x;
    placed.y = at.y;
  }
  MoveNative(popup, placed);
  return popup;
}

// The dialog font Windows picks here may be wider than the one the program's window size was
// planned for: the tab control grows to hold its page, and the main window's client area to hold
// the tab control, as far in from the right and bottom as it lies from the left and top.
void FitAroundPage(HWND page) {
  HWND tabControl = page->parent;
  Mirror* tabs = Find(tabControl);
  Mirror* frame = tabControl->parent != nullptr ? Find(tabControl->parent) : nullptr;
  if (tabs == nullptr || frame == nullptr) return;
  const NativeRect needed = PixelsOf(kit::PageNeeds(page));
  NativeRect bounds = NativeBounds(tabs->native);
  if (bounds.width >= needed.width && bounds.height >= needed.height) return;
  bounds.width = std::max(bounds.width, needed.width);
  bounds.height = std::max(bounds.height, needed.height);
  MoveNative(tabs->native, bounds);
  FitNativeClient(frame->native, bounds.x + bounds.width + bounds.x, bounds.y + bounds.height + bounds.y);
}

void Created(HWND window) {
  NativeWindow native = nullptr;
  const NativeRect pixels{window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight};
  if (window->kind == WindowKind::Control) {
    native = MakeControl(window);
  } else if (IsTopLevelWindow(window)) {
    native = CreateNative(NativeClass::Frame, nullptr, window, 0, window->style, window->exStyle, pixels, window->text);
  } else if (IsPopupDialog(window)) {
    native = MakePopup(window);
  } else if (window->kind == WindowKind::Dialog) {
    native = CreateNative(NativeClass::Pane, NativeOf(window->parent), window, window->id, window->style,
                          window->exStyle, PixelsOf(kit::ControlUnits(window)), "");
    if (native != nullptr) RaiseNative(native);  // over the tab control's own page area
  } else {
    native = CreateNative(NativeClass::Pane, NativeOf(window->parent), window, window->id, window->style,
                          window->exStyle, pixels, "");
  }
  if (native == nullptr) return;
  // Made hidden and enabled; a control with its text, shown and enabled as the layer has it.
  const bool control = window->kind == WindowKind::Control;
  Mirror mirror{native, {}};
  mirror.shown.text = control ? window->text : std::string();
  mirror.shown.enabled = !control || window->enabled ? 1 : 0;
  mirror.shown.visible = control && window->visible ? 1 : 0;
  mirror.shown.acceptsFiles = 0;
  Mirrors().Add(window, std::move(mirror));
  MirrorState(window);
  if (window->kind == WindowKind::Dialog && !IsPopupDialog(window) && IsTabControlWindow(window->parent)) FitAroundPage(window);
}

void Changed(HWND window) { MirrorState(window); }

void Destroying(HWND window) {
  if (const std::optional<Mirror> gone = Mirrors().Remove(window); gone.has_value()) DestroyNative(gone->native);
}

void MenuChanged(HMENU menu) {
  if (menu == nullptr || menu->window == nullptr) return;
  MirrorState(menu->window);
}

constexpr WindowHost Win32Windows = {Created, Destroying, Changed, MenuChanged};

// ---------------------------------------------------------------------------------------------
// What a person does: the kit's person calls, which then show the layer again on the real window.

kit::Shown* ShownOf(HWND window) {
  Mirror* mirror = Find(window);
  return mirror != nullptr ? &mirror->shown : nullptr;
}

void PutBackText(HWND edit, std::string_view text) {
  if (const Mirror* mirror = Find(edit); mirror != nullptr) SetNativeText(mirror->native, text);
}

constexpr kit::Echo Echo = {ShownOf, MirrorState, PutBackText};

void Typed(LayerWindow layer, const std::string& text) { kit::PersonTyped(Echo, AsLayer(layer), text); }
void Clicked(LayerWindow layer) { kit::PersonClicked(Echo, AsLayer(layer)); }
void Picked(LayerWindow layer, int index) { kit::PersonPicked(Echo, AsLayer(layer), index); }
void PickedTab(LayerWindow layer, int index) { kit::PersonPickedTab(Echo, AsLayer(layer), index); }
void Command(LayerWindow layer, int command) { kit::PersonChoseCommand(Echo, AsLayer(layer), command); }
void Closed(LayerWindow layer) { kit::PersonClosed(Echo, AsLayer(layer)); }
void Character(LayerWindow layer, unsigned character) { kit::PersonTypedCharacter(Echo, AsLayer(layer), character); }
void Ticked(LayerWindow layer, std::uintptr_t id) { kit::TimerTicked(AsLayer(layer), id); }
void Dropped(LayerWindow layer, std::vector<std::string> paths) { kit::PersonDropped(Echo, AsLayer(layer), std::move(paths)); }

constexpr NativeEvents PersonEvents = {Typed, Clicked, Picked, PickedTab, Command, Closed, Character, Ticked, Dropped};

// ---------------------------------------------------------------------------------------------
// Prompts, the loop and the desktop.

NativeWindow OwnerOf(HWND owner) {
  const Mirror* top = Mirrors().OwnerOf(owner);
  return top != nullptr ? top->native : nullptr;
}

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  kit::EnterModalPrompt();
  const bool yes = NativeMessageBox(OwnerOf(owner), text, caption, type == MB_YESNO);
  kit::LeaveModalPrompt();
  if (type != MB_YESNO) return IDOK;
  return yes ? IDYES : IDNO;
}

bool ShowFileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) {
  const NativeFileDialog shown{request.save,
                               OwnerOf(request.owner),
                               request.title,
                               request.filters,
                               request.hasInitialDir,
                               request.initialDir,
                               request.flags,
                               request.defaultExtension};
  kit::EnterModalPrompt();
  const bool chosen = RunNativeFileDialog(shown, answer.path);
  kit::LeaveModalPrompt();
  return chosen;
}

bool WaitForInput() {
  if (!Mirrors().AnyTopLevelWindowLives()) return false;
  PumpNativeMessages();
  return Mirrors().AnyTopLevelWindowLives();
}

void TimerStarted(HWND window, UINT_PTR id, UINT intervalMs) { StartNativeTimer(window, id, intervalMs); }
void TimerStopped(HWND window, UINT_PTR id) { StopNativeTimer(window, id); }

void DesktopSize(int* width, int* height) {
  if (!WorkAreaSize(width, height)) {
    *width = DefaultDesktopWidth;
    *height = DefaultDesktopHeight;
  }
}

constexpr DialogHost Win32Prompts = {ShowMessageBox, ShowFileDialog};
constexpr LoopHost Win32Loop = {WaitForInput, TimerStarted, TimerStopped};
constexpr DesktopHost Win32Desktop = {DesktopSize};

void MakeIcons() {
  for (const int id : kit::ProgramIcons) {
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
  InstallHost({&Win32Windows, &Win32Prompts, &Win32Loop, &Win32Desktop});
}

void* RealWindowOf(const void* layerWindow) { return NativeOf(static_cast<HWND>(const_cast<void*>(layerWindow))); }

std::vector<std::string> ProgramArguments() { return CommandLineArguments(); }

}  // namespace win32
