// A person's input: what someone does with a widget goes to the layer's person calls (or, for the
// close box and a key on the main window itself, to the window as a message); the widget then shows
// whatever the layer holds, so Qt's own reaction (a toggled radio, a tab it selected) never sticks.
//   PersonTyped ... PersonChoseCommand   the person calls, one per kind of input
//   DroppedFile, DroppedPath             what a drag onto the main window carries, if it is one
//                                        file, and that file's name in bytes
//   HostEvents                           the close box, keys and dropped files on the main window
#include "platform/qt/mirror.h"

#include "platform/drop_files.h"
#include "platform/menus.h"
#include "platform/person.h"
#include "platform/qt/file_names.h"
#include "platform/tab_control.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QSignalBlocker>

#include <optional>

namespace qt::detail {
namespace {

// Widgets whose events the host watches, and their windows.
std::unordered_map<const QObject*, HWND>& Watched() {
  static std::unordered_map<const QObject*, HWND> watched;
  return watched;
}

// The main window hears the close box as WM_CLOSE and a character typed while it has the focus
// itself, not one of its controls, as WM_CHAR.
struct HostEvents : QObject {
  bool eventFilter(QObject* watched, QEvent* event) override;
};

HostEvents& Events() {
  static HostEvents* events = new HostEvents;
  return *events;
}

// The one local file a drag carries; nothing for anything else (text, a remote address, several
// files), which the window refuses.
std::optional<QUrl> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  QUrl url = data->urls().front();
  if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return std::nullopt;
  return url;
}

// A dropped file's path as the file system names it. An address holds the name's bytes escaped,
// exactly, unless the sender had them as text already: bytes that are not UTF-8 are taken as they
// are, and any other name is matched as the file dialog's answer is.
std::string DroppedPath(const QUrl& url) {
  if (url.host().isEmpty()) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.isValidUtf8()) return bytes.toStdString();
  }
  return PathForProgram(url.toLocalFile());
}

bool DropEvent(HWND window, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  const std::optional<QUrl> file = DroppedFile(drop->mimeData());
  const bool accepts = (window->exStyle & WS_EX_ACCEPTFILES) != 0 && file.has_value();
  if (!accepts) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  if (event->type() == QEvent::Drop) PersonDropsFiles(window, {DroppedPath(*file)});
  return true;
}

bool TopLevelEvent(HWND window, QWidget* widget, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) return DropEvent(window, event);
  if (event->type() == QEvent::Close) {
    event->ignore();
    SendMessageA(window, WM_CLOSE, 0, 0);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && focus != widget) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  WPARAM character = 0;
  if (key->key() == Qt::Key_Escape)
    character = VK_ESCAPE;
  else if (key->text().size() == 1 && key->text().front().unicode() < 128)
    character = key->text().front().unicode();
  if (character == 0) return false;
  SendMessageA(window, WM_CHAR, character, 0);
  return true;
}

bool HostEvents::eventFilter(QObject* watched, QEvent* event) {
  const auto at = Watched().find(watched);
  if (at == Watched().end()) return false;
  const HWND window = at->second;
  const Mirror* mirror = Find(window);
  if (mirror == nullptr) return false;
  if (mirror->frame != nullptr || IsPopupDialog(window)) return TopLevelEvent(window, mirror->widget, event);
  return false;
}

}  // namespace

void PersonTyped(HWND edit, const QString& text) {
  if (Find(edit) == nullptr) return;
  if (PersonTypesText(edit, text.toStdString())) return;
  // Refused: the edit shows the layer's text again, which is no person's input.
  if (const Mirror* mirror = Find(edit); mirror != nullptr) {
    const QSignalBlocker quiet(mirror->edit);
    mirror->edit->setText(FromLayer(edit->text));
  }
}

void PersonClicked(HWND button) {
  if (Find(button) == nullptr) return;
  PersonClicksButton(button);
  if (Find(button) != nullptr) MirrorState(button);
}

void PersonPicked(HWND list, int index) {
  if (Find(list) == nullptr) return;
  PersonPicksListEntry(list, index);
  if (Find(list) != nullptr) MirrorState(list);
}

void PersonPickedTab(HWND tabControl, int index) {
  if (Find(tabControl) == nullptr) return;
  PersonSelectsTab(tabControl, index);
  if (Find(tabControl) != nullptr) MirrorState(tabControl);
}

void PersonChoseCommand(HWND window, int command) {
  if (Find(window) != nullptr) PersonChoosesMenuCommand(window, command);
}

void Watch(QWidget* widget, HWND window) {
  Watched()[widget] = window;
  widget->installEventFilter(&Events());
}

void Unwatch(QWidget* widget) {
  if (Watched().erase(widget) != 0) widget->removeEventFilter(&Events());
}

}  // namespace qt::detail
