// Sizes: the tab control holds its largest page, and the top-level window's client area holds its
// children with the same margin right and bottom as left and top, and no more.
//   FitTopLevel     the main window's client area and frame, below its menu bar
//   FitTabControl   the tab control around its pages, then the main window around it
#include "platform/qt/mirror.h"
#include "platform/qt/qt_host.h"

#include "platform/window_classes.h"

#include <QMainWindow>
#include <QTabWidget>

namespace qt::detail {

void FitTopLevel(HWND window) {
  Mirror* mirror = Find(window);
  if (mirror == nullptr || mirror->frame == nullptr) return;
  QSize needed;
  for (HWND child : window->children) {
    const Mirror* shown = Find(child);
    if (shown == nullptr || IsPopup(child)) continue;
    const QRect r = shown->widget->geometry();
    needed = needed.expandedTo(QSize(r.x() + r.width() + r.x(), r.y() + r.height() + r.y()));
  }
  if (needed.isEmpty()) {
    RECT client{};
    GetClientRect(window, &client);
    needed = QSize(client.right, client.bottom);
  }
  if (needed == mirror->clientSize) return;
  mirror->clientSize = needed;
  // Resizing by the frame later leaves the children where and as large as they are.
  mirror->client->setMinimumSize(needed);
  const QWidget* bar = mirror->frame->menuWidget();
  mirror->frame->resize(needed.width(), needed.height() + (bar != nullptr ? bar->sizeHint().height() : 0));
}

void FitTabControl(HWND tabControl) {
  Mirror* mirror = Find(tabControl);
  if (mirror == nullptr || mirror->tabs == nullptr) return;
  QSize needed;
  for (HWND child : tabControl->children) {
    if (child->kind != WindowKind::Dialog || IsPopup(child)) continue;
    // A page lies its left offset in from the left, and as far from the right and bottom edges.
    needed = needed.expandedTo(QSize(DialogXToPixels(child->x + child->cx + child->x),
                                     DialogYToPixels(child->y + child->cy + child->x)));
  }
  if (needed.isEmpty()) needed = QSize(tabControl->pixelWidth, tabControl->pixelHeight);
  if (mirror->tabs->size() != needed) mirror->tabs->resize(needed);
  if (tabControl->parent != nullptr) FitTopLevel(tabControl->parent);
}

}  // namespace qt::detail
