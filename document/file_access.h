// The document's one seam onto the operating system's files: reading a character, replacing a
// file's whole content, and the faults tests inject. One implementation per system, on its own
// calls (file_access_posix.cpp, file_access_win32.cpp); file names are passed to the system as the
// bytes given (UTF-8 on Windows, turned into wide names at the edge).
//
// How a replacement keeps the file whole, as rules the fault tests cite by number. They are those
// of the POSIX calls. On Windows rules 2, 5, 7 and 8 hold; rule 3's file is a hidden
// ".NAME.skaldrun-partial-XXXXXXXX.tmp" that the system deletes if the process dies, named by a hard
// link once whole and flushed; rule 6 is one MoveFileExW with write-through (file_access_win32.cpp).
//  1. The target is found once, through a descriptor of its folder. A person's name follows links,
//     but in a sticky, world-writable folder (like /tmp) neither a link nor an existing file is
//     taken from anyone but the user or the folder's owner: such a name is refused as one that
//     cannot be opened. The program's own name (skaldrun.bak) never follows a link: a link or a
//     file there is replaced, never written through, and anything else there is refused.
//  2. A file nobody may write, or the process may not write, is refused before anything is made.
//  3. The new content is written whole to a new file beside the target that has no recognisable
//     name: an anonymous one (O_TMPFILE), else a hidden ".NAME.skaldrun-partial-XXXXXXXX".
//  4. Only after the last write does it become what the old file was: owner and group where the
//     process may set them, then exactly the old file's extended attributes (access control lists
//     among them; none inherited from the folder stays), then the mode with its set-id bits. A new
//     file, and whatever is written at the program's own name, keeps the permissions it was made
//     with (ReplaceFileContents' newPermissions), less the umask or as the folder's default access
//     list gives them.
//  5. It is flushed. Only a whole, flushed file is ever named "NAME.skaldrun-unsaved-XXXXXXXX".
//  6. It takes the target's place in one rename (an anonymous file by way of that name, a hidden
//     one straight from its own), and the folder is flushed.
//  7. A file with more than one hard link is rewritten in place instead, so that all its names stay
//     one file: first a whole, flushed copy is named "NAME.skaldrun-unsaved-XXXXXXXX" beside it
//     (rules 3 to 5) and the folder flushed; then the target is written, cut to its new length,
//     given back any set-id bit the write cleared and flushed, and only then the copy is removed.
//     A kill during the rewrite may leave the target mixed, but never without that copy.
//  8. A failure removes everything the replacement made and leaves the target as it was, except
//     once the in-place rewrite of rule 7 has begun: then the whole copy stays beside the target.
//  9. A write past the process's file-size limit (ulimit -f) fails as a full disk does: the signal
//     that would end the process for it (SIGXFSZ) is ignored while it has its default action.
// 10. A replacement asked for Later (the backup a load writes) follows rules 1 to 4, 6 and 8 but
//     waits for no flush: no recognisable name is ever given to it (an anonymous file gets a hidden
//     partial one), it takes the target's place in one rename, and its file and folder are flushed
//     only by FlushLaterReplacement, which each save calls before it writes. A file rewritten in
//     place (rule 7) is flushed at once all the same. On Windows the move is then not write-through
//     and FlushLaterReplacement flushes the file, and its folder where the system lets it.
#pragma once

#include <cstdint>
#include <string_view>

// The largest file taken as a character. A real one is a few KiB; anything past this is refused
// as the load refuses a file it has no memory for, before a byte of it is allocated or read.
inline constexpr std::uint64_t MaxCharacterFileSize = 4u * 1024 * 1024;

// Whose name a path is: that decides what a symbolic link found at it means.
enum class NameOwner {
  Person,   // chosen by the person: a link is followed and a file written, unless it lies in a
            // sticky, world-writable folder and belongs to neither the user nor the folder's owner
            // (the kernel's own rules; rule 1)
  Program,  // the program's own name (skaldrun.bak): a link there is never followed; a write
            // replaces the link itself and a read refuses it
};

// A file open for reading, closed when the record goes.
class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  std::intptr_t handle = -1;         // a descriptor, or a HANDLE on Windows; -1 while nothing is open
  std::uint64_t length = 0;          // taken from the open file itself, never from its name
  std::uint32_t permissions = 0666;  // its mode bits where the system has them, else a new file's
};

// Opens path once for reading, never blocking on it and never taking it as a terminal, and takes
// its length from what was opened. Returns false, with nothing open, when it cannot be opened or
// is not a regular file.
bool OpenFileForReading(std::string_view path, NameOwner owner, ReadableFile& file);

// Reads up to size bytes from the file's current position into into; returns how many arrived
// before the end of the file or an error.
std::int64_t ReadFromFile(ReadableFile& file, std::uint8_t* into, std::int64_t size);

enum class ReplaceResult {
  Replaced,
  OpenFailed,   // the target is read-only, not a regular file, a link that is not followed, or no
                // file can be made beside it
  WriteFailed,  // writing, flushing or the final rename failed
};

// When a replacement must be on disk.
enum class Durability {
  Now,    // before ReplaceFileContents returns: file and folder flushed
  Later,  // once FlushLaterReplacement runs (rule 10)
};

// Writes size bytes from data as the whole new content of path. An existing file keeps its
// permissions, and where the process may set them its owner, group and extended attributes; a new
// file, and always the program's own name, gets newPermissions less the umask (POSIX; Windows
// gives a new file its folder's defaults). Done Later, it is the one replacement that waits for
// FlushLaterReplacement, in place of any that waited before; done Now at the name of the one that
// waits, that one waits no more.
ReplaceResult ReplaceFileContents(std::string_view path, const std::uint8_t* data, std::uint32_t size, NameOwner owner,
                                  std::uint32_t newPermissions = 0666, Durability durability = Durability::Now);

// Flushes the file of the replacement done Later, then its folder, asking the hook before each
// (FileStep::Flush). True when they are on disk or none waits; false, the replacement still
// waiting, when a flush failed.
bool FlushLaterReplacement();

// The steps at which reading or writing a file can fail. A replacement asks CreateTemporary before
// making its new file, Write before every write (and before cutting a rewritten file to length),
// Flush before every flush of a file, and Commit before each name it gives and before an in-place
// rewrite begins.
enum class FileStep { Open, Read, CreateTemporary, Write, Flush, Commit };

// A seam for tests: when set, the hook is asked before each step and a true answer makes that step
// fail as the disk would (the file to load cannot be opened, a read or write delivers nothing
// more, the temporary cannot be made, the flush or the final rename fails). The hook may also act
// on the file itself (remove it, cut it short) and answer false. nullptr, the default, lets
// everything run.
using FileFaultHook = bool (*)(FileStep step);
void SetFileFaultHook(FileFaultHook hook);

// Asks the hook about a step.
bool FileStepFails(FileStep step);

// The system's error number as the last failing file call left it (errno, or GetLastError on
// Windows), and its reset to 0 before a call, so that a failure no system call reported (a check
// of the seam's own, or the hook) leaves 0.
int LastSystemError();
void ClearSystemError();

// Why a file was refused by a check of the program's own, where no system call failed and the
// system has no words for it. The last four are the load's own checks.
enum class Refusal {
  None,
  ReadOnly,     // nobody may write the file (rule 2)
  Folder,       // a folder, where a character file was named
  Device,       // a device: it could block for ever, or be anything but a file
  NotAFile,     // a pipe or a socket: anything else that is neither a file, a folder nor a device
  NotTrusted,   // someone else's file or link in a sticky, world-writable folder (rule 1)
  Empty,        // the file holds no byte
  TooLarge,     // past MaxCharacterFileSize
  TooShort,     // it ends within the signature
  NoSignature,  // it does not begin with the signature
};

// The refusal the last failing call of the seam made by its own check; ClearSystemError resets it
// to None. NoteRefusal is the seam's own.
Refusal LastRefusal();
void NoteRefusal(Refusal refusal);
