// The registry of windows, their creation from procedures and templates, destruction, message
// dispatch and the state every window has (text, enabled, visible). A destroyed window's record is
// handed out again only after RecordQuarantine later windows have been made, so a stale handle
// cannot name a new window for a long time while memory stays bounded however many pages come
// and go; IsWindow looks a handle up in the set of live windows and never touches a dead record.
#include "platform/windows_internal.h"
#include "platform/host.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

// The module instance is a token that nothing looks inside.
struct Instance {};

namespace {

constexpr std::size_t RecordQuarantine = 4096;

struct WindowRegistry {
  std::deque<Window> records;    // a deque keeps every record where it was
  std::deque<Window*> released;  // emptied records, oldest first, waiting out their quarantine
  std::unordered_set<Window*> live;
  const WindowHost* host = nullptr;
};

WindowRegistry& Registry() {
  // Never destroyed: the program's exit handler still gives back what it holds here after
  // static destructors have begun to run.
  static WindowRegistry& registry = *new WindowRegistry;
  return registry;
}

void NotifyDestroying(HWND window) {
  const WindowHost* host = Registry().host;
  if (host != nullptr && host->destroying != nullptr) host->destroying(window);
}

// Takes a window out of the registry and empties its record, which waits out its quarantine.
void ReleaseWindow(HWND window) {
  HWND parent = window->parent;
  if (parent != nullptr && IsWindow(parent)) {
    std::erase(parent->children, window);
    parent->foundChild = static_cast<std::size_t>(-1);
  }
  // A child still in its own destruction, further up the stack, outlives its parent here.
  for (HWND child : window->children)
    if (IsWindow(child)) child->parent = nullptr;
  Registry().live.erase(window);
  *window = Window{};
  Registry().released.push_back(window);
}

}  // namespace

HWND NewWindow(WindowKind kind, HWND parent) {
  WindowRegistry& registry = Registry();
  Window* reused = nullptr;
  if (registry.released.size() > RecordQuarantine) {
    reused = registry.released.front();
    registry.released.pop_front();
  }
  Window& record = reused != nullptr ? *reused : registry.records.emplace_back();
  record.kind = kind;
  record.parent = parent;
  registry.live.insert(&record);
  if (parent != nullptr) parent->children.push_back(&record);
  return &record;
}

std::size_t WindowRecordCount() { return Registry().records.size(); }

std::vector<HWND> LiveWindows() {
  std::vector<HWND> windows;
  for (HWND record : Registry().live) windows.push_back(record);
  std::sort(windows.begin(), windows.end());  // a stable order, whatever the set's
  return windows;
}

void DestroyAllWindows() {
  // A window's WM_DESTROY may make another; each round takes what is top-level at its start.
  for (int round = 0; round < 8; ++round) {
    bool destroyed = false;
    for (HWND window : LiveWindows())
      if (IsWindow(window) && window->parent == nullptr && !IsDesktopWindow(window))
        destroyed = DestroyWindow(window) != FALSE || destroyed;
    if (!destroyed) return;
  }
}

void NotifyCreated(HWND window) {
  const WindowHost* host = Registry().host;
  if (host != nullptr && host->created != nullptr) host->created(window);
}

void NotifyChanged(HWND window) {
  const WindowHost* host = Registry().host;
  if (host != nullptr && host->changed != nullptr) host->changed(window);
}

void NotifyMenuChanged(HMENU menu) {
  const WindowHost* host = Registry().host;
  if (host != nullptr && host->menuChanged != nullptr) host->menuChanged(menu);
}

void SetWindowHost(const WindowHost* host) { Registry().host = host; }

BOOL IsWindow(HWND window) { return window != nullptr && Registry().live.contains(window) ? TRUE : FALSE; }

HWND CreateWindowWithProc(HWND parent, WNDPROC proc, const char* text) {
  if (parent != nullptr && !IsWindow(parent)) return nullptr;
  HWND window = NewWindow(WindowKind::Plain, parent);
  window->text = text != nullptr ? text : "";
  window->proc = proc;
  NotifyCreated(window);
  if (SendMessageA(window, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return IsWindow(window) ? window : nullptr;
}

HINSTANCE GetModuleHandleA(const char* moduleName) {
  static Instance program;
  return moduleName == nullptr ? &program : nullptr;
}

HWND CreateDialogParamA(HINSTANCE, int templateId, HWND parent, DLGPROC proc, LPARAM param) {
  const DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
  if (dialogTemplate == nullptr) return nullptr;
  if (parent != nullptr && !IsWindow(parent)) return nullptr;

  HWND dialog = NewWindow(WindowKind::Dialog, parent);
  dialog->style = dialogTemplate->style;
  dialog->enabled = (dialogTemplate->style & WS_DISABLED) == 0;
  dialog->visible = (dialogTemplate->style & WS_VISIBLE) != 0;
  dialog->proc = proc;
  dialog->templateId = templateId;
  dialog->x = dialogTemplate->x;
  dialog->y = dialogTemplate->y;
  dialog->cx = dialogTemplate->cx;
  dialog->cy = dialogTemplate->cy;
  NotifyCreated(dialog);

  for (const DialogItem& item : dialogTemplate->items) {
    HWND control = NewWindow(WindowKind::Control, dialog);
    control->control = item.kind;
    control->id = item.id;
    control->text = item.text;
    control->style = item.style;
    control->exStyle = item.exStyle;
    control->enabled = (item.style & WS_DISABLED) == 0;
    control->visible = (item.style & WS_VISIBLE) != 0;
    control->x = item.x;
    control->y = item.y;
    control->cx = item.cx;
    control->cy = item.cy;
    ReserveWindowPixels(control);
    NotifyCreated(control);
  }

  SendMessageA(dialog, WM_INITDIALOG, 0, param);
  return IsWindow(dialog) ? dialog : nullptr;
}

BOOL DestroyWindow(HWND window) {
  if (!IsWindow(window) || window->beingDestroyed || IsDesktopWindow(window)) return FALSE;
  window->beingDestroyed = true;
  SendMessageA(window, WM_DESTROY, 0, 0);
  // A copy, because every child takes itself out of the list as it goes.
  const std::vector<HWND> children = window->children;
  for (HWND child : children) DestroyWindow(child);
  KillWindowTimers(window);
  NotifyDestroying(window);
  ReleaseWindowMenu(window);
  ReleaseWindow(window);
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  if (window->kind == WindowKind::Control) return ControlMessage(window, message, wParam, lParam);
  // A dialog procedure's FALSE asks for the dialog manager's default handling, which none of
  // the program's messages need.
  if (window->proc == nullptr) return 0;
  return window->proc(window, message, wParam, lParam);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SendMessageA(control, message, wParam, lParam) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) return nullptr;
  const std::vector<HWND>& children = dialog->children;
  // Children are only ever added after the last one, which leaves the first with an ID first.
  if (dialog->foundChild < children.size() && dialog->foundChildId == id && children[dialog->foundChild]->id == id)
    return children[dialog->foundChild];
  const auto found = std::find_if(children.begin(), children.end(), [id](HWND child) { return child->id == id; });
  if (found == children.end()) return nullptr;
  dialog->foundChildId = id;
  dialog->foundChild = static_cast<std::size_t>(found - children.begin());
  return *found;
}

int GetDlgCtrlID(HWND window) { return IsWindow(window) ? window->id : 0; }

HWND GetParent(HWND window) { return IsWindow(window) ? window->parent : nullptr; }

// The program's procedures leave WM_SETTEXT to the default handling, so the text of a window or
// dialog is set here without calling them; a control sets it as its own message.
BOOL SetWindowTextA(HWND window, const char* text) {
  if (!IsWindow(window)) return FALSE;
  if (window->kind == WindowKind::Control)
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
  window->text = text != nullptr ? text : "";
  NotifyChanged(window);
  return TRUE;
}

std::string GetWindowTextA(HWND window) { return IsWindow(window) ? window->text : std::string(); }

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!IsWindow(window)) return FALSE;
  const bool wasDisabled = !window->enabled;
  window->enabled = enable != FALSE;
  NotifyChanged(window);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) { return IsWindow(window) && window->enabled ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return FALSE;
  const bool wasVisible = window->visible;
  window->visible = command != SW_HIDE;
  window->showCommand = command;
  NotifyChanged(window);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) { return IsWindow(window) && window->visible ? TRUE : FALSE; }
