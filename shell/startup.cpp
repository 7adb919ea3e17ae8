// The program's entry and exit: the start-up path, the main window's class and place, the About
// box's drawing resources, the message loop, and ReleaseAll.
#include "document/editor_state.h"
#include "platform/message_loop.h"
#include "shell/shell_state.h"

#include <cstdlib>

namespace {

constexpr int MainWindowWidth = 422;
constexpr int MainWindowHeight = 389;
// The height the window is placed as if it had: it stands a little below the desktop's middle.
constexpr int PlacedHeight = 327;
constexpr DWORD MainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
static_assert(MainWindowStyle == 0xCE0000);

constexpr int LogoSize = 32;

}  // namespace

// The distance of the desktop's middle from the window's, across and down, as the offset.
WindowPlacement PlaceMainWindow(int width, int height) {
  constexpr int ownHalfWidth = MainWindowWidth / 2;
  constexpr int ownHalfHeight = PlacedHeight / 2;
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  return {width > MainWindowWidth ? halfWidth - ownHalfWidth : ownHalfWidth - halfWidth,
          height > PlacedHeight ? halfHeight - ownHalfHeight : ownHalfHeight - halfHeight};
}

ShellState& Shell() {
  static ShellState state;
  return state;
}

AboutState& About() {
  static AboutState state;
  return state;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int showCommand) {
  ShellState& shell = Shell();
  shell.instance = instance;
  // Made before ReleaseAll is registered, so that they outlive it at exit.
  Editor();
  About();

  if (commandLine != nullptr && commandLine[0] != '\0') SplitStartupPath(commandLine);

  WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, IDI_PROGRAM);
  windowClass.hbrBackground = COLOR_BTNFACE + 1;
  windowClass.lpszMenuName = IDR_MAIN_MENU;
  windowClass.lpszClassName = ProgramName;

  // Once per process: a test that runs the program many times must not stack up copies.
  static const bool releaseRegistered = std::atexit(ReleaseAll) == 0;
  (void)releaseRegistered;

  if (RegisterClassExA(&windowClass) == 0) return 0;

  RECT desktop{};
  GetClientRect(GetDesktopWindow(), &desktop);
  const WindowPlacement place = PlaceMainWindow(desktop.right, desktop.bottom);
  shell.mainWindow = CreateWindowExA(0, ProgramName, ProgramName, MainWindowStyle, place.x, place.y, MainWindowWidth,
                                     MainWindowHeight, nullptr, nullptr, instance, nullptr);

  shell.logoImages = ImageList_LoadImageA(instance, IDB_LOGO, LogoSize, 0, CLR_NONE, IMAGE_BITMAP, 0);
  if (shell.logoImages == nullptr) return 0;

  HDC windowContext = GetDC(shell.mainWindow);
  shell.logoSurface = CreateCompatibleDC(windowContext);
  shell.logoBitmap = CreateCompatibleBitmap(windowContext, LogoSize, LogoSize);
  ReleaseDC(shell.mainWindow, windowContext);
  SelectObject(shell.logoSurface, shell.logoBitmap);

  const INITCOMMONCONTROLSEX controls{8, ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  ShowWindow(shell.mainWindow, showCommand);
  UpdateWindow(shell.mainWindow);

  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) != 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

void ReleaseAll() {
  ShellState& shell = Shell();
  if (shell.logoImages != nullptr) {
    ImageList_Destroy(shell.logoImages);
    DeleteDC(shell.logoSurface);
    DeleteObject(shell.logoBitmap);
    shell.logoImages = nullptr;
    shell.logoSurface = nullptr;
    shell.logoBitmap = nullptr;
  }
  ReleaseEditorState();
  shell.captionText.reset();
}

void ResetProgramState(HINSTANCE instance) {
  ReleaseAll();
  ReleaseEditorState();
  Shell() = ShellState{};
  About() = AboutState{};
  UnregisterClassA(ProgramName, instance);
}
