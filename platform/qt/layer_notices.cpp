// The layer's notices to the Qt host: a window created gets its widgets, a window changed shows its
// new state, a window about to go gives its widgets back; and what the other host files and the
// tests ask of the mirror. The jobs themselves live in the files mirror.h lists.
#include "platform/qt/host_internal.h"
#include "platform/qt/mirror.h"
#include "platform/qt/qt_host.h"

#include <QWidget>

namespace qt {
namespace detail {

kit::Registry<Mirror>& Mirrors() {
  static kit::Registry<Mirror> mirrors;
  return mirrors;
}

Mirror* Find(HWND window) { return Mirrors().Find(window); }

namespace {

void Created(HWND window) {
  Mirrors().Add(window, MakeMirror(window));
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
  const std::optional<Mirror> gone = Mirrors().Remove(window);
  if (!gone.has_value()) return;
  QWidget* widget = gone->widget;
  // Its signals may still fire until then; every handler finds the window gone and does nothing.
  Unwatch(widget);
  widget->hide();
  widget->deleteLater();
}

void MenuChanged(HMENU menu) {
  if (menu == nullptr || menu->window == nullptr) return;
  MirrorState(menu->window);
}

}  // namespace

extern const WindowHost QtWindows = {Created, Destroying, Changed, MenuChanged};

QWidget* OwnerWidgetFor(HWND owner) {
  const Mirror* top = Mirrors().OwnerOf(owner);
  return top != nullptr ? top->widget : nullptr;
}

bool AnyTopLevelWindowLives() { return Mirrors().AnyTopLevelWindowLives(); }

}  // namespace detail

QWidget* WidgetOf(HWND window) {
  const detail::Mirror* mirror = detail::Find(window);
  return mirror != nullptr ? mirror->widget : nullptr;
}

}  // namespace qt
