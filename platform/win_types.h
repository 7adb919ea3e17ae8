// The handful of Windows type names, handles and constants that the program is written in.
// Only what the program uses is here; each value is the one the program's steps name.
#pragma once

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Every window, control and dialog of the layer; defined by the window part of the layer.
struct Window;
using HWND = Window*;

// The program's module instance; the layer never looks inside it.
struct Instance;
using HINSTANCE = Instance*;

// Message box buttons and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
