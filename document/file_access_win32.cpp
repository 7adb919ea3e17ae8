// The document's files on the Win32 calls. Names arrive as UTF-8 and become wide names here, so
// any name the file system holds can be opened. A character being read stays open to every other
// access, so that the load's backup may replace the very file it reads (Restore reads skaldrun.bak).
//
// A replacement writes "<name>.skaldrun-unsaved-<process>-<n>.tmp" beside the target with
// FILE_FLAG_WRITE_THROUGH, flushes it and moves it over the target in one MoveFileExW with
// MOVEFILE_WRITE_THROUGH; a failure removes the temporary again. Only a kill or a power cut between
// its creation and the move can leave it behind, and its name then says whose and what it is.
#include "document/file_access.h"

#include <windows.h>

#include <string>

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

// Makes the temporary beside target, new and writable by this process only until it is moved.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temporary) {
  static unsigned counter = 0;
  const std::wstring stem = FolderOf(target) + BaseNameOf(target) + L".skaldrun-unsaved-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = stem + std::to_wstring(++counter) + L".tmp";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  temporary.clear();
  return INVALID_HANDLE_VALUE;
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

ReplaceResult Discard(HANDLE file, const std::wstring& temporary, ReplaceResult result) {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  DeleteFileW(temporary.c_str());
  return result;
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
  if (opened == INVALID_HANDLE_VALUE) return false;
  // Only a regular file on a disk: a folder cannot be read, and a pipe or device could block
  // forever; the program's own name is never taken through a link.
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER length{};
  const bool regular = GetFileType(opened) == FILE_TYPE_DISK && GetFileInformationByHandle(opened, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                       !(owner == NameOwner::Program && IsReparsePoint(info.dwFileAttributes)) &&
                       GetFileSizeEx(opened, &length) && length.QuadPart >= 0;
  if (!regular) {
    CloseHandle(opened);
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

ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size,
                                  NameOwner owner, std::uint32_t /*newPermissions*/) {
  const std::wstring given = WideName(path);
  if (given.empty()) return ReplaceResult::OpenFailed;
  // The program's own name replaces whatever link stands there; a person's name is written where
  // it leads.
  const std::wstring target = owner == NameOwner::Program ? given : FinalName(given);

  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A read-only target stays read-only: replacing it by a move would get round its attribute.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      return ReplaceResult::OpenFailed;
    if (IsReparsePoint(attributes) && owner == NameOwner::Person) return ReplaceResult::OpenFailed;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return ReplaceResult::OpenFailed;
  }

  if (Faulted(FileStep::CreateTemporary)) return ReplaceResult::OpenFailed;
  std::wstring temporary;
  const HANDLE file = CreateTemporaryBeside(target, temporary);
  if (file == INVALID_HANDLE_VALUE) return ReplaceResult::OpenFailed;

  if (!WriteAll(file, data, size)) return Discard(file, temporary, ReplaceResult::WriteFailed);
  if (Faulted(FileStep::Flush) || !FlushFileBuffers(file)) return Discard(file, temporary, ReplaceResult::WriteFailed);
  CloseHandle(file);
  // An existing file's own attributes (hidden, archive...) go over to its replacement.
  if (attributes != INVALID_FILE_ATTRIBUTES && !IsReparsePoint(attributes))
    SetFileAttributesW(temporary.c_str(), attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  if (Faulted(FileStep::Commit) ||
      !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Discard(INVALID_HANDLE_VALUE, temporary, ReplaceResult::WriteFailed);
  return ReplaceResult::Replaced;
}
