// The About box's ticks allocate nothing once start-up has made what they use: a thousand ticks
// through the message loop (timer, queue, dispatch, image-list draw, the control's context and the
// copy onto it) are counted with this executable's own global operator new. gtest allocates too,
// so only the stretch between two points inside the test is counted.
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/message_loop.h"
#include "platform/xpm.h"
#include "resources/art.h"

#include "resources/resource.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int LogoControl = IDC_ABOUT_LOGO;
constexpr int LogoSize = 32;
constexpr int Ticks = 1000;

struct Logo {
  HIMAGELIST images = nullptr;
  HDC surface = nullptr;
  int frame = 0;
};

Logo& TheLogo() {
  static Logo logo;
  return logo;
}

// The drawing half of the About box's tick, stepping through the five frames in turn.
LRESULT TickingProc(HWND box, UINT message, WPARAM, LPARAM) {
  if (message != WM_TIMER) return FALSE;
  Logo& logo = TheLogo();
  if (ImageList_Draw(logo.images, logo.frame, logo.surface, 0, 0, ILD_NORMAL)) {
    HWND control = GetDlgItem(box, LogoControl);
    HDC context = GetDC(control);
    BitBlt(context, 0, 0, LogoSize, LogoSize, logo.surface, 0, 0, SRCCOPY);
    ReleaseDC(control, context);
  }
  logo.frame = (logo.frame + 1) % 5;
  return FALSE;
}

LRESULT MainProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::vector<int>* volatile escaped = nullptr;

TEST(Allocations, AThousandLogoTicksThroughTheLoopAllocateNothing) {
  headless::Install();
  Logo& logo = TheLogo();
  HWND mainWindow = CreateWindowWithProc(nullptr, MainProc, "Skaldrun");
  logo.images = ImageList_LoadImageA(nullptr, IDB_LOGO, LogoSize, 0, CLR_NONE, IMAGE_BITMAP, 0);
  HDC windowContext = GetDC(mainWindow);
  logo.surface = CreateCompatibleDC(windowContext);
  HBITMAP bitmap = CreateCompatibleBitmap(windowContext, LogoSize, LogoSize);
  ReleaseDC(mainWindow, windowContext);
  SelectObject(logo.surface, bitmap);
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, TickingProc, 0);
  ASSERT_NE(SetTimer(box, 0, 10, nullptr), 0u);
  headless::QueueTimerTicks(Ticks);

  int ticksSeen = 0;
  MSG message{};
  countingAllocations = true;
  for (int i = 0; i < Ticks; ++i) {
    if (GetMessageA(&message, nullptr, 0, 0) == 0) break;
    if (message.message == WM_TIMER) ++ticksSeen;
    DispatchMessageA(&message);
  }
  countingAllocations = false;

  EXPECT_EQ(countedAllocations, 0u);
  EXPECT_EQ(ticksSeen, Ticks);
  HWND control = GetDlgItem(box, LogoControl);
  EXPECT_EQ(WindowDrawCount(control), static_cast<std::uint64_t>(Ticks));
  const Bitmap strip = DecodeXpm(BitmapXpm(IDB_LOGO));
  const int lastFrame = (Ticks - 1) % 5;
  for (int y = 0; y < LogoSize; ++y)
    for (int x = 0; x < LogoSize; ++x)
      ASSERT_EQ(WindowPixels(control)->pixels[static_cast<std::size_t>(y * LogoSize + x)],
                strip.pixels[static_cast<std::size_t>(y * strip.width + lastFrame * LogoSize + x)]);

  // The counter itself sees what is allocated, so the zero above means something.
  countingAllocations = true;
  escaped = new std::vector<int>(10);
  countingAllocations = false;
  EXPECT_EQ(countedAllocations, 2u);
  delete escaped;

  ImageList_Destroy(logo.images);
  DeleteDC(logo.surface);
  DeleteObject(bitmap);
  headless::Install();
}

}  // namespace
