// The Win32 host's tests look at the real windows from here: this side sees <windows.h> and not
// the layer, whose names are the same. Handles are the real windows' (win32::RealWindowOf), texts
// UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace real {

std::string ClassName(void* window);
std::uint32_t Style(void* window);
std::string Text(void* window);
bool Enabled(void* window);
bool Visible(void* window);      // its own flag, as the layer's
bool ClientEdged(void* window);  // WS_EX_CLIENTEDGE: the sunken 3D edge Windows may add
int Checked(void* button);       // BST_CHECKED is 1
int Selection(void* list);       // CB_GETCURSEL or TCM_GETCURSEL; -1 for none
int ItemCount(void* list);
int MenuItemGrayed(void* frame, int command);  // 1 grayed, 0 enabled, -1 no such item

// A window's rectangle on the screen, and the height of the font it draws its text in (the font's
// own lfHeight: negative, the character height in pixels).
struct Rect {
  int left, top, right, bottom;
};
Rect ScreenRect(void* window);
Rect ClientOnScreen(void* window);
int FontHeight(void* window);

// The work area this process sees (SPI_SETWORKAREA, which Wine keeps for the process that sets it).
Rect WorkArea();
void SetWorkArea(const Rect& area);
// What Windows sends a top-level window moved to a screen of another resolution.
void ChangeDpi(void* frame, int dpi, const Rect& suggested);

// What a person does, as Windows tells the control: a character typed (WM_CHAR), a text set
// (WM_SETTEXT, as a paste that replaces all), a click (BM_CLICK), an entry picked (CB_SETCURSEL,
// then CBN_SELCHANGE to the list's parent, as the list itself does for a person's pick).
void TypeCharacters(void* edit, const std::string& text);
void SetText(void* edit, const std::string& text);
void Click(void* button);
void Pick(void* list, int index);

// Answers the next file dialog this thread shows, as a person would once it is up: with a name
// typed into its file name field and OK, or, for an empty name, with Cancel. Returns at once; the
// answer comes from a timer the dialog's own loop runs. AnsweredDialogClass is the class of the
// window answered ("" until one was).
void AnswerNextFileDialog(const std::string& name);
std::string AnsweredDialogClass();
// A file in this process's temporary folder, made with these bytes; its full path.
std::string TemporaryFile(const std::string& name, const std::string& bytes);
bool RemoveFile(const std::string& path);

}  // namespace real
