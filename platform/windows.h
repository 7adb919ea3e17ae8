// Windows and controls: the state of every window, dialog and control the program creates, and
// the handful of Windows calls the program makes on them. Messages are sent synchronously and nest;
// a dialog is built from its template table and its WM_INITDIALOG has run when creation returns.
// Names and numbers are Windows' own so the program's steps read one-to-one; what the program does
// not rely on is not here. A host (Qt, or none in tests) mirrors the state through the Host of platform/host.h.
#pragma once

#include "platform/pixels.h"
#include "platform/win_types.h"
#include "resources/dialog_templates.h"

#include <cstdint>
#include <string>
#include <vector>

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

// The character WM_CHAR carries for the Escape key.
constexpr WPARAM VK_ESCAPE = 0x1B;

// Buttons.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// Drop-down lists.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr int CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }

struct Menu;
using HMENU = Menu*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);  // returns TRUE or FALSE

enum class WindowKind : std::uint8_t {
  Plain,    // a window with a window procedure
  Dialog,   // built from a template, with a dialog procedure
  Control,  // a control of a dialog; the layer itself handles its messages
};

struct ListItem {
  std::string text;
  std::int32_t data;  // item data is 32 bits wide, as on the platform the program was written for
};

// One window, dialog or control. A plain record: the layer's functions read and change it, and a
// host may read it to mirror what it shows.
struct Window {
  WindowKind kind = WindowKind::Plain;
  ControlKind control = ControlKind::Static;  // for controls only
  int id = 0;                                 // control ID; -1 for a template item without one
  HWND parent = nullptr;
  std::vector<HWND> children;  // in creation order, which is template order
  std::string text;
  bool enabled = true;
  bool visible = false;
  int showCommand = SW_HIDE;  // what ShowWindow was asked last (SW_HIDE until then)
  DWORD style = 0;
  DWORD exStyle = 0;
  WPARAM checkState = BST_UNCHECKED;  // buttons: whatever BM_SETCHECK stored
  std::vector<ListItem> items;        // drop-down lists, never sorted
  int selection = -1;                 // drop-down lists: item index, -1 for none
  WNDPROC proc = nullptr;             // the window procedure, or the dialog procedure
  int templateId = 0;                 // dialogs: the template they were built from
  int x = 0, y = 0, cx = 0, cy = 0;   // dialog units, from the template
  bool beingDestroyed = false;        // between DestroyWindow's start and its end
  // Windows made with CreateWindowExA are placed in pixels: on the screen for a top-level window,
  // in the parent's client area for a child. 0 for windows laid out in dialog units.
  int pixelX = 0, pixelY = 0, pixelWidth = 0, pixelHeight = 0;
  HMENU menu = nullptr;         // the menu bar, owned by the window
  std::string className;        // windows made with CreateWindowExA
  DeviceContext context;        // the window's own drawing context (GetDC)
  Bitmap pixels;                // what BitBlt copied onto the window; empty until then
  std::uint64_t drawCount = 0;  // copies that reached pixels
  // GetDlgItem's last answer: children[foundChild] was the first child with ID foundChildId. A page
  // asks for the same control many times in a row (a list's every entry), and each search of its
  // children touched every record before it. Forgotten when a child is taken out.
  int foundChildId = 0;
  std::size_t foundChild = static_cast<std::size_t>(-1);
};

// Our stand-in for registering a class and creating a window of it: makes a hidden window with
// the procedure, sends it WM_CREATE (wParam 0, lParam 0) and returns it; nullptr when the
// procedure answers WM_CREATE with -1 or the parent is not a window.
HWND CreateWindowWithProc(HWND parent, WNDPROC proc, const char* text);

// The instance of the program's own module for nullptr, which is what a loader hands WinMain;
// nullptr for any other module name. One per process.
HINSTANCE GetModuleHandleA(const char* moduleName);

// Builds the dialog and all its controls from template templateId, sends WM_INITDIALOG
// (0, param) and returns the dialog; nullptr for an unknown template or a dead parent.
HWND CreateDialogParamA(HINSTANCE instance, int templateId, HWND parent, DLGPROC proc, LPARAM param);

// Sends WM_DESTROY to the window while its children still exist, then destroys the children the
// same way, then the window. FALSE for a window that is gone or already being destroyed.
BOOL DestroyWindow(HWND window);

// A window or dialog gets the message through its procedure at once; a control performs it on its
// own state. 0 for a window that is gone.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);  // the first child with that ID, or nullptr
int GetDlgCtrlID(HWND window);
HWND GetParent(HWND window);

// Reads the control's text as a decimal number: blanks skipped, then '-' when isSigned, then the
// digits up to the first other character. No digits reads 0 with *translated FALSE; a number too
// large for 32 bits saturates (0xFFFFFFFF, or INT_MAX / INT_MIN returned as UINT bits).
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);

BOOL SetWindowTextA(HWND window, const char* text);
std::string GetWindowTextA(HWND window);  // "" for a window that is gone

// EnableWindow returns TRUE when the window was disabled before; ShowWindow when it was visible.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);  // the window's own flag, not its parents'
BOOL IsWindow(HWND window);         // safe on any handle, destroyed ones included
