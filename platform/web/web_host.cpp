// The window mirror of the web host: one element of the page for every window, dialog and control
// of the layer, laid out from the dialog templates in dialog units of the page's dialog font, kept
// equal to the layer's records on every notice. The page's part (site/page.js) only makes and
// changes elements and queues what a person does; the program's loop takes that queue here, while
// it waits for input, and hands each event to the kit's person calls, after which the element shows
// again whatever the layer holds.
//
// The loop and the prompts block as the program expects: the build's ASYNCIFY lets a wait here
// return to the browser and resume once the page has an event, so no rule of the program is turned
// inside out into callbacks, and the page never calls into the program while it is waiting.
#include "platform/web/web_host.h"

#include "platform/host.h"
#include "platform/mirror_kit.h"

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The page's calls (site/page.js), one line each.

// clang-format off
EM_JS(void, PageBaseUnits, (int* units), {
  const measured = Module.skaldrunPage.baseUnits();
  HEAP32[units >> 2] = measured[0];
  HEAP32[(units >> 2) + 1] = measured[1];
});
EM_JS(void, PageMake, (const void* window, int kind, const void* parent, int x, int y, int width, int height,
                       const char* text, int style), {
  Module.skaldrunPage.make(window, kind, parent, x, y, width, height, UTF8ToString(text), style);
});
EM_JS(void, PageMove, (const void* window, int x, int y, int width, int height), {
  Module.skaldrunPage.move(window, x, y, width, height);
});
EM_JS(void, PageDestroy, (const void* window), { Module.skaldrunPage.destroy(window); });
EM_JS(void, PageSetText, (const void* window, const char* text), {
  Module.skaldrunPage.setText(window, UTF8ToString(text));
});
EM_JS(void, PageSetName, (const void* window, const char* name), {
  Module.skaldrunPage.setName(window, UTF8ToString(name));
});
EM_JS(void, PageSetEnabled, (const void* window, int enabled), { Module.skaldrunPage.setEnabled(window, enabled); });
EM_JS(void, PageSetVisible, (const void* window, int visible), { Module.skaldrunPage.setVisible(window, visible); });
EM_JS(void, PageSetChecked, (const void* window, int checked), { Module.skaldrunPage.setChecked(window, checked); });
EM_JS(void, PageSetItem, (const void* window, int index, const char* text), {
  Module.skaldrunPage.setItem(window, index, UTF8ToString(text));
});
EM_JS(void, PageTrimItems, (const void* window, int count), { Module.skaldrunPage.trimItems(window, count); });
EM_JS(void, PageSelect, (const void* window, int index), { Module.skaldrunPage.select(window, index); });
EM_JS(void, PageClearMenu, (const void* window), { Module.skaldrunPage.clearMenu(window); });
EM_JS(void, PageAddMenuPopup, (const void* window, const char* text), {
  Module.skaldrunPage.addMenuPopup(window, UTF8ToString(text));
});
EM_JS(void, PageAddMenuItem, (const void* window, const char* text, int command, int enabled, int separator), {
  Module.skaldrunPage.addMenuItem(window, UTF8ToString(text), command, enabled, separator);
});
EM_JS(void, PageEnableMenuItem, (const void* window, int at, int enabled), {
  Module.skaldrunPage.enableMenuItem(window, at, enabled);
});
EM_JS(void, PageAcceptFiles, (const void* window, int accepts), { Module.skaldrunPage.acceptFiles(window, accepts); });
EM_JS(void, PageShowPixels, (const void* window, const void* pixels, int width, int height), {
  Module.skaldrunPage.showPixels(window, pixels, width, height);
});
EM_JS(void, PageShowIcon, (const void* window, const void* pixels, int size), {
  Module.skaldrunPage.showIcon(window, pixels, size);
});
EM_JS(void, PageShowBox, (const void* owner, const char* text, const char* caption, int yesNo), {
  Module.skaldrunPage.showBox(owner, UTF8ToString(text), UTF8ToString(caption), yesNo);
});
EM_JS(void, PageStartTimer, (const void* window, int id, int intervalMs), {
  Module.skaldrunPage.startTimer(window, id, intervalMs);
});
EM_JS(void, PageStopTimer, (const void* window, int id), { Module.skaldrunPage.stopTimer(window, id); });
EM_JS(void, PageWaitForEvent, (), { Asyncify.handleSleep(Module.skaldrunPage.whenEvent); });
EM_JS(int, PageNextEvent, (), { return Module.skaldrunPage.nextEvent(); });
EM_JS(const void*, PageEventWindow, (), { return Module.skaldrunPage.event.window; });
EM_JS(int, PageEventNumber, (), { return Module.skaldrunPage.event.number; });
EM_JS(char*, PageEventText, (), { return allocateUTF8(Module.skaldrunPage.event.text); });
EM_ASYNC_JS(char*, PageFileDialog, (int save, const char* title, const char* filters, const char* defaultExtension), {
  const path = await Module.skaldrunFiles.choose(save !== 0, UTF8ToString(title), UTF8ToString(filters),
                                                 UTF8ToString(defaultExtension));
  return path === null ? 0 : allocateUTF8(path);
});
EM_JS(void, PageProgramEnded, (int code), { Module.skaldrunPage.programEnded(code); });
EM_JS(void, PageWorkArea, (int* area), {
  const size = Module.skaldrunPage.workArea();
  HEAP32[area >> 2] = size[0];
  HEAP32[(area >> 2) + 1] = size[1];
});
// clang-format on

// What the page's events are (site/page.js: Events).
enum Event {
  NoEvent = 0,
  Typed = 1,
  Clicked = 2,
  Picked = 3,
  PickedTab = 4,
  Command = 5,
  Closed = 6,
  Character = 7,
  Ticked = 8,
  Dropped = 9,
  Answered = 10,
};

// The kinds of element the page makes (site/page.js: Kinds).
enum Kind {
  KindFrame = 1,
  KindPopup = 2,
  KindPane = 3,
  KindLabel = 4,
  KindEdit = 5,
  KindGroup = 6,
  KindRadio = 7,
  KindCheck = 8,
  KindButton = 9,
  KindList = 10,
  KindIcon = 11,
  KindBox = 12,
  KindTabs = 13,
  KindPage = 14,
};

// ---------------------------------------------------------------------------------------------
// The mirror.

struct Mirror {
  kit::Shown shown;
  int width = 0, height = 0;  // the element's size in CSS pixels, as laid out
};

kit::Registry<Mirror>& Mirrors() {
  static kit::Registry<Mirror> mirrors;
  return mirrors;
}
Mirror* Find(HWND window) { return Mirrors().Find(window); }

int baseWidth = 6;
int baseHeight = 13;

// Dialog units to CSS pixels, rounded as MulDiv rounds: the Qt host's arithmetic on the page's font.
int Rounded(int numerator, int denominator) {
  const int half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}
int XToPixels(int x) { return Rounded(x * baseWidth, 4); }
int YToPixels(int y) { return Rounded(y * baseHeight, 8); }

Kind KindOf(HWND window) {
  if (IsTopLevelWindow(window)) return KindFrame;
  if (IsPopupDialog(window)) return KindPopup;
  if (window->kind == WindowKind::Dialog) return IsTabControlWindow(window->parent) ? KindPage : KindPane;
  if (window->kind == WindowKind::Plain) return KindPane;
  switch (window->control) {
    case ControlKind::Static: return KindLabel;
    case ControlKind::Edit: return KindEdit;
    case ControlKind::GroupBox: return KindGroup;
    case ControlKind::RadioButton: return KindRadio;
    case ControlKind::CheckBox: return KindCheck;
    case ControlKind::PushButton: return KindButton;
    case ControlKind::ComboBox: return KindList;
    case ControlKind::IconStatic: return KindIcon;
    case ControlKind::Frame: return KindBox;
    case ControlKind::TabControl: return KindTabs;
  }
  return KindLabel;
}

struct Place {
  int x, y, width, height;
};

Place PlaceOf(HWND window) {
  if (window->kind == WindowKind::Control && window->control != ControlKind::TabControl) {
    const kit::Units units = kit::ControlUnits(window);
    Place place{XToPixels(units.x), YToPixels(units.y), XToPixels(units.cx), YToPixels(units.cy)};
    // A closed drop-down list is as high as the browser draws one (0: the page leaves it so),
    // whatever height its template gives the list it drops.
    if (window->control == ControlKind::ComboBox) place.height = 0;
    if (window->control == ControlKind::IconStatic) place.width = place.height = kit::IconControlPixels;
    return place;
  }
  if (window->kind == WindowKind::Dialog)
    return {XToPixels(window->x), YToPixels(window->y), XToPixels(window->cx), YToPixels(window->cy)};
  return {window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight};
}

// A dialog's controls are named once all of its template's controls are there: a label may come
// after the control it names.
void NameControlsOnceComplete(HWND dialog) {
  if (dialog == nullptr || !HoldsAllTemplateItems(dialog)) return;
  for (HWND control : dialog->children)
    if (control->kind == WindowKind::Control && Find(control) != nullptr)
      PageSetName(control, AccessibleName(control).c_str());
}

void MirrorItems(HWND window, Mirror& mirror, const kit::Changes& changes) {
  if (changes.items) {
    const int count = static_cast<int>(window->items.size());
    for (int i = 0; i < count; ++i) PageSetItem(window, i, window->items[static_cast<std::size_t>(i)].text.c_str());
    PageTrimItems(window, count);
  }
  const int selection = kit::Selection(window);
  if (!(IsTabControlWindow(window) && selection < 0)) PageSelect(window, selection);
  (void)mirror;
}

void MirrorMenu(HWND window, const kit::Changes& changes) {
  HMENU menu = GetMenu(window);
  if (changes.menu) {
    PageClearMenu(window);
    if (menu != nullptr)
      for (const Menu::Popup& popup : menu->popups) {
        PageAddMenuPopup(window, popup.text.c_str());
        for (const MenuItem& item : popup.items)
          PageAddMenuItem(window, item.text.c_str(), item.command, item.enabled ? 1 : 0, item.separator ? 1 : 0);
      }
  }
  for (const std::size_t at : changes.menuItems)
    PageEnableMenuItem(window, static_cast<int>(at), kit::MenuItemAt(menu, at).enabled ? 1 : 0);
}

void FitTopLevel(HWND window);

void MirrorState(HWND window) {
  Mirror* found = Find(window);
  if (found == nullptr) return;
  Mirror& mirror = *found;
  const kit::Changes changes = kit::TakeChanges(window, mirror.shown);
  if (changes.text && (kit::ShowsText(window) || window->kind != WindowKind::Control)) {
    PageSetText(window, window->text.c_str());
    if (window->kind == WindowKind::Control &&
        (window->control == ControlKind::Static || window->control == ControlKind::GroupBox))
      NameControlsOnceComplete(window->parent);
  }
  if (changes.menu || !changes.menuItems.empty()) MirrorMenu(window, changes);
  if (changes.acceptsFiles) PageAcceptFiles(window, kit::AcceptsFiles(window) ? 1 : 0);
  if (changes.checked) PageSetChecked(window, kit::Checked(window) ? 1 : 0);
  if (changes.items || changes.selection) MirrorItems(window, mirror, changes);
  if (changes.pixels) {
    // The layer's own buffer, read where it is: a drawing tick copies and allocates nothing here.
    if (const Bitmap* shown = kit::PixelsToShow(window); shown != nullptr)
      PageShowPixels(window, shown->pixels.data(), shown->width, shown->height);
  }
  if (changes.enabled) PageSetEnabled(window, window->enabled ? 1 : 0);
  if (changes.visible) PageSetVisible(window, window->visible ? 1 : 0);
}

// The tab control holds its largest page, and the main window's client area its children with the
// same margin right and bottom as left and top.
void FitTabControl(HWND tabControl) {
  Mirror* mirror = Find(tabControl);
  if (mirror == nullptr) return;
  int width = tabControl->pixelWidth;
  int height = tabControl->pixelHeight;
  for (HWND child : tabControl->children) {
    if (child->kind != WindowKind::Dialog || IsPopupDialog(child)) continue;
    const kit::Units page = kit::PageNeeds(child);
    width = std::max(width, XToPixels(page.cx));
    height = std::max(height, YToPixels(page.cy));
  }
  if (width != mirror->width || height != mirror->height) {
    mirror->width = width;
    mirror->height = height;
    PageMove(tabControl, tabControl->pixelX, tabControl->pixelY, width, height);
  }
  if (tabControl->parent != nullptr) FitTopLevel(tabControl->parent);
}

void FitTopLevel(HWND window) {
  Mirror* mirror = Find(window);
  if (mirror == nullptr) return;
  int width = 0;
  int height = 0;
  for (HWND child : window->children) {
    const Mirror* shown = Find(child);
    if (shown == nullptr || IsPopupDialog(child)) continue;
    width = std::max(width, child->pixelX + shown->width + child->pixelX);
    height = std::max(height, child->pixelY + shown->height + child->pixelY);
  }
  if (width == 0 || height == 0) {
    RECT client{};
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
  }
  if (width == mirror->width && height == mirror->height) return;
  mirror->width = width;
  mirror->height = height;
  PageMove(window, 0, 0, width, height);
}

int StyleOf(HWND window) {
  // The page needs only these of the style: a number-only edit, the default button, a centred
  // group box title, a centred popup.
  return static_cast<int>(window->style & (ES_NUMBER | BS_TYPEMASK | BS_CENTER | DS_CENTER | DS_MODALFRAME));
}

// The icon control shows the icon its text names by number, the pixels copied onto it over that.
void ShowIcon(HWND window) {
  int id = 0;
  std::from_chars(window->text.data(), window->text.data() + window->text.size(), id);
  const HICON icon = id != 0 ? LoadIconA(GetModuleHandleA(nullptr), id) : nullptr;
  if (icon != nullptr && icon->Large().width == kit::IconControlPixels)
    PageShowIcon(window, icon->Large().pixels.data(), kit::IconControlPixels);
}

// A top-level window's class icon is the page's own icon.
void ShowClassIcon(HWND window) {
  const HICON icon = ClassIconOf(window);
  if (icon != nullptr && icon->Large().width > 0)
    PageShowIcon(window, icon->Large().pixels.data(), icon->Large().width);
}

void Created(HWND window) {
  const Kind kind = KindOf(window);
  Place place = PlaceOf(window);
  if (kind == KindPopup || kind == KindPane || kind == KindPage) {
    place = {XToPixels(window->x), YToPixels(window->y), XToPixels(window->cx), YToPixels(window->cy)};
    if (window->kind == WindowKind::Plain) place = PlaceOf(window);
  }
  const void* parent = kind == KindPopup ? kit::TopLevelOf(window->parent) : window->parent;
  const std::string text = window->kind == WindowKind::Control && !kit::ShowsText(window) ? "" : window->text;
  PageMake(window, kind, parent, place.x, place.y, place.width, place.height, text.c_str(), StyleOf(window));
  if (kind == KindIcon) ShowIcon(window);
  if (kind == KindFrame) ShowClassIcon(window);
  Mirror mirror;
  mirror.width = place.width;
  mirror.height = place.height;
  // Made hidden and enabled; a control with its text as the layer has it.
  mirror.shown.text = text;
  mirror.shown.enabled = 1;
  mirror.shown.visible = 0;
  mirror.shown.showCommand = SW_HIDE;
  mirror.shown.acceptsFiles = 0;
  Mirrors().Add(window, std::move(mirror));
  MirrorState(window);

  HWND up = window->parent;
  if (IsTopLevelWindow(window)) FitTopLevel(window);
  if (up == nullptr) return;
  if (window->kind == WindowKind::Control) NameControlsOnceComplete(up);
  if (IsTabControlWindow(window))
    FitTabControl(window);
  else if (kind == KindPage)
    FitTabControl(up);
  else if (IsTopLevelWindow(up))
    FitTopLevel(up);
}

void Changed(HWND window) { MirrorState(window); }

void Destroying(HWND window) {
  if (Mirrors().Remove(window).has_value()) PageDestroy(window);
}

void MenuChanged(HMENU menu) {
  if (menu != nullptr && menu->window != nullptr) MirrorState(menu->window);
}

constexpr WindowHost WebWindows = {Created, Destroying, Changed, MenuChanged};

// ---------------------------------------------------------------------------------------------
// What a person did on the page, taken from its queue.

kit::Shown* ShownOf(HWND window) {
  Mirror* mirror = Find(window);
  return mirror != nullptr ? &mirror->shown : nullptr;
}

void PutBackText(HWND edit, std::string_view text) {
  if (Find(edit) != nullptr) PageSetText(edit, std::string(text).c_str());
}

constexpr kit::Echo Echo = {ShownOf, MirrorState, PutBackText};

std::string TakeEventText() {
  char* text = PageEventText();
  std::string taken = text != nullptr ? text : "";
  std::free(text);
  return taken;
}

// Hands one event to the layer. A window the page names is looked up first: it may be gone.
void Dispatch(int event) {
  HWND window = static_cast<HWND>(const_cast<void*>(PageEventWindow()));
  if (event != Ticked && Find(window) == nullptr) return;
  const int number = PageEventNumber();
  switch (event) {
    case Typed: kit::PersonTyped(Echo, window, TakeEventText()); break;
    case Clicked: kit::PersonClicked(Echo, window); break;
    case Picked: kit::PersonPicked(Echo, window, number); break;
    case PickedTab: kit::PersonPickedTab(Echo, window, number); break;
    case Command: kit::PersonChoseCommand(Echo, window, number); break;
    case Closed: kit::PersonClosed(Echo, window); break;
    case Character: kit::PersonTypedCharacter(Echo, window, static_cast<unsigned>(number)); break;
    case Ticked: kit::TimerTicked(window, static_cast<UINT_PTR>(number)); break;
    case Dropped: kit::PersonDropped(Echo, window, {TakeEventText()}); break;
    default: break;
  }
}

bool WaitForInput() {
  if (!Mirrors().AnyTopLevelWindowLives()) return false;
  PageWaitForEvent();
  for (int event = PageNextEvent(); event != NoEvent; event = PageNextEvent()) Dispatch(event);
  return Mirrors().AnyTopLevelWindowLives();
}

void TimerStarted(HWND window, UINT_PTR id, UINT intervalMs) {
  PageStartTimer(window, static_cast<int>(id), static_cast<int>(intervalMs));
}
void TimerStopped(HWND window, UINT_PTR id) { PageStopTimer(window, static_cast<int>(id)); }

// ---------------------------------------------------------------------------------------------
// Prompts: a <dialog> shown modal, whose own loop runs the timers' ticks meanwhile (kit) and
// leaves every other event of the page, which the modal dialog keeps from the rest anyway.

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  const bool yesNo = type == MB_YESNO;
  kit::EnterModalPrompt();
  PageShowBox(Mirrors().OwnerOf(owner) != nullptr ? kit::TopLevelOf(owner) : nullptr, std::string(text).c_str(),
              std::string(caption).c_str(), yesNo ? 1 : 0);
  int answer = -1;
  while (answer < 0) {
    PageWaitForEvent();
    for (int event = PageNextEvent(); event != NoEvent; event = PageNextEvent()) {
      if (event == Answered)
        answer = PageEventNumber();
      else if (event == Ticked)
        Dispatch(event);
    }
  }
  kit::LeaveModalPrompt();
  if (!yesNo) return IDOK;
  return answer != 0 ? IDYES : IDNO;
}

bool ShowFileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) {
  // The filters as the page takes them: description and pattern, each line ended.
  std::string filters;
  for (const auto& [description, pattern] : request.filters) filters += description + "\n" + pattern + "\n";
  kit::EnterModalPrompt();
  char* chosen =
      PageFileDialog(request.save ? 1 : 0, request.title.c_str(), filters.c_str(), request.defaultExtension.c_str());
  kit::LeaveModalPrompt();
  if (chosen == nullptr) return false;
  answer.path = chosen;
  std::free(chosen);
  return !answer.path.empty();
}

void LayerWorkArea(RECT* area) {
  int size[2] = {DefaultDesktopWidth, DefaultDesktopHeight};
  PageWorkArea(size);
  *area = {0, 0, size[0], size[1]};
}

constexpr DialogHost WebPrompts = {ShowMessageBox, ShowFileDialog};
constexpr LoopHost WebLoop = {WaitForInput, TimerStarted, TimerStopped};
constexpr DesktopHost WebDesktop = {LayerWorkArea};

}  // namespace

namespace web {

void Install() {
  int units[2] = {baseWidth, baseHeight};
  PageBaseUnits(units);
  if (units[0] > 0 && units[1] > 0) {
    baseWidth = units[0];
    baseHeight = units[1];
  }
  InstallHost({&WebWindows, &WebPrompts, &WebLoop, &WebDesktop});
}

void ProgramEnded(int code) { PageProgramEnded(code); }

}  // namespace web
