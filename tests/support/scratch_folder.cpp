/*
 * Creates a uniquely named folder under the system's temporary directory, makes it current, and
 * undoes both when the object ends. Since the current folder belongs to the whole process, nested
 * objects must end in reverse order. Failure to create, enter or leave a folder aborts the
 * program.
 */
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Goes through u8string because path::string uses the system's narrow encoding, which need not be
// UTF-8 on Windows.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

fs::path MakeUniqueFolder() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) std::abort();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("skaldrun-test-" + std::to_string(random() % 1000000000));
    // create_directory returns false for a name already taken as well as for an error, so another
    // number is tried, and two processes never share a folder.
    if (fs::create_directory(candidate, error)) return candidate;
  }
  std::abort();
}

}  // namespace

ScratchFolder::ScratchFolder() : dir_(MakeUniqueFolder()) {
  std::error_code error;
  previous_ = fs::current_path(error);
  // Open to everyone, so that tests run as an unprivileged user can work in it.
  fs::permissions(dir_, fs::perms::all, error);
  fs::current_path(dir_, error);
  if (error) std::abort();
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // Left before removal, as Windows refuses to delete a process's current folder.
  if (!previous_.empty()) fs::current_path(previous_, error);
  if (error) std::abort();
  // Read-only files and folders a test left must be writable again before they can go.
  for (fs::recursive_directory_iterator at(dir_, error), end; !error && at != end; at.increment(error)) {
    // A separate code, so that one failed change does not end the loop, which stops on error.
    std::error_code ignored;
    // permissions follows links and could alter a target outside the folder, so links are skipped.
    // A folder is opened up before the increment descends into it.
    if (!at->is_symlink(ignored)) fs::permissions(at->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(dir_, error);
}

std::string ScratchFolder::Path(const std::string& name) const { return Utf8(dir_) + "/" + name; }

std::vector<std::string> EntriesOf(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives an empty list.
  for (fs::directory_iterator at(FromUtf8(path), error), end; !error && at != end; at.increment(error))
    names.push_back(Utf8(at->path().filename()));
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ScratchFolder::Entries() const { return EntriesOf(Utf8(dir_)); }
