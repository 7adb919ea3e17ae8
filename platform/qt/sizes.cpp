// Sizes and places: the tab control holds its largest page, the top-level window's client area
// holds its children with the same margin right and bottom as left and top, and no more; the
// layer's desktop is the screen's work area, so its coordinates start at the work area's corner.
//   PagePlace       a page at its template's place, or lower where the tab bar is taller
//   FitTopLevel     the main window's client area and frame, below its menu bar
//   FitTabControl   the tab control around its pages, then the main window around it
//   PlaceTopLevel   the main window in the work area, wholly inside it where it fits
#include "platform/qt/mirror.h"
#include "platform/qt/qt_host.h"

#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace qt::detail {
namespace {

// How far a style's tab bar, taller than the template's place for the page allows, pushes the page
// down; 0 where the bar fits above it.
int BelowTabBar(HWND page) {
  const Mirror* tabControl = page->parent != nullptr ? Find(page->parent) : nullptr;
  if (tabControl == nullptr || tabControl->tabs == nullptr) return 0;
  const int barHeight = tabControl->tabs->tabBar()->sizeHint().height();
  return std::max(0, barHeight - DialogYToPixels(page->y));
}

}  // namespace

QRect PagePlace(HWND page) {
  return {DialogXToPixels(page->x), DialogYToPixels(page->y) + BelowTabBar(page), DialogXToPixels(page->cx),
          DialogYToPixels(page->cy)};
}

void FitTopLevel(HWND window) {
  Mirror* mirror = Find(window);
  if (mirror == nullptr || mirror->frame == nullptr) return;
  QSize needed;
  for (HWND child : window->children) {
    const Mirror* shown = Find(child);
    if (shown == nullptr || IsPopupDialog(child)) continue;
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
  PlaceTopLevel(window);
}

void FitTabControl(HWND tabControl) {
  Mirror* mirror = Find(tabControl);
  if (mirror == nullptr || mirror->tabs == nullptr) return;
  QSize needed;
  for (HWND child : tabControl->children) {
    if (child->kind != WindowKind::Dialog || IsPopupDialog(child)) continue;
    const kit::Units page = kit::PageNeeds(child);
    needed = needed.expandedTo(QSize(DialogXToPixels(page.cx), DialogYToPixels(page.cy) + BelowTabBar(child)));
  }
  if (needed.isEmpty()) needed = QSize(tabControl->pixelWidth, tabControl->pixelHeight);
  if (mirror->tabs->size() != needed) mirror->tabs->resize(needed);
  if (tabControl->parent != nullptr) FitTopLevel(tabControl->parent);
}

// Until it is first shown the window follows its size to its place; a window a person may have
// moved since stays where it is.
void PlaceTopLevel(HWND window) {
  Mirror* mirror = Find(window);
  if (mirror == nullptr || mirror->frame == nullptr || mirror->placed) return;
  QMainWindow* frame = mirror->frame;
  // Qt's pixels are the program's at every scale: Qt scales them itself.
  const kit::Rect area = kit::WorkArea();
  const QSize size = frame->frameGeometry().size();
  const kit::Point at = kit::TopLevelPlace(window, area, 96, size.width(), size.height());
  const QPoint place(at.x, at.y);
  if (frame->pos() != place) frame->move(place);
  if (frame->isVisible()) mirror->placed = true;
}

}  // namespace qt::detail
