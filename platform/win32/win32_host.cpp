// The window mirror of the Win32 host: one real window for every window, dialog and control of
// the layer, laid out from the dialog templates in dialog units as Windows computes them, and kept
// equal to the layer's records on every notice. What a person does goes to the layer's person
// calls; the real control then shows again whatever the layer holds, so Windows' own reaction (a
// tab it selected, text the layer refused) never sticks.
#include "platform/win32/win32_host.h"
#include "platform/win32/native.h"

#include "platform/host.h"
#include "platform/mirror_kit.h"

#include <algorithm>

namespace win32 {
namespace {

// The real window of one layer window and what was last shown of it.
struct Mirror {
  NativeWindow native = nullptr;
  kit::Shown shown;
  int dpi = 96;         // top-level windows: the resolution their windows are laid out at
  bool placed = false;  // top-level windows: shown, so where a person may have moved them since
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
    for (const MenuItem& item : popup.items)
      shown.items.push_back({item.separator, item.text, item.command, item.enabled});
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
  if (SelectedNativeItem(mirror.native) != selection && !(tabs && selection < 0))
    SelectNativeItem(mirror.native, selection);
}

// The show command the program was started with, for the first showing of a top-level window
// only; -1 after it.
int TakeStartupShowCommand() {
  static int startup = StartupShowCommand();
  const int taken = startup;
  startup = -1;
  return taken;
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
  if (changes.visible && IsTopLevelWindow(window)) {
    ShowNative(mirror.native, kit::ShowCommandOf(kit::ShowCommandAsked(window), TakeStartupShowCommand()));
    if (window->visible) mirror.placed = true;
  } else if (changes.visible) {
    SetNativeVisible(mirror.native, window->visible);
  }
}

// ---------------------------------------------------------------------------------------------
// Making the real windows.

// The layer's pixels are the program's, at 96 dpi; the real windows are laid out at the resolution
// of the top-level window they lie in (kit::AtDpi): the frame, or a popup dialog, which is a window
// of its own on the screen and may be moved to another.
int DpiOf(HWND window) {
  HWND top = window;
  while (top->parent != nullptr && !IsPopupDialog(top)) top = top->parent;
  const Mirror* mirror = Find(top);
  return mirror != nullptr ? mirror->dpi : NativeDpi(nullptr);
}

NativeRect PixelsOf(kit::Units units, int dpi) {
  return DialogUnitsToPixels(units.x, units.y, units.cx, units.cy, dpi);
}
NativeRect ScaledPixels(HWND window, int dpi) {
  return {kit::AtDpi(window->pixelX, dpi), kit::AtDpi(window->pixelY, dpi), kit::AtDpi(window->pixelWidth, dpi),
          kit::AtDpi(window->pixelHeight, dpi)};
}

// Where a child window lies in its parent at dpi: a control or a page at its template's place, a
// window made in pixels at the program's pixels scaled.
NativeRect PlaceOf(HWND window, int dpi) {
  if (window->kind == WindowKind::Control) {
    if (window->control == ControlKind::TabControl) return ScaledPixels(window, dpi);
    NativeRect rect = PixelsOf(kit::ControlUnits(window), dpi);  // a drop-down list: the dropped list's height
    if (window->control == ControlKind::IconStatic) rect.width = rect.height = kit::AtDpi(kit::IconControlPixels, dpi);
    return rect;
  }
  if (window->kind == WindowKind::Dialog) return PixelsOf(kit::ControlUnits(window), dpi);
  return ScaledPixels(window, dpi);
}

NativeClass ClassOf(ControlKind control) {
  switch (control) {
    case ControlKind::Static:
    case ControlKind::Frame: return NativeClass::Static;
    case ControlKind::Edit: return NativeClass::Edit;
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton: return NativeClass::Button;
    case ControlKind::ComboBox: return NativeClass::ComboBox;
    case ControlKind::IconStatic: return NativeClass::Icon;
    case ControlKind::TabControl: return NativeClass::TabControl;
  }
  return NativeClass::Static;
}

// A control's style with the layer's own shown and enabled state: it is made that way at once.
std::uint32_t ControlStyle(HWND window) {
  const std::uint32_t rest = window->style & ~std::uint32_t{WS_VISIBLE | WS_DISABLED};
  return rest | (window->visible ? WS_VISIBLE : 0) | (window->enabled ? 0 : WS_DISABLED);
}

NativeWindow MakeControl(HWND window) {
  const int dpi = DpiOf(window);
  NativeWindow native = CreateNative(ClassOf(window->control), NativeOf(window->parent), window, window->id,
                                     ControlStyle(window), window->exStyle, PlaceOf(window, dpi), window->text, dpi);
  // Drawn behind the controls it surrounds.
  if (window->control != ControlKind::GroupBox && native != nullptr) RaiseNative(native);
  return native;
}

// The client area the program reckons its top-level window has (the layer's, at 96 dpi), at dpi.
void FitFrame(HWND window, Mirror& mirror) {
  RECT client{};
  GetClientRect(window, &client);
  FitNativeClient(mirror.native, kit::AtDpi(client.right, mirror.dpi), kit::AtDpi(client.bottom, mirror.dpi),
                  mirror.dpi);
}

NativeRect ScreenWorkArea() {
  NativeRect area{};
  if (!WorkArea(&area)) area = {0, 0, DefaultDesktopWidth, DefaultDesktopHeight};
  return area;
}

// Until it is first shown the main window follows its size to its place: the program's, from the
// work area's corner, and wholly inside the work area where it fits.
void PlaceFrame(HWND window, Mirror& mirror) {
  if (mirror.placed) return;
  const NativeRect area = ScreenWorkArea();
  NativeRect bounds = NativeBounds(mirror.native);
  const kit::Point at =
      kit::TopLevelPlace(window, {area.x, area.y, area.width, area.height}, mirror.dpi, bounds.width, bounds.height);
  bounds.x = at.x;
  bounds.y = at.y;
  MoveNative(mirror.native, bounds);
}

// A popup dialog's client area is its template's size at dpi.
NativeRect PopupClient(HWND window, int dpi) { return DialogUnitsToPixels(0, 0, window->cx, window->cy, dpi); }
void FitPopup(HWND window, NativeWindow popup, int dpi) {
  const NativeRect area = PopupClient(window, dpi);
  FitNativeClient(popup, area.width, area.height, dpi);
}

NativeWindow MakePopup(HWND window) {
  NativeWindow owner = NativeOf(kit::TopLevelOf(window->parent));
  const int dpi = DpiOf(window->parent);
  const NativeRect area = PopupClient(window, dpi);
  NativeWindow popup = CreateNative(NativeClass::Popup, owner, window, 0, window->style, window->exStyle,
                                    {0, 0, area.width, area.height}, window->text, dpi);
  if (popup == nullptr) return nullptr;
  FitPopup(window, popup, dpi);
  NativeRect placed = NativeBounds(popup);
  if ((window->style & DS_CENTER) != 0) {
    const NativeRect work = ScreenWorkArea();
    const kit::Point at = kit::CentredIn(work.x, work.y, work.width, work.height, placed.width, placed.height);
    placed.x = at.x;
    placed.y = at.y;
  } else {
    const NativeRect at = DialogUnitsToPixels(window->x, window->y, 0, 0, dpi);
    placed.x = at.x;
    placed.y = at.y;
  }
  MoveNative(popup, placed);
  return popup;
}

// The dialog font may be wider than the one the program's window size was planned for: the tab
// control grows to hold its page, and the main window's client area to hold the tab control, as
// far in from the right and bottom as it lies from the left and top (only where it is smaller
// than that when growOnly).
void FitAroundPage(HWND page, bool growOnly = false) {
  HWND tabControl = page->parent;
  Mirror* tabs = Find(tabControl);
  Mirror* frame = tabControl->parent != nullptr ? Find(tabControl->parent) : nullptr;
  if (tabs == nullptr || frame == nullptr) return;
  const NativeRect needed = PixelsOf(kit::PageNeeds(page), frame->dpi);
  NativeRect bounds = NativeBounds(tabs->native);
  if (bounds.width >= needed.width && bounds.height >= needed.height) return;
  bounds.width = std::max(bounds.width, needed.width);
  bounds.height = std::max(bounds.height, needed.height);
  MoveNative(tabs->native, bounds);
  int width = bounds.x + bounds.width + bounds.x;
  int height = bounds.y + bounds.height + bounds.y;
  if (growOnly) {
    const NativeRect client = NativeClientSize(frame->native);
    if (client.width >= width && client.height >= height) return;
    width = std::max(width, client.width);
    height = std::max(height, client.height);
  }
  FitNativeClient(frame->native, width, height, frame->dpi);
  PlaceFrame(tabControl->parent, *frame);
}

void Created(HWND window) {
  NativeWindow native = nullptr;
  int dpi = 96;
  if (window->kind == WindowKind::Control) {
    native = MakeControl(window);
  } else if (IsTopLevelWindow(window)) {
    dpi = NativeDpi(nullptr);
    native = CreateNative(NativeClass::Frame, nullptr, window, 0, window->style, window->exStyle,
                          ScaledPixels(window, dpi), window->text, dpi);
    if (native != nullptr) dpi = NativeDpi(native);
  } else if (IsPopupDialog(window)) {
    dpi = DpiOf(window->parent);
    native = MakePopup(window);
  } else {
    const int at = DpiOf(window);
    native = CreateNative(NativeClass::Pane, NativeOf(window->parent), window, window->id, window->style,
                          window->exStyle, PlaceOf(window, at), "", at);
    // A page lies over the tab control's own page area.
    if (native != nullptr && window->kind == WindowKind::Dialog) RaiseNative(native);
  }
  if (native == nullptr) return;
  // Made hidden and enabled; a control with its text, shown and enabled as the layer has it.
  const bool control = window->kind == WindowKind::Control;
  Mirror mirror{native, {}};
  mirror.shown.text = control ? window->text : std::string();
  mirror.shown.enabled = !control || window->enabled ? 1 : 0;
  mirror.shown.visible = control && window->visible ? 1 : 0;
  mirror.shown.showCommand = SW_HIDE;
  mirror.shown.acceptsFiles = 0;
  mirror.dpi = dpi;
  Mirror& added = Mirrors().Add(window, std::move(mirror));
  MirrorState(window);
  if (IsTopLevelWindow(window)) {
    FitFrame(window, added);  // with its menu bar, now that it has it
    PlaceFrame(window, added);
  }
  if (window->kind == WindowKind::Dialog && !IsPopupDialog(window) && IsTabControlWindow(window->parent))
    FitAroundPage(window);
}

// The main window or a popup dialog on a screen of another resolution: every window in it made
// again at that resolution's font and dialog units, in the place Windows suggests, the main window
// of the size it suggests, which grows only where a page needs more, a popup of its template's.
void DpiChanged(LayerWindow layer, int dpi, NativeRect suggested) {
  HWND top = AsLayer(layer);
  Mirror* frame = Find(top);
  if (frame == nullptr || dpi <= 0 || frame->dpi == dpi) return;
  frame->dpi = dpi;
  MoveNative(frame->native, suggested);
  if (IsPopupDialog(top)) FitPopup(top, frame->native, dpi);
  std::vector<HWND> pages;
  std::vector<HWND> below(top->children.begin(), top->children.end());
  while (!below.empty()) {
    HWND window = below.back();
    below.pop_back();
    if (IsPopupDialog(window)) continue;  // a window of its own, laid out when it is made
    below.insert(below.end(), window->children.begin(), window->children.end());
    const Mirror* mirror = Find(window);
    if (mirror == nullptr) continue;
    SetNativeFont(mirror->native, dpi);
    MoveNative(mirror->native, PlaceOf(window, dpi));
    if (window->kind == WindowKind::Dialog && IsTabControlWindow(window->parent)) pages.push_back(window);
  }
  for (HWND page : pages) FitAroundPage(page, true);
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
void Dropped(LayerWindow layer, std::vector<std::string> paths) {
  kit::PersonDropped(Echo, AsLayer(layer), std::move(paths));
}

constexpr NativeEvents PersonEvents = {Typed,  Clicked,   Picked, PickedTab, Command,
                                       Closed, Character, Ticked, Dropped,   DpiChanged};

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
  const NativeFileDialog shown{request.save,          OwnerOf(request.owner), request.title, request.filters,
                               request.hasInitialDir, request.initialDir,     request.flags, request.defaultExtension};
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

// The work area in the program's pixels (at 96 dpi, as the layer reckons), its origin included.
void LayerWorkArea(RECT* area) {
  const NativeRect work = ScreenWorkArea();
  const int dpi = NativeDpi(nullptr);
  const auto unscaled = [dpi](int pixels) { return static_cast<int>(static_cast<long long>(pixels) * 96 / dpi); };
  *area = {unscaled(work.x), unscaled(work.y), unscaled(work.x + work.width), unscaled(work.y + work.height)};
}

constexpr DialogHost Win32Prompts = {ShowMessageBox, ShowFileDialog};
constexpr LoopHost Win32Loop = {WaitForInput, TimerStarted, TimerStopped};
constexpr DesktopHost Win32Desktop = {LayerWorkArea};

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
