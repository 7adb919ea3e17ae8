#include "tests/support/scratch_folder.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

ScratchFolder::ScratchFolder() {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
  // Open to everyone, so that tests run as an unprivileged user can work in it.
  QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
  if (::chdir(QFile::encodeName(dir_.path()).constData()) != 0) std::abort();
}

ScratchFolder::~ScratchFolder() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
}

std::string ScratchFolder::Path(const std::string& name) const {
  return QFile::encodeName(dir_.path()).toStdString() + "/" + name;
}

std::vector<std::string> EntriesOf(const std::string& path) {
  std::vector<std::string> names;
  const QStringList list = QDir(QFile::decodeName(QByteArray::fromStdString(path)))
                               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : list) names.push_back(QFile::encodeName(name).toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ScratchFolder::Entries() const { return EntriesOf(QFile::encodeName(dir_.path()).toStdString()); }
