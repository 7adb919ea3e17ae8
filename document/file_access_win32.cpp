// The document's files on the Win32 calls. Names arrive as UTF-8 and become wide names here, so
// any name the file system holds can be opened. A character being read stays open to every other
// access, so that the load's backup may replace the very file it reads (Restore reads skaldrun.bak).
//
// A replacement writes the new content beside the target under a name nobody takes for a version
// (".<name>.skaldrun-partial-<random>.tmp"), with FILE_FLAG_WRITE_THROUGH and to be deleted on
// close, so that a process killed while writing leaves nothing. Flushed, it gets the name
// "<name>.skaldrun-unsaved-<random>" as a second hard link that outlives the handle (moved there
// instead where the file system has no links) and is moved over the target in one MoveFileExW
// with MOVEFILE_WRITE_THROUGH; a failure removes it again. A file with more than one
// hard link is rewritten in place instead, but only once that whole copy is on disk beside it.
// One done Later (the backup a load writes) is written without write-through and flushed by
// nothing; its second name is another partial one, its move is not write-through, and
// FlushLaterReplacement flushes it by name once it is sure the name still holds that file.
#include "document/file_access.h"

#include <windows.h>
// After windows.h, which it needs: RtlGenRandom, the system's random generator in advapi32.
#include <ntsecapi.h>

#include <iterator>
#include <string>
#include <utility>

namespace {

bool Faulted(FileStep step) { return FileStepFails(step); }

// The wide form of a UTF-8 name; empty for text that is not UTF-8 or an empty name.
std::wstring WideName(std::string_view path) {
  if (path.empty() || path.size() > 0x7FFFFFFF) return {};
  const int length = static_cast<int>(path.size());
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring name(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, name.data(), wide);
  return name;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool IsReparsePoint(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// The file a person's name finally leads to, through every link on the way; the name itself when
// nothing is there yet or it cannot be resolved.
std::wstring FinalName(const std::wstring& name) {
  const HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return name;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(file);
  if (length == 0 || length >= final.size()) return name;
  final.resize(length);
  return final;
}

// The folder part of a name, with its separator; empty for a bare name (the current folder).
std::wstring FolderOf(const std::wstring& name) {
  const std::size_t slash = name.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
}

std::wstring BaseNameOf(const std::wstring& name) {
  const std::size_t slash = name.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

// Eight letters and digits from the system's random generator: a name nobody can guess or plant
// beforehand, as one made of the process id can be (a fresh Wine server starts every session's
// first process at the same id).
std::wstring RandomSuffix() {
  static constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char noise[8] = {};
  if (!RtlGenRandom(noise, sizeof noise)) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const auto seed =
        static_cast<std::uint64_t>(now.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 20);
    for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(seed >> (i * 7));
  }
  std::wstring suffix;
  for (unsigned char c : noise) suffix += letters[c % (std::size(letters) - 1)];
  return suffix;
}

// The name the new content is written under: not one a person takes for a version of the file.
std::wstring PartialName(const std::wstring& target) {
  return FolderOf(target) + L"." + BaseNameOf(target) + L".skaldrun-partial-" + RandomSuffix() + L".tmp";
}

// The name it gets once it is whole and flushed: a person who finds one after a power cut sees
// whose it is and what it holds.
std::wstring UnsavedName(const std::wstring& target) {
  return FolderOf(target) + BaseNameOf(target) + L".skaldrun-unsaved-" + RandomSuffix();
}

// How the new content, written under its partial name, gets its unsaved one.
enum class Naming {
  Link,  // opened to be deleted on close, a kill included, and given a second name once flushed:
         // the partial name goes with the handle and the second stays, so a kill leaves nothing
         // or the whole copy
  Move,  // where the file system links no second name to it: marked for deletion while it is
         // written, then unmarked, closed and moved to its name
};

// The new content on its way to the target's name: open while it is written, then a closed file.
struct Temporary {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring name;
  Naming naming = Naming::Link;
  bool doomed = false;  // the file goes with its handle
  Temporary() = default;
  ~Temporary() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
};

bool MarkForDeletion(HANDLE file, bool doomed) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = doomed ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool NameTaken() { return GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS; }

// Makes the file the new content is written to beside target, new and open to no one else;
// written through to the disk unless it is to be flushed later.
bool CreatePartial(const std::wstring& target, Naming naming, bool flushed, Temporary& temporary) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (flushed ? FILE_FLAG_WRITE_THROUGH : 0) |
                      (naming == Naming::Link ? FILE_FLAG_DELETE_ON_CLOSE : 0);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = PartialName(target);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temporary.file = file;
      temporary.name = std::move(name);
      temporary.naming = naming;
      temporary.doomed = naming == Naming::Link || MarkForDeletion(file, true);
      return true;
    }
    if (!NameTaken()) break;
  }
  return false;
}

bool WriteAll(HANDLE file, const std::uint8_t* data, std::uint32_t size) {
  std::uint32_t written = 0;
  while (written < size) {
    if (Faulted(FileStep::Write)) return false;
    DWORD n = 0;
    if (!WriteFile(file, data + written, size - written, &n, nullptr) || n == 0) return false;
    written += n;
  }
  return true;
}

// The new content, whole and on disk, in the temporary.
bool WriteWholeAndFlush(Temporary& temporary, const std::uint8_t* data, std::uint32_t size) {
  return WriteAll(temporary.file, data, size) && !Faulted(FileStep::Flush) && FlushFileBuffers(temporary.file);
}

enum class Named { Yes, No, NotByLink };

// Gives the flushed temporary its unsaved name beside target and closes it, keeping the file; one
// not flushed gets a second partial name instead (rule 10).
Named NameUnsaved(const std::wstring& target, Temporary& temporary, bool flushed) {
  if (temporary.naming == Naming::Move) {
    if (temporary.doomed && !MarkForDeletion(temporary.file, false)) return Named::No;
    temporary.doomed = false;
    CloseHandle(temporary.file);
    temporary.file = INVALID_HANDLE_VALUE;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = flushed ? UnsavedName(target) : PartialName(target);
    if (temporary.naming == Naming::Link
            ? CreateHardLinkW(name.c_str(), temporary.name.c_str(), nullptr) != 0
            : MoveFileExW(temporary.name.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
      if (temporary.file != INVALID_HANDLE_VALUE) CloseHandle(temporary.file);  // the partial name goes
      temporary.file = INVALID_HANDLE_VALUE;
      temporary.name = std::move(name);
      temporary.doomed = false;
      return Named::Yes;
    }
    if (!NameTaken()) return temporary.naming == Naming::Link ? Named::NotByLink : Named::No;
  }
  return Named::No;
}

// Removes the temporary, open or not.
void Discard(Temporary& temporary) {
  if (temporary.file != INVALID_HANDLE_VALUE) {
    if (!temporary.doomed) temporary.doomed = MarkForDeletion(temporary.file, true);
    CloseHandle(temporary.file);
    temporary.file = INVALID_HANDLE_VALUE;
  }
  if (!temporary.doomed && !temporary.name.empty()) DeleteFileW(temporary.name.c_str());
  temporary.name.clear();
  temporary.doomed = false;
}

// Writes the whole new content to a new file beside target and gives it its unsaved name; copy is
// then that closed file. Asks the hook about the commit before the name when commit is set.
// OpenFailed when no file can be made there; WriteFailed, with nothing left, when the content
// cannot be written or named; Replaced once the copy is named.
ReplaceResult WriteUnsavedCopy(const std::wstring& target, const std::uint8_t* data, std::uint32_t size, bool commit,
                               Temporary& copy, bool flushed = true, BY_HANDLE_FILE_INFORMATION* written = nullptr) {
  for (const Naming naming : {Naming::Link, Naming::Move}) {
    if (!CreatePartial(target, naming, flushed, copy)) return ReplaceResult::OpenFailed;
    if (!(flushed ? WriteWholeAndFlush(copy, data, size) : WriteAll(copy.file, data, size)) ||
        (written != nullptr && !GetFileInformationByHandle(copy.file, written)) ||
        (commit && Faulted(FileStep::Commit))) {
      Discard(copy);
      return ReplaceResult::WriteFailed;
    }
    const Named named = NameUnsaved(target, copy, flushed);
    if (named == Named::Yes) return ReplaceResult::Replaced;
    Discard(copy);
    if (named == Named::No) return ReplaceResult::WriteFailed;
  }
  return ReplaceResult::WriteFailed;
}

// Which file is open, and by how many names.
bool Inspect(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool InspectByName(const std::wstring& name, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE file =
      CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = Inspect(file, info);
  CloseHandle(file);
  return known;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The replacement done Later that is not on disk yet (rule 10): the name it took and which file
// it is, so that only that very file is flushed.
struct LaterFlush {
  std::string path;  // as given, so that a replacement of the same name made Now ends the wait
  std::wstring name;
  BY_HANDLE_FILE_INFORMATION file{};
};
LaterFlush later;

// The usual way: a new file takes the target's place in one move. attributes are the old file's,
// or INVALID_FILE_ATTRIBUTES for a new one or a link the program replaces.
ReplaceResult ReplaceByMove(const std::wstring& target, const std::uint8_t* data, std::uint32_t size, DWORD attributes,
                            bool flushed) {
  if (Faulted(FileStep::CreateTemporary)) return ReplaceResult::OpenFailed;
  Temporary temporary;
  BY_HANDLE_FILE_INFORMATION written{};
  const ReplaceResult copied =
      WriteUnsavedCopy(target, data, size, true, temporary, flushed, flushed ? nullptr : &written);
  if (copied != ReplaceResult::Replaced) return copied;
  // An existing file's own attributes (hidden, archive...) go over to its replacement.
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(temporary.name.c_str(),
                       attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  if (!MoveFileExW(temporary.name.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | (flushed ? MOVEFILE_WRITE_THROUGH : 0))) {
    Discard(temporary);
    return ReplaceResult::WriteFailed;
  }
  if (!flushed) {
    later.name = target;
    later.file = written;
  }
  return ReplaceResult::Replaced;
}

// Flushes a file or folder opened by name, when it is still the one that was meant.
bool FlushByName(const std::wstring& name, DWORD flags, const BY_HANDLE_FILE_INFORMATION* meant) {
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, flags, nullptr);
  // Gone from its name, it is no longer the copy of anything.
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  BY_HANDLE_FILE_INFORMATION found{};
  const bool same = meant == nullptr || (GetFileInformationByHandle(file, &found) && SameFile(found, *meant));
  const bool flushed = same && !Faulted(FileStep::Flush) && FlushFileBuffers(file);
  CloseHandle(file);
  return flushed || !same;  // another file at the name is not the one to flush
}

// Sets the end of file at length, leaving the file position there.
bool SetLength(HANDLE file, std::uint64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// For a file with more than one hard link: a move would split it from its other names, so it is
// rewritten in place, after a whole copy of the new content is on disk beside it. If the rewrite
// fails part-way that copy stays, and a crash never leaves a partial character without a whole one.
ReplaceResult RewriteInPlace(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& inspected,
                             const std::uint8_t* data, std::uint32_t size) {
  if (Faulted(FileStep::CreateTemporary)) return ReplaceResult::OpenFailed;
  Temporary copy;
  const ReplaceResult copied = WriteUnsavedCopy(target, data, size, false, copy);
  if (copied != ReplaceResult::Replaced) return copied;

  const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_WRITE_THROUGH, nullptr);
  BY_HANDLE_FILE_INFORMATION opened{};
  LARGE_INTEGER length{};
  if (file == INVALID_HANDLE_VALUE || !Inspect(file, opened) || !SameFile(opened, inspected) ||
      !GetFileSizeEx(file, &length) || Faulted(FileStep::Commit)) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    Discard(copy);
    return ReplaceResult::WriteFailed;
  }
  // Growing the file first means a full disk is found before a byte of the old content goes.
  if (size > static_cast<std::uint64_t>(length.QuadPart) && !SetLength(file, size)) {
    CloseHandle(file);
    Discard(copy);
    return ReplaceResult::WriteFailed;
  }
  const LARGE_INTEGER start{};
  const bool rewritten = SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, data, size) &&
                         SetEndOfFile(file) && FlushFileBuffers(file);
  CloseHandle(file);
  if (!rewritten) return ReplaceResult::WriteFailed;  // the whole new content stays beside the target
  Discard(copy);
  return ReplaceResult::Replaced;
}

}  // namespace

ReadableFile::~ReadableFile() {
  if (handle != -1) CloseHandle(AsHandle(handle));
}

bool OpenFileForReading(std::string_view path, NameOwner owner, ReadableFile& file) {
  if (Faulted(FileStep::Open)) return false;
  const std::wstring name = WideName(path);
  if (name.empty()) return false;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (owner == NameOwner::Program ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE opened = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, flags, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    // A folder is not opened without backup semantics, and the system calls that access denied.
    DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      NoteRefusal(Refusal::Folder);
      error = 0;
    }
    SetLastError(error);
    return false;
  }
  // Only a regular file on a disk: a folder cannot be read, and a pipe or device could block
  // forever; the program's own name is never taken through a link.
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER length{};
  const bool regular = GetFileType(opened) == FILE_TYPE_DISK && GetFileInformationByHandle(opened, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                       !(owner == NameOwner::Program && IsReparsePoint(info.dwFileAttributes)) &&
                       GetFileSizeEx(opened, &length) && length.QuadPart >= 0;
  if (!regular) {
    const DWORD error = GetLastError();
    const DWORD type = GetFileType(opened);
    if (type != FILE_TYPE_DISK)
      NoteRefusal(type == FILE_TYPE_CHAR ? Refusal::Device : Refusal::NotAFile);
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      NoteRefusal(Refusal::Folder);
    CloseHandle(opened);
    SetLastError(LastRefusal() != Refusal::None ? 0 : error);
    return false;
  }
  if (file.handle != -1) CloseHandle(AsHandle(file.handle));
  file.handle = reinterpret_cast<std::intptr_t>(opened);
  file.length = static_cast<std::uint64_t>(length.QuadPart);
  return true;
}

std::int64_t ReadFromFile(ReadableFile& file, std::uint8_t* into, std::int64_t size) {
  std::int64_t done = 0;
  while (done < size && file.handle != -1 && !Faulted(FileStep::Read)) {
    const std::int64_t left = size - done;
    const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!ReadFile(AsHandle(file.handle), into + done, chunk, &n, nullptr) || n == 0) break;
    done += n;
  }
  return done;
}

namespace {

ReplaceResult Replace(std::string_view path, const std::uint8_t* data, std::uint32_t size, NameOwner owner,
                      bool flushed) {
  const std::wstring given = WideName(path);
  if (given.empty()) return ReplaceResult::OpenFailed;
  // The program's own name replaces whatever link stands there; a person's name is written where
  // it leads.
  const std::wstring target = owner == NameOwner::Program ? given : FinalName(given);

  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A read-only target stays read-only: replacing it by a move would get round its attribute.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      NoteRefusal((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Refusal::Folder : Refusal::ReadOnly);
      return ReplaceResult::OpenFailed;
    }
    if (IsReparsePoint(attributes) && owner == NameOwner::Person) return ReplaceResult::OpenFailed;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return ReplaceResult::OpenFailed;
  }

  if (attributes == INVALID_FILE_ATTRIBUTES || IsReparsePoint(attributes))
    return ReplaceByMove(target, data, size, INVALID_FILE_ATTRIBUTES, flushed);
  // The program's own name is replaced as one file whatever else it is: someone else may have put
  // it there.
  BY_HANDLE_FILE_INFORMATION inspected{};
  if (owner == NameOwner::Person && InspectByName(target, inspected) && inspected.nNumberOfLinks > 1)
    return RewriteInPlace(target, inspected, data, size);
  return ReplaceByMove(target, data, size, attributes, flushed);
}

}  // namespace

ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size, NameOwner owner,
                                  std::uint32_t /*newPermissions*/, Durability durability) {
  const bool flushed = durability == Durability::Now;
  LaterFlush waiting = std::move(later);
  later = LaterFlush();
  const ReplaceResult result = Replace(path, data, size, owner, flushed);
  if (result == ReplaceResult::Replaced && !flushed) {
    later.path = std::string(path);
  } else if (result != ReplaceResult::Replaced || waiting.path != path) {
    later = std::move(waiting);  // still the file at its name, and still to be flushed
  }
  return result;
}

bool FlushLaterReplacement() {
  if (later.path.empty()) return true;
  if (!FlushByName(later.name, FILE_FLAG_OPEN_REPARSE_POINT, &later.file)) return false;
  // Where the system flushes a folder at all (Wine does, with fsync; Windows asks for more rights
  // than a user has), its entry for the name goes to the disk too.
  const std::wstring folder = FolderOf(later.name);
  FlushByName(folder.empty() ? L"." : folder, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  later = LaterFlush();
  return true;
}

int LastSystemError() { return static_cast<int>(GetLastError()); }
void ClearSystemError() {
  SetLastError(0);
  NoteRefusal(Refusal::None);
}
