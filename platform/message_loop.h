// The message queue of the one thread, the quit message and timers. Everything the program sends
// is dispatched at once; the queue holds only what is posted (the quit message) and timer ticks.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <vector>

using UINT_PTR = std::uintptr_t;

constexpr UINT WM_QUIT = 0x0012;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Waits for the next message. Returns 0 for the quit message (its wParam is the exit code),
// nonzero for any other.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A timer of a window: WM_TIMER (id, 0) reaches it every interval milliseconds. Setting the same id
// again replaces the timer. Timers die with their window.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT intervalMs, void* callback);
BOOL KillTimer(HWND window, UINT_PTR id);

struct TimerInfo {
  HWND window;
  UINT_PTR id;
  UINT intervalMs;
};
// The timers that run now, in the order they were set.
const std::vector<TimerInfo>& RunningTimers();

// Queues WM_TIMER for a running timer; what a host does when the timer's interval has passed.
void TimerElapsed(HWND window, UINT_PTR id);
