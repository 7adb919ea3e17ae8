// Crash-safe replacement of a file, through QSaveFile.
//
// Two traps of QSaveFile are avoided on purpose: with its usual buffering, a flush that fails at
// commit time can still be reported as success (leaving a truncated file behind), so the file is
// written unbuffered and every write is checked; and it never flushes the folder after the
// rename, so that is done here.
#include "document/file_access.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

FileFaultHook faultHook = nullptr;

bool Faulted(FileStep step) { return faultHook != nullptr && faultHook(step); }

QString ResolveTarget(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return path;
  return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

// Makes the rename itself durable.
void FlushFolderOf(const QString& target) {
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size) {
  const QString target = ResolveTarget(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))));
  const QFileInfo existing(target);
  if (existing.exists()) {
    // A read-only target stays read-only: replacing it by rename would get round its permission.
    if (!existing.isFile()) return ReplaceResult::OpenFailed;
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0) return ReplaceResult::OpenFailed;
  }

  QSaveFile file(target);
  file.setDirectWriteFallback(false);
  if (Faulted(FileStep::CreateTemporary) || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return ReplaceResult::OpenFailed;

  const auto* bytes = reinterpret_cast<const char*>(data);
  qint64 written = 0;
  while (written < size && !Faulted(FileStep::Write)) {
    const qint64 n = file.write(bytes + written, qint64{size} - written);
    if (n <= 0) break;
    written += n;
  }
  if (written != qint64{size} || Faulted(FileStep::Flush) || !file.flush()) {
    file.cancelWriting();
    file.commit();  // discards the temporary file
    return ReplaceResult::WriteFailed;
  }
  if (Faulted(FileStep::Commit)) {
    file.cancelWriting();
    file.commit();
    return ReplaceResult::WriteFailed;
  }
  if (!file.commit()) return ReplaceResult::WriteFailed;
  FlushFolderOf(target);
  return ReplaceResult::Replaced;
}

std::int64_t ReadFromFile(QFile& file, std::uint8_t* into, std::int64_t size) {
  std::int64_t done = 0;
  while (done < size && !Faulted(FileStep::Read)) {
    const qint64 n = file.read(reinterpret_cast<char*>(into) + done, size - done);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

bool FileStepFails(FileStep step) { return Faulted(step); }
