// skaldrun-cli: the editor's own rules from a terminal, for scripts and many files. It runs the
// editor's code on the headless host, so it can never disagree with the window.
//
// Everything inside speaks UTF-8. On Windows that holds only at this edge: the command line is
// taken in UTF-16, as the editor takes its own, and text for a console is handed to it in UTF-16,
// whatever its code page; a pipe or a file gets the UTF-8 bytes.
#include "cli/command_line.h"
#include "cli/file_patterns.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/win32/dll_search.h"

#include <algorithm>
#include <streambuf>
#include <string_view>
#endif

namespace {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    return RunCommandLine(args, out, err);
  } catch (const std::bad_alloc&) {
    err << "skaldrun-cli: Not enough memory!\n";
    return 3;
  }
}

#ifdef _WIN32
// Hands UTF-8 text to a console in UTF-16, a line at a time.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { Write(pending_.size()); }
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    const std::size_t lineEnd = pending_.rfind('\n');
    if (lineEnd != std::string::npos) Write(lineEnd + 1);
    return count;
  }
  int sync() override {
    Write(pending_.size());
    return 0;
  }

 private:
  // Writes the first count bytes of what is pending, which end with a whole character.
  void Write(std::size_t count) {
    if (count == 0) return;
    const int length = static_cast<int>(count);
    const int wide = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
    if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, text.data(), wide);
    for (std::size_t at = 0; at < text.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 8192));
      if (!WriteConsoleW(console_, text.data() + at, chunk, &written, nullptr) || written == 0) break;
      at += written;
    }
    pending_.erase(0, count);
  }

  HANDLE console_;
  std::string pending_;
};

// The stream for one of the standard handles: through the console when it is one, otherwise the
// C++ stream as it is, whose bytes go out unchanged.
class StandardStream {
 public:
  StandardStream(DWORD which, std::ostream& bytes)
      : handle_(GetStdHandle(which)), console_(handle_), stream_(&console_), bytes_(bytes) {
    DWORD mode = 0;
    isConsole_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode) != 0;
  }
  ~StandardStream() { stream_.flush(); }
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  std::ostream& Stream() { return isConsole_ ? stream_ : bytes_; }

 private:
  HANDLE handle_;
  bool isConsole_ = false;
  ConsoleBuffer console_;
  std::ostream stream_;
  std::ostream& bytes_;
};
#endif

}  // namespace

#ifdef _WIN32
int main() {
  win32::RestrictDllSearch();
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  StandardStream out(STD_OUTPUT_HANDLE, std::cout);
  StandardStream err(STD_ERROR_HANDLE, std::cerr);
  if (words == nullptr) {
    err.Stream() << "skaldrun-cli: Not enough memory!\n";
    return 3;
  }
  std::vector<std::string> args;
  try {
    for (int i = 0; i < count; ++i) args.push_back(Utf8(words[i]));
  } catch (const std::bad_alloc&) {
    LocalFree(words);
    err.Stream() << "skaldrun-cli: Not enough memory!\n";
    return 3;
  }
  LocalFree(words);
  return Run(args, out.Stream(), err.Stream());
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr); }
#endif
