/* A slow disk and a record of what reached it, loaded with LD_PRELOAD into a program that knows
 * nothing of it (Wine included, whose FlushFileBuffers is an fsync of the process itself).
 *   SKALDRUN_FLUSH_DELAY_MS=N   every fsync, fdatasync, syncfs and sync takes N ms more, as on a
 *                               USB stick or a network share
 *   SKALDRUN_FLUSH_LOG=FILE     one line per change a power cut could undo, appended to FILE as
 *                               it succeeds, by every process that has the variable:
 *     W INO                 data written to the regular file INO (write, pwrite, ftruncate,
 *                           fallocate), lost in a power cut until it is flushed
 *     F INO                 the regular file INO flushed
 *     D INO                 the folder INO flushed: every name change in it before is on disk
 *     N DIR NAME INO        NAME in folder DIR now names INO (a file made, linked or renamed to)
 *     R DIR OLD DIR2 NEW INO  OLD renamed to NEW in one step, which now names INO
 *     U DIR NAME            NAME removed from folder DIR
 * Without either variable every call goes straight through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long delayMs = -1; /* -1 until read */
static int logFile = -2;  /* -2 until opened, -1 when not asked for */

static void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

static void Setup(void) {
  if (delayMs >= 0) return;
  const char* delay = getenv("SKALDRUN_FLUSH_DELAY_MS");
  delayMs = delay != NULL ? strtol(delay, NULL, 10) : 0;
  if (delayMs < 0) delayMs = 0;
  const char* path = getenv("SKALDRUN_FLUSH_LOG");
  static int (*realOpen)(const char*, int, ...);
  if (realOpen == NULL) realOpen = Real("open");
  logFile = path != NULL && path[0] != '\0' ? realOpen(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
}

static void Wait(void) {
  Setup();
  if (delayMs <= 0) return;
  struct timespec left = {delayMs / 1000, (delayMs % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

static int Logging(void) {
  Setup();
  return logFile >= 0;
}

/* One whole line in one write, so that processes sharing the file never mix their lines. */
static void Log(const char* format, ...) {
  char line[3 * PATH_MAX];
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  static ssize_t (*realWrite)(int, const void*, size_t);
  if (realWrite == NULL) realWrite = Real("write");
  if (length > 0 && (size_t)length < sizeof line) (void)realWrite(logFile, line, (size_t)length);
}

static int FileOf(int fd, struct stat* st) { return fd != logFile && fstat(fd, st) == 0; }

static void Written(int fd) {
  struct stat st;
  if (Logging() && FileOf(fd, &st) && S_ISREG(st.st_mode)) Log("W %lu\n", (unsigned long)st.st_ino);
}

static void Flushed(int fd) {
  struct stat st;
  if (!Logging() || !FileOf(fd, &st)) return;
  if (S_ISDIR(st.st_mode)) Log("D %lu\n", (unsigned long)st.st_ino);
  if (S_ISREG(st.st_mode)) Log("F %lu\n", (unsigned long)st.st_ino);
}

/* The folder a name lies in, as its inode, and the last part of the name. */
static unsigned long FolderOf(int dirfd, const char* path, const char** base) {
  const char* slash = strrchr(path, '/');
  char folder[PATH_MAX];
  if (slash == NULL) {
    strcpy(folder, ".");
    *base = path;
  } else {
    const size_t length = slash == path ? 1 : (size_t)(slash - path);
    if (length >= sizeof folder) return 0;
    memcpy(folder, path, length);
    folder[length] = '\0';
    *base = slash + 1;
  }
  struct stat st;
  return fstatat(dirfd, folder, &st, 0) == 0 ? (unsigned long)st.st_ino : 0;
}

static void Named(int dirfd, const char* path) {
  const char* base;
  const unsigned long folder = FolderOf(dirfd, path, &base);
  struct stat st;
  if (folder != 0 && fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0)
    Log("N %lu %s %lu\n", folder, base, (unsigned long)st.st_ino);
}

static void Renamed(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  const char *oldBase, *newBase;
  const unsigned long from = FolderOf(olddirfd, oldpath, &oldBase);
  const unsigned long to = FolderOf(newdirfd, newpath, &newBase);
  struct stat st;
  if (from != 0 && to != 0 && fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0)
    Log("R %lu %s %lu %s %lu\n", from, oldBase, to, newBase, (unsigned long)st.st_ino);
}

int fsync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = Real("fsync");
  Wait();
  const int result = real(fd);
  if (result == 0) Flushed(fd);
  return result;
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = Real("fdatasync");
  Wait();
  const int result = real(fd);
  if (result == 0) Flushed(fd);
  return result;
}

int syncfs(int fd) {
  static int (*real)(int);
  if (real == NULL) real = Real("syncfs");
  Wait();
  return real(fd);
}

void sync(void) {
  static void (*real)(void);
  if (real == NULL) real = Real("sync");
  Wait();
  real();
}

ssize_t write(int fd, const void* data, size_t size) {
  static ssize_t (*real)(int, const void*, size_t);
  if (real == NULL) real = Real("write");
  const ssize_t result = real(fd, data, size);
  if (result > 0) Written(fd);
  return result;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (real == NULL) real = Real("pwrite");
  const ssize_t result = real(fd, data, size, at);
  if (result > 0) Written(fd);
  return result;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (real == NULL) real = Real("pwrite64");
  const ssize_t result = real(fd, data, size, at);
  if (result > 0) Written(fd);
  return result;
}

int ftruncate(int fd, off_t length) {
  static int (*real)(int, off_t);
  if (real == NULL) real = Real("ftruncate");
  const int result = real(fd, length);
  if (result == 0) Written(fd);
  return result;
}

int ftruncate64(int fd, off_t length) {
  static int (*real)(int, off_t);
  if (real == NULL) real = Real("ftruncate64");
  const int result = real(fd, length);
  if (result == 0) Written(fd);
  return result;
}

int fallocate(int fd, int mode, off_t at, off_t length) {
  static int (*real)(int, int, off_t, off_t);
  if (real == NULL) real = Real("fallocate");
  const int result = real(fd, mode, at, length);
  if (result == 0) Written(fd);
  return result;
}

int fallocate64(int fd, int mode, off_t at, off_t length) {
  static int (*real)(int, int, off_t, off_t);
  if (real == NULL) real = Real("fallocate64");
  const int result = real(fd, mode, at, length);
  if (result == 0) Written(fd);
  return result;
}

/* A file made by an open names a new inode; with O_TMPFILE it has no name yet. */
static int Opened(int dirfd, const char* path, int flags, int fd) {
  if (fd >= 0 && (flags & O_CREAT) != 0 && (flags & O_TMPFILE) != O_TMPFILE && Logging()) Named(dirfd, path);
  return fd;
}

#define OPEN_MODE(flags, mode)                                      \
  mode_t mode = 0;                                                  \
  if (((flags)&O_CREAT) != 0 || ((flags)&O_TMPFILE) == O_TMPFILE) { \
    va_list args;                                                   \
    va_start(args, flags);                                          \
    mode = va_arg(args, mode_t);                                    \
    va_end(args);                                                   \
  }

int open(const char* path, int flags, ...) {
  static int (*real)(const char*, int, ...);
  if (real == NULL) real = Real("open");
  OPEN_MODE(flags, mode)
  return Opened(AT_FDCWD, path, flags, real(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  static int (*real)(const char*, int, ...);
  if (real == NULL) real = Real("open64");
  OPEN_MODE(flags, mode)
  return Opened(AT_FDCWD, path, flags, real(path, flags, mode));
}

int openat(int dirfd, const char* path, int flags, ...) {
  static int (*real)(int, const char*, int, ...);
  if (real == NULL) real = Real("openat");
  OPEN_MODE(flags, mode)
  return Opened(dirfd, path, flags, real(dirfd, path, flags, mode));
}

int openat64(int dirfd, const char* path, int flags, ...) {
  static int (*real)(int, const char*, int, ...);
  if (real == NULL) real = Real("openat64");
  OPEN_MODE(flags, mode)
  return Opened(dirfd, path, flags, real(dirfd, path, flags, mode));
}

int rename(const char* oldpath, const char* newpath) {
  static int (*real)(const char*, const char*);
  if (real == NULL) real = Real("rename");
  const int result = real(oldpath, newpath);
  if (result == 0 && Logging()) Renamed(AT_FDCWD, oldpath, AT_FDCWD, newpath);
  return result;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  static int (*real)(int, const char*, int, const char*);
  if (real == NULL) real = Real("renameat");
  const int result = real(olddirfd, oldpath, newdirfd, newpath);
  if (result == 0 && Logging()) Renamed(olddirfd, oldpath, newdirfd, newpath);
  return result;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int);
  if (real == NULL) real = Real("renameat2");
  const int result = real(olddirfd, oldpath, newdirfd, newpath, flags);
  if (result == 0 && Logging()) Renamed(olddirfd, oldpath, newdirfd, newpath);
  return result;
}

int link(const char* oldpath, const char* newpath) {
  static int (*real)(const char*, const char*);
  if (real == NULL) real = Real("link");
  const int result = real(oldpath, newpath);
  if (result == 0 && Logging()) Named(AT_FDCWD, newpath);
  return result;
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  static int (*real)(int, const char*, int, const char*, int);
  if (real == NULL) real = Real("linkat");
  const int result = real(olddirfd, oldpath, newdirfd, newpath, flags);
  if (result == 0 && Logging()) Named(newdirfd, newpath);
  return result;
}

/* The folder's inode is taken before the name goes, the only moment it can be. */
static void Unlinked(int result, unsigned long folder, const char* base) {
  if (result == 0 && folder != 0) Log("U %lu %s\n", folder, base);
}

int unlink(const char* path) {
  static int (*real)(const char*);
  if (real == NULL) real = Real("unlink");
  const char* base = path;
  const unsigned long folder = Logging() ? FolderOf(AT_FDCWD, path, &base) : 0;
  const int result = real(path);
  Unlinked(result, folder, base);
  return result;
}

int unlinkat(int dirfd, const char* path, int flags) {
  static int (*real)(int, const char*, int);
  if (real == NULL) real = Real("unlinkat");
  const char* base = path;
  const unsigned long folder = Logging() ? FolderOf(dirfd, path, &base) : 0;
  const int result = real(dirfd, path, flags);
  Unlinked(result, folder, base);
  return result;
}
