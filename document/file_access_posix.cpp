// Files on the POSIX calls. Every name is passed to the kernel as the bytes given.
//
// A read opens the name once and asks the descriptor what it is, so nothing can be swapped in
// between a check and the open. A replacement works in the target's folder through a descriptor
// of it: the new content is written to an anonymous file there (O_TMPFILE), flushed, given a name
// beside the target and renamed over it at once, so a kill leaves a leftover only in the moment
// between those two calls, under a name that says what it is. A file with more than one hard
// link is rewritten in place instead, but only once a whole copy of the new content is on disk
// beside it.
#include "document/file_access.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// The kernel takes a name up to its first NUL; a name with one inside would name another file.
bool UsableName(std::string_view path) {
  return !path.empty() && path.find('\0') == std::string_view::npos;
}

bool WriteAll(int fd, const std::uint8_t* data, std::uint32_t size, std::uint64_t at, bool positioned) {
  std::uint32_t written = 0;
  while (written < size && !FileStepFails(FileStep::Write)) {
    const ssize_t n = positioned ? ::pwrite(fd, data + written, size - written, static_cast<off_t>(at + written))
                                 : ::write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::uint32_t>(n);
  }
  return written == size;
}

// Where a replacement happens: the folder, the name in it, and what is there now.
struct Target {
  std::string folderPath;
  Descriptor folder;
  bool folderFlushable = false;  // opened for reading, so fsync can make the rename durable
  std::string name;
  bool exists = false;           // a regular file is there (a link the program replaces is not)
  struct stat file {};           // when exists
};

bool OpenFolder(Target& target) {
  target.folder = Descriptor(::open(target.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  target.folderFlushable = target.folder.valid();
  // A folder that may be written but not listed still takes new files.
  if (!target.folder.valid())
    target.folder = Descriptor(::open(target.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return target.folder.valid();
}

void Split(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// The kernel's rule for links in a sticky, world-writable folder: one is followed only when it
// belongs to the user or to the folder's owner, so a link planted there by someone else is not.
bool MayFollow(const Target& target, const struct stat& link) {
  struct stat folder {};
  if (::fstat(target.folder.get(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Finds the file a replacement of path is about. False when it must be refused at once.
bool FindTarget(std::string_view path, NameOwner owner, Target& target) {
  std::string current(path);
  for (int links = 0; links <= 40; ++links) {
    Split(current, target.folderPath, target.name);
    if (target.name.empty() || target.name == "." || target.name == "..") return false;
    if (!OpenFolder(target)) return false;

    struct stat found {};
    if (::fstatat(target.folder.get(), target.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT;
    if (S_ISREG(found.st_mode)) {
      target.exists = true;
      target.file = found;
      return true;
    }
    if (!S_ISLNK(found.st_mode)) return false;
    if (owner == NameOwner::Program) return true;  // the link itself is replaced, never its target
    if (!MayFollow(target, found)) return false;

    std::vector<char> to(static_cast<std::size_t>(found.st_size > 0 ? found.st_size : 255) + 1);
    const ssize_t n = ::readlinkat(target.folder.get(), target.name.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return false;
    const std::string linked(to.data(), static_cast<std::size_t>(n));
    current = linked.front() == '/' ? linked : target.folderPath + "/" + linked;
  }
  return false;
}

// Write permission by the file's own mode bits too: root may write anything, but a file nobody
// may write stays unwritten.
bool MayWrite(const Target& target) {
  if ((target.file.st_mode & 0222) == 0) return false;
  return ::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string RandomSuffix() {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char noise[8] = {};
  if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    const auto seed = static_cast<std::uint64_t>(std::time(nullptr)) ^ (static_cast<std::uint64_t>(::getpid()) << 20);
    for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(seed >> (i * 7));
  }
  std::string suffix;
  for (unsigned char c : noise) suffix += letters[c % (sizeof letters - 1)];
  return suffix;
}

// The name a temporary gets beside the target: a person who finds one after a power cut sees
// whose it is and what it holds.
std::string TemporaryName(const std::string& name) { return name + ".skaldrun-unsaved-" + RandomSuffix(); }

// A new file's content on its way to the target's name.
struct Temporary {
  Descriptor file;
  bool anonymous = false;  // O_TMPFILE: it has no name until it is linked
  std::string name;        // once it has one
};

// Makes the temporary, named or not; mode is that of a new file before the umask.
bool CreateTemporary(Target& target, bool named, mode_t mode, Temporary& temporary) {
  if (!named && ::access("/proc/self/fd", X_OK) == 0) {
    temporary.file = Descriptor(::openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (temporary.file.valid()) {
      temporary.anonymous = true;
      return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target.name);
    temporary.file = Descriptor(
        ::openat(target.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (temporary.file.valid()) {
      temporary.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void RemoveTemporary(const Target& target, Temporary& temporary) {
  if (!temporary.name.empty()) ::unlinkat(target.folder.get(), temporary.name.c_str(), 0);
  temporary.name.clear();
}

// Gives an anonymous temporary its name beside the target.
bool NameTemporary(const Target& target, Temporary& temporary) {
  if (!temporary.anonymous) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(temporary.file.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target.name);
    if (::linkat(AT_FDCWD, self.c_str(), target.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Gives the new file what the old one was: owner and group where the process may set them (before
// the mode, since a change of owner clears the set-id bits), the mode, then the extended
// attributes, the access control lists among them. Each is kept where it can be.
void KeepWhatTheFileWas(const Target& target, int into) {
  if (::fchown(into, target.file.st_uid, target.file.st_gid) != 0)
    (void)::fchown(into, static_cast<uid_t>(-1), target.file.st_gid);
  (void)::fchmod(into, target.file.st_mode & 07777);

  const Descriptor from(::openat(target.folder.get(), target.name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!from.valid()) return;
  const ssize_t listSize = ::flistxattr(from.get(), nullptr, 0);
  if (listSize <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(listSize));
  const ssize_t listed = ::flistxattr(from.get(), names.data(), names.size());
  if (listed <= 0) return;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t size = ::fgetxattr(from.get(), name, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(from.get(), name, value.data(), value.size());
    if (got >= 0) (void)::fsetxattr(into, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

// The new content, whole and on disk, in the temporary.
bool WriteWholeAndFlush(const Temporary& temporary, const std::uint8_t* data, std::uint32_t size) {
  return WriteAll(temporary.file.get(), data, size, 0, false) && !FileStepFails(FileStep::Flush) &&
         ::fsync(temporary.file.get()) == 0;
}

void FlushFolder(const Target& target) {
  if (target.folderFlushable) ::fsync(target.folder.get());
}

// The usual way: a new file takes the target's place in one rename.
ReplaceResult ReplaceByRename(Target& target, const std::uint8_t* data, std::uint32_t size, bool keep) {
  Temporary temporary;
  if (FileStepFails(FileStep::CreateTemporary) || !CreateTemporary(target, false, keep ? 0600 : 0666, temporary))
    return ReplaceResult::OpenFailed;
  if (keep) KeepWhatTheFileWas(target, temporary.file.get());
  if (!WriteWholeAndFlush(temporary, data, size) || FileStepFails(FileStep::Commit) || !NameTemporary(target, temporary)) {
    RemoveTemporary(target, temporary);
    return ReplaceResult::WriteFailed;
  }
  if (::renameat(target.folder.get(), temporary.name.c_str(), target.folder.get(), target.name.c_str()) != 0) {
    RemoveTemporary(target, temporary);
    return ReplaceResult::WriteFailed;
  }
  FlushFolder(target);
  return ReplaceResult::Replaced;
}

// For a file with more than one hard link: a rename would split it from its other names, so it is
// rewritten in place, after a whole copy of the new content is on disk beside it. If the rewrite
// fails part-way that copy stays, and a crash never leaves a partial character without a whole one.
ReplaceResult RewriteInPlace(Target& target, const std::uint8_t* data, std::uint32_t size) {
  Temporary copy;
  if (FileStepFails(FileStep::CreateTemporary) || !CreateTemporary(target, true, 0600, copy))
    return ReplaceResult::OpenFailed;
  if (!WriteWholeAndFlush(copy, data, size)) {
    RemoveTemporary(target, copy);
    return ReplaceResult::WriteFailed;
  }
  FlushFolder(target);

  const Descriptor file(::openat(target.folder.get(), target.name.c_str(),
                                 O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!file.valid() || ::fstat(file.get(), &opened) != 0 || opened.st_ino != target.file.st_ino ||
      opened.st_dev != target.file.st_dev || FileStepFails(FileStep::Commit)) {
    RemoveTemporary(target, copy);
    return ReplaceResult::WriteFailed;
  }
  // Reserving the space first means a full disk is found before a byte of the old content goes.
  const int reserved = ::posix_fallocate(file.get(), 0, static_cast<off_t>(size));
  if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
    RemoveTemporary(target, copy);
    return ReplaceResult::WriteFailed;
  }
  if (!WriteAll(file.get(), data, size, 0, true) || ::ftruncate(file.get(), static_cast<off_t>(size)) != 0 ||
      ::fsync(file.get()) != 0)
    return ReplaceResult::WriteFailed;  // the whole new content stays beside the target
  RemoveTemporary(target, copy);
  FlushFolder(target);
  return ReplaceResult::Replaced;
}

}  // namespace

ReadableFile::~ReadableFile() {
  if (handle >= 0) ::close(static_cast<int>(handle));
}

bool OpenFileForReading(std::string_view path, NameOwner owner, ReadableFile& file) {
  if (FileStepFails(FileStep::Open) || !UsableName(path)) return false;
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (owner == NameOwner::Program ? O_NOFOLLOW : 0);
  Descriptor opened(::open(std::string(path).c_str(), flags));
  struct stat st {};
  // Only regular files: a folder cannot be read, and a pipe or device could block for ever.
  if (!opened.valid() || ::fstat(opened.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = opened.release();
  file.length = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::int64_t ReadFromFile(ReadableFile& file, std::uint8_t* into, std::int64_t size) {
  std::int64_t done = 0;
  while (done < size && !FileStepFails(FileStep::Read)) {
    const ssize_t n = ::read(static_cast<int>(file.handle), into + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size,
                                  NameOwner owner) {
  Target target;
  if (!UsableName(path) || !FindTarget(path, owner, target)) return ReplaceResult::OpenFailed;
  if (target.exists && !MayWrite(target)) return ReplaceResult::OpenFailed;
  // The program's own name keeps nothing of a file found there: someone else may have put it.
  if (owner == NameOwner::Program || !target.exists) return ReplaceByRename(target, data, size, false);
  if (target.file.st_nlink > 1) return RewriteInPlace(target, data, size);
  return ReplaceByRename(target, data, size, true);
}
