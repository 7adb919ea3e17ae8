// What the window layer's tests share: a window that goes when the test ends, whatever it
// asserted, and a procedure that records every message it is sent.
#pragma once

#include "platform/windows.h"

#include <vector>

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received>& Inbox() {
  static std::vector<Received> inbox;
  return inbox;
}

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Inbox().push_back({window, message, wParam, lParam});
  return FALSE;
}

// The WM_COMMAND messages recorded so far.
inline std::vector<Received> CommandsReceived() {
  std::vector<Received> commands;
  for (const Received& r : Inbox())
    if (r.message == WM_COMMAND) commands.push_back(r);
  return commands;
}

struct WindowGuard {
  HWND window;
  explicit WindowGuard(HWND created) : window(created) {}
  ~WindowGuard() { DestroyWindow(window); }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;
};

// A dialog from template templateId with the recording procedure, and an empty inbox.
inline HWND RecordingDialog(int templateId) {
  HWND dialog = CreateDialogParamA(nullptr, templateId, nullptr, RecordingProc, 0);
  Inbox().clear();
  return dialog;
}
