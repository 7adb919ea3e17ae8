// Timers and the loop of the Win32 host: one message-only window owns every timer, each named by
// a number of its own; the pump runs the real messages; the command line comes as Windows has it.
//   TimerWindow ...          the timers' window and its ticks, to the mirror
//   PumpNativeMessages       the real messages that have come, or the next one
//   CommandLineArguments     the program's arguments, in UTF-8
//   ShowOptionText           what --help and --version answer, where the person will see it
#include "platform/win32/native_internal.h"
#include "platform/win32/win32_host.h"

#include <shellapi.h>

#include <cwchar>
#include <vector>

namespace win32 {

using namespace detail;

namespace {

constexpr const wchar_t* TimerClass = L"SkaldrunTimers";

struct TimerKey {
  LayerWindow window;
  std::uintptr_t id;
  bool operator<(const TimerKey& other) const {
    return window != other.window ? std::less<LayerWindow>()(window, other.window) : id < other.id;
  }
};

std::map<TimerKey, UINT_PTR>& Timers() {
  static std::map<TimerKey, UINT_PTR> timers;
  return timers;
}

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    for (const auto& [key, native] : Timers())
      if (native == wParam) {
        const TimerKey found = key;
        if (events != nullptr) events->timer(found.window, found.id);
        break;
      }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND TimerWindow() {
  static HWND window = [] {
    WNDCLASSEXW timers{};
    timers.cbSize = sizeof timers;
    timers.lpfnWndProc = TimerProc;
    timers.hInstance = Instance();
    timers.lpszClassName = TimerClass;
    RegisterClassExW(&timers);
    return CreateWindowExW(0, TimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
  }();
  return window;
}

}  // namespace

void PumpNativeMessages() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;  // the program's own quit comes through the layer
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void StartNativeTimer(LayerWindow window, std::uintptr_t id, unsigned intervalMs) {
  static UINT_PTR next = 1;
  UINT_PTR& native = Timers()[{window, id}];
  if (native == 0) native = next++;
  SetTimer(TimerWindow(), native, intervalMs, nullptr);
}

void StopNativeTimer(LayerWindow window, std::uintptr_t id) {
  const auto at = Timers().find({window, id});
  if (at == Timers().end()) return;
  KillTimer(TimerWindow(), at->second);
  Timers().erase(at);
}

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  for (int i = 1; i < count; ++i) words.push_back(Utf8(arguments[i], static_cast<int>(wcslen(arguments[i]))));
  if (arguments != nullptr) LocalFree(arguments);
  return words;
}

// A windowed program has no console of its own: the text goes to the standard output it was
// given (a pipe or a file), else to the console of the program that started it (cmd, PowerShell),
// else, started from Explorer or a shortcut, into a message box.
void ShowOptionText(const std::string& text) {
  std::string lines;
  for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::wstring wide = Wide(lines);
  const auto toConsole = [&wide](HANDLE console) {
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    DWORD written = 0;
    for (std::size_t at = 0; at < wide.size(); at += written)
      if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr) ||
          written == 0)
        break;
    return true;
  };

  const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
  if (given != nullptr && given != INVALID_HANDLE_VALUE) {
    if (toConsole(given)) return;
    if (GetFileType(given) != FILE_TYPE_UNKNOWN) {
      DWORD written = 0;
      for (std::size_t at = 0; at < text.size(); at += written)
        if (!WriteFile(given, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr) ||
            written == 0)
          break;
      return;
    }
  }
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    const bool shown = console != INVALID_HANDLE_VALUE && toConsole(console);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    if (shown) return;
  }
  MessageBoxW(nullptr, wide.c_str(), L"Skaldrun", MB_OK | MB_ICONINFORMATION);
}

}  // namespace win32
