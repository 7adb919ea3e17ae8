// The About box's drawing ticks allocate nothing in the Qt host either: the icon control shows the
// layer's pixels through an image made once over the layer's buffer, and a tick only marks the
// control for repainting. Counted with this executable's own global operator new, between two
// points inside the test, since gtest and Qt allocate freely around it: once for the drawing calls
// alone, and once for the real AboutBoxProc over the drawing objects start-up makes.
#include "tests/qt/qt_fixture.h"

#include "platform/graphics.h"
#include "platform/message_loop.h"
#include "resources/resource.h"
#include "shell/shell_state.h"
#include "tests/support/allocation_counter.h"

#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using LogoAllocationTest = QtHostTest;

constexpr int Ticks = 1000;

LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(LogoAllocationTest, DrawingTicksAllocateNothing) {
  StartPages(0);
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, TabControl(), QuietProc, 0);
  HWND logo = GetDlgItem(box, IDC_ABOUT_LOGO);
  ASSERT_NE(qt::WidgetOf(logo), nullptr);
  HIMAGELIST frames = ImageList_LoadImageA(nullptr, IDB_LOGO, 32, 0, CLR_NONE, IMAGE_BITMAP, 0);
  HDC surface = CreateCompatibleDC(GetDC(MainWindow()));
  HBITMAP bitmap = CreateCompatibleBitmap(GetDC(MainWindow()), 32, 32);
  SelectObject(surface, bitmap);

  QWidget* shown = qt::WidgetOf(logo);
  // A tick's drawing, then the repaint it asks for, done at once rather than by Qt's loop.
  const auto tick = [&](int frame) {
    ImageList_Draw(frames, frame, surface, 0, 0, ILD_NORMAL);
    HDC context = GetDC(logo);
    BitBlt(context, 0, 0, 32, 32, surface, 0, 0, SRCCOPY);
    ReleaseDC(logo, context);
    shown->repaint();
  };
  ASSERT_TRUE(shown->isVisible());
  tick(0);  // the first copy makes the image over the control's pixels, once

  countedAllocations = 0;
  countingAllocations = true;
  for (int i = 0; i < Ticks; ++i) tick(i % 5);
  countingAllocations = false;
  EXPECT_EQ(countedAllocations, 0u) << "over " << Ticks << " ticks";
  // The last tick drew frame 4, and that is what the control shows.
  EXPECT_EQ(shown->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(16, 16), bitmap->pixels[16 * 32 + 16]);

  DestroyWindow(box);
  ImageList_Destroy(frames);
  DeleteDC(surface);
  DeleteObject(bitmap);
}

constexpr int TicksPerCycle = 33;  // one drawing tick, 25 paused, seven more drawing ticks
constexpr int DrawingTicksPerCycle = 8;
constexpr int Cycles = 125;

TEST_F(LogoAllocationTest, TheRealAboutBoxTicksAllocateNothing) {
  StartPages(0);
  ShellState& shell = Shell();
  About() = AboutState{};
  // What start-up makes for the box: the frames, the memory surface and its bitmap.
  shell.logoImages = ImageList_LoadImageA(nullptr, IDB_LOGO, 32, 0, CLR_NONE, IMAGE_BITMAP, 0);
  HDC windowContext = GetDC(MainWindow());
  shell.logoSurface = CreateCompatibleDC(windowContext);
  shell.logoBitmap = CreateCompatibleBitmap(windowContext, 32, 32);
  ReleaseDC(MainWindow(), windowContext);
  SelectObject(shell.logoSurface, shell.logoBitmap);
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, TabControl(), AboutBoxProc, 0);
  HWND logo = GetDlgItem(box, IDC_ABOUT_LOGO);
  QWidget* shown = qt::WidgetOf(logo);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->isVisible());

  // A tick as the loop dispatches it, then the repaint it asks for, done at once.
  const MSG tick{box, WM_TIMER, 0, 0};
  const auto run = [&] {
    DispatchMessageA(&tick);
    shown->repaint();
  };
  for (int i = 0; i < TicksPerCycle; ++i) run();  // the first copy makes the image over the pixels, once

  countedAllocations = 0;
  countingAllocations = true;
  for (int i = 0; i < Cycles * TicksPerCycle; ++i) run();
  countingAllocations = false;
  EXPECT_EQ(countedAllocations, 0u) << "over " << Cycles * TicksPerCycle << " ticks";
  EXPECT_EQ(WindowDrawCount(logo), static_cast<std::uint64_t>((Cycles + 1) * DrawingTicksPerCycle));

  DestroyWindow(box);
  ImageList_Destroy(shell.logoImages);
  DeleteDC(shell.logoSurface);
  DeleteObject(shell.logoBitmap);
  shell = ShellState{};
  About() = AboutState{};
}

}  // namespace
