// The bytes behind the paths a person gives through Qt; see file_names.h.
#include "platform/qt/file_names.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <dirent.h>

#include <algorithm>

namespace qt::detail {
namespace {

// An entry's name as Qt shows it within a path. Decoded behind a '/', as Qt decodes whole paths,
// so that a leading byte order mark stays in the name instead of being dropped.
QString Shown(const QByteArray& entry) { return QFile::decodeName(QByteArray("/") + entry).mid(1); }

// The one entry of folder that shows as component; nothing when none or several do, or when the
// folder cannot be read.
std::optional<QByteArray> OnlyEntryShownAs(const QByteArray& folder, const QString& component) {
  DIR* listing = ::opendir(folder.isEmpty() ? "." : folder.constData());
  if (listing == nullptr) return std::nullopt;
  std::optional<QByteArray> found;
  bool several = false;
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArray name(entry->d_name);
    if (Shown(name) != component) continue;
    several = found.has_value();
    if (several) break;
    found = name;
  }
  ::closedir(listing);
  if (several) return std::nullopt;
  return found;
}

// The bytes of one component of a path within folder (the bytes of the path so far).
std::optional<QByteArray> ComponentOnDisk(const QByteArray& folder, const QString& component) {
  // Only bytes that are not UTF-8 show as U+FFFD, and UTF-8 decodes one way: a component without
  // it names its own UTF-8 and no other entry, and needs no listing.
  if (!component.contains(QChar::ReplacementCharacter)) {
    const QByteArray bytes = QFile::encodeName(component);
    if (Shown(bytes) != component) return std::nullopt;  // a lone surrogate has no bytes at all
    return bytes;
  }
  return OnlyEntryShownAs(folder, component);
}

}  // namespace

std::optional<std::string> PathOnDisk(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  QByteArray bytes;
  bool first = true;
  for (const QString& component : path.split(u'/')) {
    if (!first) bytes.append('/');
    first = false;
    if (component.isEmpty()) continue;  // before a leading '/', or between two
    const std::optional<QByteArray> onDisk = ComponentOnDisk(bytes, component);
    if (!onDisk) return std::nullopt;
    bytes.append(*onDisk);
  }
  return bytes.toStdString();
}

std::string ShownPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string UnnameablePath(const QString& path) {
  std::string shown = ShownPath(path);
  const std::size_t slash = shown.rfind('/');
  shown.insert(slash == std::string::npos ? 0 : slash, 1, '\0');
  return shown;
}

QString ShowableFolder(std::string_view folder) {
  std::size_t from = 0;
  while (from < folder.size()) {
    const std::size_t slash = std::min(folder.find('/', from), folder.size());
    const QByteArray name(folder.data() + from, static_cast<qsizetype>(slash - from));
    if (QFile::encodeName(Shown(name)) != name) break;
    from = slash + 1;
  }
  return QFile::decodeName(QByteArray(folder.data(), static_cast<qsizetype>(std::min(from, folder.size()))));
}

std::string PathForProgram(const QString& path) {
  std::optional<std::string> onDisk = PathOnDisk(path);
  return onDisk ? std::move(*onDisk) : UnnameablePath(path);
}

}  // namespace qt::detail
