// The one thread's message queue, first in first out, and its timers. The queue is a ring that
// only grows, so a timer ticking through the loop allocates nothing once the ring is made. When the
// host says no input will come again, the loop is ended the way a person would end it, by closing
// every top-level window, and if that posts nothing the quit message is queued, so a run always ends.
#include "platform/message_loop.h"
#include "platform/host.h"

#include "platform/windows_internal.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t FirstQueueSize = 64;

struct LoopState {
  std::vector<MSG> ring = std::vector<MSG>(FirstQueueSize);
  std::size_t head = 0;   // the next message to take
  std::size_t count = 0;  // messages waiting
  std::vector<TimerInfo> timers;
  const LoopHost* host = nullptr;
  bool inputOver = false;  // the host said no input will come; reset when the quit message is taken
};

LoopState& Loop() {
  // Never destroyed: the program's exit handler still gives back what it holds here after
  // static destructors have begun to run.
  static LoopState& state = *new LoopState;
  return state;
}

void Enqueue(const MSG& message) {
  LoopState& loop = Loop();
  if (loop.count == loop.ring.size()) {
    std::vector<MSG> larger(loop.ring.size() * 2);
    for (std::size_t i = 0; i < loop.count; ++i) larger[i] = loop.ring[(loop.head + i) % loop.ring.size()];
    loop.ring.swap(larger);
    loop.head = 0;
  }
  loop.ring[(loop.head + loop.count) % loop.ring.size()] = message;
  ++loop.count;
}

MSG Dequeue() {
  LoopState& loop = Loop();
  const MSG message = loop.ring[loop.head];
  loop.head = (loop.head + 1) % loop.ring.size();
  --loop.count;
  return message;
}

bool IsTopLevel(HWND window) {
  return IsWindow(window) && window->kind == WindowKind::Plain && window->parent == nullptr &&
         !window->beingDestroyed && !IsDesktopWindow(window);
}

void CloseTopLevelWindows() {
  for (HWND window : LiveWindows())
    if (IsTopLevel(window)) SendMessageA(window, WM_CLOSE, 0, 0);
}

void TellStarted(const TimerInfo& timer) {
  const LoopHost* host = Loop().host;
  if (host != nullptr && host->timerStarted != nullptr) host->timerStarted(timer.window, timer.id, timer.intervalMs);
}

void TellStopped(const TimerInfo& timer) {
  const LoopHost* host = Loop().host;
  if (host != nullptr && host->timerStopped != nullptr) host->timerStopped(timer.window, timer.id);
}

std::vector<TimerInfo>::iterator FindTimer(HWND window, UINT_PTR id) {
  std::vector<TimerInfo>& timers = Loop().timers;
  return std::find_if(timers.begin(), timers.end(),
                      [&](const TimerInfo& t) { return t.window == window && t.id == id; });
}

}  // namespace

// The window and range filters are not looked at: the program's one loop takes every message.
BOOL GetMessageA(MSG* message, HWND, UINT, UINT) {
  if (message == nullptr) return FALSE;
  LoopState& loop = Loop();
  while (loop.count == 0) {
    const LoopHost* host = loop.host;
    if (!loop.inputOver && host != nullptr && host->waitForInput != nullptr && host->waitForInput()) continue;
    if (!loop.inputOver) {
      loop.inputOver = true;
      CloseTopLevelWindows();
      if (loop.count != 0) break;
    }
    Enqueue({nullptr, WM_QUIT, 0, 0});
  }
  *message = Dequeue();
  if (message->message != WM_QUIT) return TRUE;
  loop.inputOver = false;
  return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr || !IsWindow(message->hwnd)) return 0;
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) { Enqueue({nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<UINT>(exitCode)), 0}); }

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && !IsWindow(window)) return FALSE;
  Enqueue({window, message, wParam, lParam});
  return TRUE;
}

// Answers nonzero on success, as the platform does for a window's timer, whatever its id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT intervalMs, void*) {
  if (!IsWindow(window) || window->beingDestroyed) return 0;
  std::vector<TimerInfo>& timers = Loop().timers;
  auto found = FindTimer(window, id);
  if (found != timers.end())
    found->intervalMs = intervalMs;
  else
    found = timers.insert(timers.end(), {window, id, intervalMs});
  TellStarted(*found);
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::vector<TimerInfo>& timers = Loop().timers;
  const auto found = FindTimer(window, id);
  if (found == timers.end()) return FALSE;
  const TimerInfo timer = *found;
  timers.erase(found);
  TellStopped(timer);
  return TRUE;
}

void KillWindowTimers(HWND window) {
  std::vector<TimerInfo>& timers = Loop().timers;
  for (auto found = timers.begin(); found != timers.end();) {
    if (found->window != window) {
      ++found;
      continue;
    }
    const TimerInfo timer = *found;
    found = timers.erase(found);
    TellStopped(timer);
  }
}

const std::vector<TimerInfo>& RunningTimers() { return Loop().timers; }

void TimerElapsed(HWND window, UINT_PTR id) {
  if (FindTimer(window, id) != Loop().timers.end()) Enqueue({window, WM_TIMER, id, 0});
}

void SetLoopHost(const LoopHost* host) { Loop().host = host; }

void ClearMessageQueue() {
  LoopState& loop = Loop();
  loop.head = 0;
  loop.count = 0;
  loop.timers.clear();
  loop.inputOver = false;
}
