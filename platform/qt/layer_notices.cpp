// The layer's notices to the Qt host: a window created gets its widgets, a window changed shows its
// new state, a window about to go gives its widgets back; and what the other host files and the
// tests ask of the mirror. The jobs themselves live in the files mirror.h lists.
#include "platform/qt/host_internal.h"
#include "platform/qt/mirror.h"
#include "platform/qt/qt_host.h"

#include "platform/menus.h"

#include <QWidget>

#include <algorithm>

namespace qt {
namespace detail {

std::unordered_map<HWND, Mirror>& Mirrors() {
  static std::unordered_map<HWND, Mirror> mirrors;
  return mirrors;
}

Mirror* Find(HWND window) {
  const auto at = Mirrors().find(window);
  return at != Mirrors().end() ? &at->second : nullptr;
}

HWND TopLevelOf(HWND window) {
  HWND top = window;
  while (top != nullptr && top->parent != nullptr) top = top->parent;
  return top;
}

namespace {

void Created(HWND window) {
  Mirrors()[window] = MakeMirror(window);
  MirrorState(window);

  HWND parent = window->parent;
  if (IsTopLevelWindow(window)) FitTopLevel(window);
  if (parent == nullptr) return;
  if (window->kind == WindowKind::Control) NameControlsOnceComplete(parent);
  if (IsTabControlWindow(window))
    FitTabControl(window);
  else if (window->kind == WindowKind::Dialog && !IsPopupDialog(window) && IsTabControlWindow(parent))
    FitTabControl(parent);
  else if (IsTopLevelWindow(parent))
    FitTopLevel(parent);
}

void Changed(HWND window) { MirrorState(window); }

// The widget is deleted once Qt is back in its own loop: the window may go from inside one of the
// widget's own signals (a button that closes its box).
void Destroying(HWND window) {
  StopTimersOf(window);
  const auto at = Mirrors().find(window);
  if (at == Mirrors().end()) return;
  QWidget* widget = at->second.widget;
  Mirrors().erase(at);
  // Its signals may still fire until then; every handler finds the window gone and does nothing.
  Unwatch(widget);
  widget->hide();
  widget->deleteLater();
}

void MenuChanged(HMENU menu) {
  if (menu == nullptr || menu->window == nullptr) return;
  MirrorState(menu->window);
}

constexpr WindowHost QtWindows = {Created, Destroying, Changed, MenuChanged};

}  // namespace

QWidget* OwnerWidgetFor(HWND owner) {
  if (!IsWindow(owner)) return nullptr;
  const Mirror* top = Find(TopLevelOf(owner));
  return top != nullptr ? top->widget : nullptr;
}

bool AnyTopLevelWindowLives() {
  return std::ranges::any_of(Mirrors(), [](const auto& entry) { return entry.second.frame != nullptr; });
}

void InstallWindowHost() { SetWindowHost(&QtWindows); }

}  // namespace detail

QWidget* WidgetOf(HWND window) {
  const detail::Mirror* mirror = detail::Find(window);
  return mirror != nullptr ? mirror->widget : nullptr;
}

}  // namespace qt
