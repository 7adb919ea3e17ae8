// The Win32 host's two halves meet here. The layer's names (HWND, BOOL, SendMessageA, WM_*...) are
// the Windows names, so no source file can see both the layer and <windows.h>: the native_*.cpp
// files alone include <windows.h> (through native_internal.h) and make the real windows:
//   native_windows.cpp   the frame and its panes, their procedures and classes, the menu bar
//   native_controls.cpp  the controls' state, list and tab items, the icon control
//   native_prompts.cpp   the message box and the file dialogs
//   native_loop.cpp      the timers, the message pump and the command line
// The mirror (win32_host.cpp) sees only the layer and this header, whose handles are untyped and
// whose texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win32 {

using NativeWindow = void*;  // a real window handle
using LayerWindow = void*;   // the layer's window it stands for, handed back with every event

enum class NativeClass : std::uint8_t {
  Frame,  // the top-level window of the program's class, with the program's icon
  Popup,  // a popup dialog (the About box), owned by the frame
  Pane,   // a dialog inside another window (a page), or a plain child window
  Static,
  Edit,
  Button,  // push button, radio button, check box and group box, told apart by the style
  ComboBox,
  TabControl,
  Icon,  // an icon control that also shows the pixels copied onto it
};

struct NativeRect {
  int x, y, width, height;
};

// Creates a window: hidden, or for a control shown and enabled as WS_VISIBLE and WS_DISABLED in
// style say. style and exStyle are Windows' own bits as the template has them; a
// window but the frame gets the dialog font made at dpi.
NativeWindow CreateNative(NativeClass kind, NativeWindow parent, LayerWindow layer, int id, std::uint32_t style,
                          std::uint32_t exStyle, NativeRect rect, std::string_view text, int dpi = 96);
void DestroyNative(NativeWindow window);
void SetNativeText(NativeWindow window, std::string_view text);
std::string NativeText(NativeWindow window);
void SetNativeEnabled(NativeWindow window, bool enabled);
void SetNativeVisible(NativeWindow window, bool visible);
// Shows or hides a top-level window with one of ShowWindow's commands (SW_SHOWMINIMIZED...).
void ShowNative(NativeWindow frame, int command);
// The show command the program was started with (STARTUPINFO's, where STARTF_USESHOWWINDOW says it
// holds one), or -1.
int StartupShowCommand();
// The dialog font made at dpi, for a window made at another.
void SetNativeFont(NativeWindow window, int dpi);
void SetNativeChecked(NativeWindow button, bool checked);
NativeRect NativeBounds(NativeWindow window);      // in its parent's client area
NativeRect NativeClientSize(NativeWindow window);  // its client area: 0, 0, width, height
void MoveNative(NativeWindow window, NativeRect rect);
void RaiseNative(NativeWindow window);  // to the top of its siblings

// Lets files dragged from the shell be dropped on the frame, or no longer.
void SetNativeAcceptsFiles(NativeWindow frame, bool accept);

// Drop-down lists and tab controls; nothing of these raises an event.
int NativeItemCount(NativeWindow control);
void AppendNativeItem(NativeWindow control, std::string_view text);
void RemoveLastNativeItem(NativeWindow control);
void SetNativeItemText(NativeWindow tabControl, int index, std::string_view text);
void SelectNativeItem(NativeWindow control, int index);  // -1 for none
int SelectedNativeItem(NativeWindow control);
// The part of a tab control's client area that its pages may use.
NativeRect TabDisplayArea(NativeWindow tabControl);

// The frame's menu bar, rebuilt from these popups; an item's text after "\t" shows right-aligned.
struct NativeMenuItem {
  bool separator;
  std::string text;
  int command;
  bool enabled;
};
struct NativeMenuPopup {
  std::string text;
  std::vector<NativeMenuItem> items;
};
void SetNativeMenu(NativeWindow frame, const std::vector<NativeMenuPopup>& popups);
void EnableNativeMenuItem(NativeWindow frame, int command, bool enabled);
// Sizes the frame so that its client area is width x height, its frame and menu bar as Windows
// draws them at dpi (AdjustWindowRectExForDpi where this Windows has it, else as the frame is now).
void FitNativeClient(NativeWindow frame, int width, int height, int dpi);

// The pixels copied onto an icon control, 0xAARRGGBB row by row: painted over its icon from now
// on. The buffer stays the layer's and must live as long as the control; showing it again after a
// copy only invalidates the control.
void ShowNativePixels(NativeWindow icon, const std::uint32_t* pixels, int width, int height);

// The program's icons, 0xAARRGGBB with alpha 0 outside the picture: the class icon (large and
// small) and the icon an icon control shows by its resource number.
void SetNativeIcon(int id, const std::uint32_t* large, const std::uint32_t* small);

// The resolution of a real window (GetDpiForWindow where this Windows has it), or for nullptr of
// the screen, in dots per inch.
int NativeDpi(NativeWindow window);

// Dialog units to pixels exactly as Windows does it for a dialog in 8-point "MS Sans Serif" at dpi:
// the units are those MapDialogRect takes from that font (its average letter width and its
// height), made once for each dpi, and every control is made in that font.
NativeRect DialogUnitsToPixels(int x, int y, int cx, int cy, int dpi);

// The desktop's work area, without the task bar, with its origin; false when Windows tells none.
bool WorkArea(NativeRect* area);

// Runs the real messages that have come, or waits for the next one first when none has.
void PumpNativeMessages();
void StartNativeTimer(LayerWindow window, std::uintptr_t id, unsigned intervalMs);
void StopNativeTimer(LayerWindow window, std::uintptr_t id);

// Real modal prompts. A message box returns true for OK or Yes; a file dialog true and the chosen
// path (UTF-8) when the person chose one.
bool NativeMessageBox(NativeWindow owner, std::string_view text, std::string_view caption, bool yesNo);
struct NativeFileDialog {
  bool save;
  NativeWindow owner;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  bool hasInitialDir;
  std::string initialDir;
  std::uint32_t flags;  // OFN_* bits as the program sets them
  std::string defaultExtension;
};
bool RunNativeFileDialog(const NativeFileDialog& request, std::string& chosenPath);

// What a person did, for the mirror to turn into the layer's person calls.
struct NativeEvents {
  void (*typed)(LayerWindow edit, const std::string& text);
  void (*clicked)(LayerWindow button);
  void (*picked)(LayerWindow list, int index);
  void (*pickedTab)(LayerWindow tabControl, int index);
  void (*command)(LayerWindow frame, int command);
  void (*closed)(LayerWindow frame);
  void (*character)(LayerWindow frame, unsigned character);
  void (*timer)(LayerWindow window, std::uintptr_t id);
  void (*dropped)(LayerWindow frame, std::vector<std::string> paths);  // UTF-8
  // A top-level window (the frame or a popup dialog) was moved to a screen of another resolution:
  // Windows' suggested place and size.
  void (*dpiChanged)(LayerWindow window, int dpi, NativeRect suggested);
};
void SetNativeEvents(const NativeEvents* events);

// The program's arguments after its own name, as UTF-8.
std::vector<std::string> CommandLineArguments();

}  // namespace win32
