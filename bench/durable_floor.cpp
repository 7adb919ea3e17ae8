// The floor that scripts/bench-cli times skaldrun-cli's set against: the least a program does to
// change a file durably. It reads the file, writes its bytes to a temporary beside it, flushes
// that, renames it over the file and flushes the folder, so that the new contents and the rename
// both survive a crash, as a save of the editor does.
//
//     durable_floor FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: durable_floor FILE\n", stderr);
    return 2;
  }
  const std::string file = argv[1];
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  const std::string temporary = file + ".floor-tmp";

  const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 3;
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
  ::close(in);

  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return 3;
  const bool written = WriteAll(out, bytes) && ::fsync(out) == 0;
  if (::close(out) != 0 || !written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return 3;
  }
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0 || ::fsync(directory) != 0) return 3;
  ::close(directory);
  return 0;
}
