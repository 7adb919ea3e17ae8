/*
 * Forks, runs the body in the child under the requested restrictions and carries its text back
 * through a pipe. The child leaves by _exit, so exit handlers and stdio buffers copied from the
 * test process do not run or flush a second time. The exit status is checked before the text is
 * trusted.
 */
#include "tests/support/child_process.h"

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

std::string RunInChild(const std::function<std::string()>& body, ChildOptions options) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string result;
    // Groups go first and the user last, because after setuid the process may no longer change its
    // groups.
    if (options.dropRoot && ::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      result = "could not drop root";
    if (result.empty() && options.fileSizeLimit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) result = "could not limit file size";
    }
    if (result.empty()) result = body();
    const char* p = result.data();
    std::size_t left = result.size();
    // write may take fewer bytes than offered, so the rest is sent again.
    while (left > 0) {
      const ssize_t n = ::write(pipeFds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string output;
  char buffer[512];
  // Reads to the end of the pipe before waiting: a child with more text than the pipe holds would
  // otherwise block in write while the parent blocks in waitpid.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child exited abnormally";
  return output;
}
