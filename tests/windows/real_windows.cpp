/*
 * Reads the state of real windows through Win32 calls and plays a person's input to them as window
 * messages, with handles passed as void* and texts converted between UTF-8 and UTF-16 at the
 * border. Input goes out with SendMessageW, so the window has handled it by the time the function
 * returns and a test can check the result on its next line. The file dialog is the exception: its
 * answer is stored first and a timer callback gives it later, while the dialog runs its own
 * message loop.
 */
#include "tests/windows/real_windows.h"
#include "tests/windows/wide_text.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace real {
namespace {

HWND AsWindow(void* window) { return static_cast<HWND>(window); }

std::string Utf8(const std::wstring& text) {
  // Converted in two passes, the first only to measure. The length is passed explicitly, so no
  // terminator is counted; for an empty text both calls return 0 and the result stays empty.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}

bool IsTabControl(HWND window) { return ClassName(window) == "SysTabControl32"; }

}  // namespace

std::string ClassName(void* window) {
  wchar_t name[64] = {};
  const int length = GetClassNameW(AsWindow(window), name, 64);
  return Utf8(std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0)));
}

std::uint32_t Style(void* window) { return static_cast<std::uint32_t>(GetWindowLongW(AsWindow(window), GWL_STYLE)); }

std::string Text(void* window) {
  const int length = GetWindowTextLengthW(AsWindow(window));
  // One character more than the text, since GetWindowTextW counts the terminator in the size it is
  // given. The resize below drops it, and also any excess, as the length Windows reports may be
  // larger than the text.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(AsWindow(window), text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Utf8(text);
}

bool Enabled(void* window) { return IsWindowEnabled(AsWindow(window)) != FALSE; }
bool ClientEdged(void* window) { return (GetWindowLongW(AsWindow(window), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; }
// IsWindowVisible would not do here: it also answers no when a parent is hidden.
bool Visible(void* window) { return (Style(window) & WS_VISIBLE) != 0; }
int Checked(void* button) { return static_cast<int>(SendMessageW(AsWindow(button), BM_GETCHECK, 0, 0)); }

int Selection(void* list) {
  HWND window = AsWindow(list);
  // Any window that is not a tab control is asked as a combo box.
  return static_cast<int>(SendMessageW(window, IsTabControl(window) ? TCM_GETCURSEL : CB_GETCURSEL, 0, 0));
}

int ItemCount(void* list) {
  HWND window = AsWindow(list);
  return static_cast<int>(SendMessageW(window, IsTabControl(window) ? TCM_GETITEMCOUNT : CB_GETCOUNT, 0, 0));
}

int MenuItemGrayed(void* frame, int command) {
  HMENU menu = GetMenu(AsWindow(frame));
  if (menu == nullptr) return -1;
  const UINT state = GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND);
  // Must come before the flag test: -1 has every bit set and would pass for grayed.
  if (state == static_cast<UINT>(-1)) return -1;
  return (state & MF_GRAYED) != 0 ? 1 : 0;
}

Rect ScreenRect(void* window) {
  RECT r{};
  GetWindowRect(AsWindow(window), &r);
  return {r.left, r.top, r.right, r.bottom};
}

Rect ClientOnScreen(void* window) {
  RECT r{};
  GetClientRect(AsWindow(window), &r);
  MapWindowPoints(AsWindow(window), HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

int FontHeight(void* window) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(AsWindow(window), WM_GETFONT, 0, 0));
  LOGFONTW described{};
  // A control that was never given a font returns null here and is reported as 0.
  if (font == nullptr || GetObjectW(font, sizeof described, &described) == 0) return 0;
  return described.lfHeight;
}

Rect WorkArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

void SetWorkArea(const Rect& area) {
  RECT r{area.left, area.top, area.right, area.bottom};
  // With 0 as the last argument the change is neither saved to the user's profile nor broadcast to
  // other windows.
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, 0);
}

void ChangeDpi(void* frame, int dpi, const Rect& suggested) {
  RECT r{suggested.left, suggested.top, suggested.right, suggested.bottom};
  // Both words of wParam carry the resolution, one for each axis: 192 gives 0x00C000C0. The
  // rectangle is a local, which is enough because the message is handled before this returns.
  SendMessageW(AsWindow(frame), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
}

void TypeCharacters(void* edit, const std::string& text) {
  // One message for each UTF-16 unit, so a character outside the basic plane arrives as two; the 1
  // is the repeat count.
  for (const wchar_t character : Wide(text)) SendMessageW(AsWindow(edit), WM_CHAR, character, 1);
}

void SetText(void* edit, const std::string& text) {
  const std::wstring wide = Wide(text);
  SendMessageW(AsWindow(edit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Click(void* button) { SendMessageW(AsWindow(button), BM_CLICK, 0, 0); }

void Pick(void* list, int index) {
  HWND window = AsWindow(list);
  SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL by itself notifies nobody, so without this message the parent would not learn of
  // the pick.
  SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(window));
}

namespace {

// Set by AnswerNextFileDialog and used by the timer callback, which runs on the same thread, so no
// lock is needed.
std::wstring answer;
std::string answeredClass;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770".
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) return;  // not up yet
  // Stopped before answering, so that no later tick answers another dialog.
  KillTimer(nullptr, timer);
  answeredClass = ClassName(dialog);
  if (answer.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // The file name field: a combo box (cmb13) in the Explorer-style dialog, an edit (edt1) in the old one.
  constexpr int FileNameCombo = 0x047C, FileNameEdit = 0x0480;
  HWND field = GetDlgItem(dialog, FileNameCombo);
  if (field == nullptr) field = GetDlgItem(dialog, FileNameEdit);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
  // Posted, so the callback returns before the dialog acts on OK; the name was sent and is already
  // in the field.
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

}  // namespace

void AnswerNextFileDialog(const std::string& name) {
  answer = Wide(name);
  answeredClass.clear();
  // Without a window the id 0 is ignored and Windows picks one, which the callback receives and
  // uses to stop the timer. It ticks about every 50 ms until a visible dialog is found.
  SetTimer(nullptr, 0, 50, AnswerWhenShown);
}

std::string AnsweredDialogClass() { return answeredClass; }

std::string TemporaryFile(const std::string& name, const std::string& bytes) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // GetTempPathW ends the folder with a backslash, so the name can follow directly.
  const std::wstring path = folder + Wide(name);
  // CREATE_ALWAYS empties a file of that name left from before; when it cannot be made, the caller
  // gets an empty path.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return Utf8(path);
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != FALSE; }

}  // namespace real
