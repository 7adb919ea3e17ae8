// Files on the POSIX calls. Every name is passed to the kernel as the bytes given.
//
// A read opens the name once and asks the descriptor what it is, so nothing can be swapped in
// between a check and the open. A replacement works in the target's folder through a descriptor
// of it and follows the numbered rules of file_access.h; the comments here cite them.
#include "document/file_access.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <algorithm>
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
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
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
bool UsableName(std::string_view path) { return !path.empty() && path.find('\0') == std::string_view::npos; }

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
  bool exists = false;  // a regular file is there (a link the program replaces is not)
  struct stat file {};  // when exists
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

// The kernel's rules for a sticky, world-writable folder (protected_symlinks, protected_regular):
// a link there is followed, and a file there written, only when it belongs to the user or to the
// folder's owner, so nothing planted by someone else is (rule 1).
bool Trusted(const Target& target, const struct stat& found) {
  struct stat folder {};
  if (::fstat(target.folder.get(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || found.st_uid == ::geteuid() || found.st_uid == folder.st_uid;
}

// What a file that is not a regular one is, for the cause of its refusal.
Refusal TypeRefusal(const struct stat& found) {
  if (S_ISDIR(found.st_mode)) return Refusal::Folder;
  return S_ISCHR(found.st_mode) || S_ISBLK(found.st_mode) ? Refusal::Device : Refusal::NotAFile;
}

// Finds the file a replacement of path is about. False when it must be refused at once.
bool FindTarget(std::string_view path, NameOwner owner, Target& target) {
  std::string current(path);
  for (int links = 0; links <= 40; ++links) {
    Split(current, target.folderPath, target.name);
    if (target.name.empty() || target.name == "." || target.name == "..") {
      NoteRefusal(Refusal::Folder);
      return false;
    }
    if (!OpenFolder(target)) return false;

    struct stat found {};
    if (::fstatat(target.folder.get(), target.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (S_ISREG(found.st_mode)) {
      target.exists = true;
      target.file = found;
      if (owner == NameOwner::Program || Trusted(target, found)) return true;
      NoteRefusal(Refusal::NotTrusted);
      return false;
    }
    if (!S_ISLNK(found.st_mode)) {
      NoteRefusal(TypeRefusal(found));
      return false;
    }
    if (owner == NameOwner::Program) return true;  // the link itself is replaced, never its target
    if (!Trusted(target, found)) {
      NoteRefusal(Refusal::NotTrusted);
      return false;
    }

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
  if ((target.file.st_mode & 0222) == 0) {
    NoteRefusal(Refusal::ReadOnly);
    return false;
  }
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

// The name a whole new version gets beside the target: a person who finds one after a power cut
// sees whose it is and what it holds (rule 5).
std::string RecognisableName(const std::string& name) { return name + ".skaldrun-unsaved-" + RandomSuffix(); }

// The name a new file has while it is written, where it cannot be anonymous: hidden, and never
// taken for a whole version (rule 3).
std::string PartialName(const std::string& name) { return "." + name + ".skaldrun-partial-" + RandomSuffix(); }

// A new file's content on its way to the target's name.
struct Temporary {
  Descriptor file;
  bool anonymous = false;  // O_TMPFILE: it has no name until it is linked
  std::string name;        // once it has one
};

// Makes the new file without a recognisable name (rule 3); mode is that of a new file before the
// umask.
bool CreateTemporary(Target& target, mode_t mode, Temporary& temporary) {
  if (::access("/proc/self/fd", X_OK) == 0) {
    temporary.file = Descriptor(::openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (temporary.file.valid()) {
      temporary.anonymous = true;
      return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = PartialName(target.name);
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

// Moves a hidden file to a new name without replacing anything already called that.
bool MoveToFreeName(const Target& target, const std::string& from, const std::string& to) {
  const int folder = target.folder.get();
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that flag: a second name, then the first one goes.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return false;
  ::unlinkat(folder, from.c_str(), 0);
  return true;
}

// Gives the whole, flushed temporary its recognisable name beside the target (rule 5), or an
// anonymous one not yet flushed its hidden name (rule 10).
bool NameTemporary(const Target& target, Temporary& temporary, bool flushed = true) {
  const std::string self = "/proc/self/fd/" + std::to_string(temporary.file.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = flushed ? RecognisableName(target.name) : PartialName(target.name);
    const bool named = temporary.anonymous
                           ? ::linkat(AT_FDCWD, self.c_str(), target.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0
                           : MoveToFreeName(target, temporary.name, name);
    if (named) {
      temporary.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The names of the extended attributes of a file, each ending in its NUL.
std::vector<std::string> AttributeNames(int fd) {
  std::vector<std::string> found;
  const ssize_t listSize = ::flistxattr(fd, nullptr, 0);
  if (listSize <= 0) return found;
  std::vector<char> names(static_cast<std::size_t>(listSize));
  const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
  for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed);) {
    found.emplace_back(names.data() + at);
    at += found.back().size() + 1;
  }
  return found;
}

// The old file's extended attributes, the access control lists among them, and only those: what
// the new file took from its folder's default list goes again, so it grants no one more.
void KeepAttributes(const Target& target, int into) {
  const Descriptor from(
      ::openat(target.folder.get(), target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  const std::vector<std::string> old = from.valid() ? AttributeNames(from.get()) : std::vector<std::string>{};
  for (const std::string& name : AttributeNames(into))
    if (std::find(old.begin(), old.end(), name) == old.end()) (void)::fremovexattr(into, name.c_str());
  std::vector<char> value;
  for (const std::string& name : old) {
    const ssize_t size = ::fgetxattr(from.get(), name.c_str(), nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(from.get(), name.c_str(), value.data(), value.size());
    if (got >= 0) (void)::fsetxattr(into, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
  }
}

// Gives the written file what the old one was (rule 4): owner and group where the process may set
// them, the extended attributes, then the mode. A change of owner and every write clear the set-id
// bits, so the mode comes after both. Each is kept where it can be.
void KeepWhatTheFileWas(const Target& target, int into) {
  // A user may still keep a group they belong to; where that fails too the file keeps theirs.
  if (::fchown(into, target.file.st_uid, target.file.st_gid) != 0 &&
      ::fchown(into, static_cast<uid_t>(-1), target.file.st_gid) != 0) {}
  KeepAttributes(target, into);
  (void)::fchmod(into, target.file.st_mode & 07777);
}

bool Flush(int fd) { return !FileStepFails(FileStep::Flush) && ::fsync(fd) == 0; }

void FlushFolder(const Target& target) {
  if (target.folderFlushable) ::fsync(target.folder.get());
}

// The replacement written Later that is not on disk yet (rule 10): its file and its folder.
struct LaterFlush {
  std::string path;  // as given, so that a replacement of the same name made Now ends the wait
  Descriptor file;
  Descriptor folder;  // invalid where the folder cannot be opened for reading, and so not flushed
};
LaterFlush later;

// The usual way: a new file takes the target's place in one rename (rules 3 to 6; 10 when not
// flushed).
ReplaceResult ReplaceByRename(Target& target, const std::uint8_t* data, std::uint32_t size, bool keep, mode_t mode,
                              bool flushed = true) {
  Temporary temporary;
  if (FileStepFails(FileStep::CreateTemporary) || !CreateTemporary(target, keep ? 0600 : mode, temporary))
    return ReplaceResult::OpenFailed;
  if (!WriteAll(temporary.file.get(), data, size, 0, false)) {
    RemoveTemporary(target, temporary);
    return ReplaceResult::WriteFailed;
  }
  if (keep) KeepWhatTheFileWas(target, temporary.file.get());
  if ((flushed && !Flush(temporary.file.get())) ||
      (temporary.anonymous && (FileStepFails(FileStep::Commit) || !NameTemporary(target, temporary, flushed))) ||
      FileStepFails(FileStep::Commit) ||
      ::renameat(target.folder.get(), temporary.name.c_str(), target.folder.get(), target.name.c_str()) != 0) {
    RemoveTemporary(target, temporary);
    return ReplaceResult::WriteFailed;
  }
  if (flushed) {
    FlushFolder(target);
  } else {
    later.file = std::move(temporary.file);
    later.folder = Descriptor(target.folderFlushable ? target.folder.release() : -1);
  }
  return ReplaceResult::Replaced;
}

// For a file with more than one hard link: a rename would split it from its other names, so it is
// rewritten in place, after a whole copy of the new content is on disk beside it (rule 7).
ReplaceResult RewriteInPlace(Target& target, const std::uint8_t* data, std::uint32_t size) {
  Temporary copy;
  if (FileStepFails(FileStep::CreateTemporary) || !CreateTemporary(target, 0600, copy))
    return ReplaceResult::OpenFailed;
  if (!WriteAll(copy.file.get(), data, size, 0, false) || !Flush(copy.file.get()) || FileStepFails(FileStep::Commit) ||
      !NameTemporary(target, copy)) {
    RemoveTemporary(target, copy);
    return ReplaceResult::WriteFailed;
  }
  FlushFolder(target);

  const Descriptor file(
      ::openat(target.folder.get(), target.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!file.valid() || ::fstat(file.get(), &opened) != 0 || opened.st_ino != target.file.st_ino ||
      opened.st_dev != target.file.st_dev || FileStepFails(FileStep::Commit)) {
    RemoveTemporary(target, copy);
    return ReplaceResult::WriteFailed;
  }
  // Reserving the space first means a full disk is found before a byte of the old content goes;
  // the length stays, so until the first write the file is still the old one whole.
  if (::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS && errno != EINVAL) {
    RemoveTemporary(target, copy);
    return ReplaceResult::WriteFailed;
  }
  // From the first write on, a failure keeps the whole copy beside the target (rule 8).
  if (!WriteAll(file.get(), data, size, 0, true) || FileStepFails(FileStep::Write) ||
      ::ftruncate(file.get(), static_cast<off_t>(size)) != 0)
    return ReplaceResult::WriteFailed;
  struct stat written {};
  if (::fstat(file.get(), &written) == 0 && (written.st_mode & 07777) != (opened.st_mode & 07777))
    (void)::fchmod(file.get(), opened.st_mode & 07777);  // the write cleared a set-id bit
  if (!Flush(file.get())) return ReplaceResult::WriteFailed;
  RemoveTemporary(target, copy);
  FlushFolder(target);
  return ReplaceResult::Replaced;
}

// Rule 9: past the file-size limit a write fails with EFBIG instead of ending the process, as
// long as no one has taken SIGXFSZ for a handler of their own. Asked on every replacement, since
// the disposition is the process's and may be put back.
void LetOversizedWritesFail() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
      current.sa_handler == SIG_DFL)
    ::signal(SIGXFSZ, SIG_IGN);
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
  if (!opened.valid() || ::fstat(opened.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    NoteRefusal(TypeRefusal(st));
    return false;
  }
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = opened.release();
  file.length = static_cast<std::uint64_t>(st.st_size);
  file.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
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

namespace {

ReplaceResult Replace(std::string_view path, const std::uint8_t* data, std::uint32_t size, NameOwner owner,
                      std::uint32_t newPermissions, bool flushed) {
  LetOversizedWritesFail();
  Target target;
  if (!UsableName(path) || !FindTarget(path, owner, target)) return ReplaceResult::OpenFailed;
  if (target.exists && !MayWrite(target)) return ReplaceResult::OpenFailed;
  // The program's own name keeps nothing of a file found there: someone else may have put it.
  const auto mode = static_cast<mode_t>(newPermissions & 0777);
  if (owner == NameOwner::Program || !target.exists) return ReplaceByRename(target, data, size, false, mode, flushed);
  if (target.file.st_nlink > 1) return RewriteInPlace(target, data, size);
  return ReplaceByRename(target, data, size, true, mode, flushed);
}

}  // namespace

ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size, NameOwner owner,
                                  std::uint32_t newPermissions, Durability durability) {
  const bool flushed = durability == Durability::Now;
  LaterFlush waiting = std::move(later);
  later = LaterFlush();
  const ReplaceResult result = Replace(path, data, size, owner, newPermissions, flushed);
  if (result == ReplaceResult::Replaced && !flushed) {
    later.path = std::string(path);
  } else if (result != ReplaceResult::Replaced || waiting.path != path) {
    later = std::move(waiting);  // still the file at its name, and still to be flushed
  }
  return result;
}

bool FlushLaterReplacement() {
  if (later.path.empty()) return true;
  if (!Flush(later.file.get()) || (later.folder.valid() && !Flush(later.folder.get()))) return false;
  later = LaterFlush();
  return true;
}

int LastSystemError() { return errno; }
void ClearSystemError() {
  errno = 0;
  NoteRefusal(Refusal::None);
}
