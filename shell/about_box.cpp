// The About box: the program's name and version on its one button, and the logo animated beside
// it by a 10 ms timer: frame 0, a pause of 25 ticks, then 1 2 3 4 3 2 1 and back to 0. Every tick
// works only with what start-up made, so a tick allocates nothing.
#include "shell/shell_state.h"

#include "platform/message_loop.h"

namespace {

constexpr UINT_PTR AnimationTimer = 0;
constexpr UINT TickMs = 10;
constexpr int LastFrame = 4;
constexpr int PauseAfterFirstFrame = 25;
constexpr int LogoSize = 32;

void Open(HWND box) {
  AboutState& about = About();
  EnableMenuItem(Shell().mainMenu, IDM_ABOUT, MF_BYCOMMAND | MF_GRAYED);
  about.pauseTicks = 0;
  about.frameIndex = 0;
  SetTimer(box, AnimationTimer, TickMs, nullptr);
}

void Tick(HWND box) {
  AboutState& about = About();
  const ShellState& shell = Shell();
  if (about.pauseTicks != 0) {
    --about.pauseTicks;
    return;
  }
  if (ImageList_Draw(shell.logoImages, about.frameIndex, shell.logoSurface, 0, 0, ILD_NORMAL)) {
    HWND logo = GetDlgItem(box, IDC_ABOUT_LOGO);
    HDC context = GetDC(logo);
    BitBlt(context, 0, 0, LogoSize, LogoSize, shell.logoSurface, 0, 0, SRCCOPY);
    ReleaseDC(logo, context);
  }
  if (about.frameIndex == LastFrame) about.frameStep = -1;
  if (about.frameIndex == 0) {
    about.frameStep = 1;
    about.pauseTicks = PauseAfterFirstFrame;
  }
  about.frameIndex += about.frameStep;
}

void Close(HWND box) {
  KillTimer(box, AnimationTimer);
  EnableMenuItem(Shell().mainMenu, IDM_ABOUT, MF_BYCOMMAND | MF_ENABLED);
  DestroyWindow(box);
}

}  // namespace

LRESULT AboutBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: Open(box); return FALSE;
    case WM_TIMER: Tick(box); return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        Close(box);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}
