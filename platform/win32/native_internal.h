// The native half's own shared parts: the Windows headers, the text conversions, the events
// table and the mute that keeps the host's own changes from being reported as a person's, the
// dialog font and the program's icons. Only native_*.cpp include this.
#pragma once

#include "platform/win32/native.h"

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace win32::detail {

extern const NativeEvents* events;  // native_windows.cpp
extern int muted;                   // > 0 while the host changes a control itself

struct Mute {
  Mute() { ++muted; }
  ~Mute() { --muted; }
  Mute(const Mute&) = delete;
  Mute& operator=(const Mute&) = delete;
};

inline HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
inline HWND AsWindow(NativeWindow window) { return static_cast<HWND>(window); }
std::wstring Wide(std::string_view text);           // native_windows.cpp
std::string Utf8(const wchar_t* text, int length);  // native_windows.cpp
inline LayerWindow LayerOf(HWND window) {
  return reinterpret_cast<LayerWindow>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// native_windows.cpp: the font every control is made in, at a resolution.
HFONT DialogFont(int dpi);

// native_controls.cpp: the program's icons by resource number (large, small), and the icon control's
// procedure and record, made for a control that shows icon iconId.
std::map<int, std::pair<HICON, HICON>>& Icons();
LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void AttachIconControl(HWND window, int iconId);

}  // namespace win32::detail
