// A person's input: what someone does with a widget goes to the kit's person calls (kit::Echo),
// which tell the layer and then have the widget show whatever the layer holds.
//   PersonTyped ... PersonChoseCommand   the person calls, one per kind of input
//   DroppedFile, DroppedPath             what a drag onto the main window carries, if it is one
//                                        file, and that file's name in bytes
//   HostEvents                           the close box, keys and dropped files on the main window
#include "platform/qt/mirror.h"

#include "platform/qt/file_names.h"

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

kit::Shown* ShownOf(HWND window) {
  Mirror* mirror = Find(window);
  return mirror != nullptr ? &mirror->shown : nullptr;
}

// Quiet: the layer's own text is no person's input.
void PutBackText(HWND edit, std::string_view text) {
  const Mirror* mirror = Find(edit);
  if (mirror == nullptr || mirror->edit == nullptr || mirror->edit->text() == FromLayer(text)) return;
  const QSignalBlocker quiet(mirror->edit);
  mirror->edit->setText(FromLayer(text));
}

constexpr kit::Echo Echo = {ShownOf, MirrorState, PutBackText};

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

// A file address names a file of this machine only without a host or with "localhost"; any other
// host's file is not the one at the same path here.
bool OnThisMachine(const QUrl& url) {
  return url.host().isEmpty() || url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

// The one local file a drag carries; nothing for anything else (text, a remote address, a file of
// another host, several files), which the window refuses.
std::optional<QUrl> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  QUrl url = data->urls().front();
  if (!url.isLocalFile() || !OnThisMachine(url) || url.path(QUrl::FullyDecoded).isEmpty()) return std::nullopt;
  return url;
}

// A dropped file's path as the file system names it. An address holds the name's bytes escaped,
// exactly, unless the sender had them as text already: bytes that are not UTF-8 are taken as they
// are, and any other name is matched as the file dialog's answer is.
std::string DroppedPath(const QUrl& url) {
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!bytes.isValidUtf8()) return bytes.toStdString();
  return PathForProgram(url.path(QUrl::FullyDecoded));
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
  if (event->type() == QEvent::Drop) kit::PersonDropped(Echo, window, {DroppedPath(*file)});
  return true;
}

bool TopLevelEvent(HWND window, QWidget* widget, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) return DropEvent(window, event);
  if (event->type() == QEvent::Close) {
    event->ignore();
    kit::PersonClosed(Echo, window);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && focus != widget) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size()));
  return kit::PersonTypedCharacter(Echo, window, kit::CharacterOf(units, key->key() == Qt::Key_Escape));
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

void PersonTyped(HWND edit, const QString& text) { kit::PersonTyped(Echo, edit, text.toStdString()); }
void PersonClicked(HWND button) { kit::PersonClicked(Echo, button); }
void PersonPicked(HWND list, int index) { kit::PersonPicked(Echo, list, index); }
void PersonPickedTab(HWND tabControl, int index) { kit::PersonPickedTab(Echo, tabControl, index); }
void PersonChoseCommand(HWND window, int command) { kit::PersonChoseCommand(Echo, window, command); }

void Watch(QWidget* widget, HWND window) {
  Watched()[widget] = window;
  widget->installEventFilter(&Events());
}

void Unwatch(QWidget* widget) {
  if (Watched().erase(widget) != 0) widget->removeEventFilter(&Events());
}

}  // namespace qt::detail
