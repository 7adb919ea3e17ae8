// The About box's drawing ticks allocate nothing in the Qt host either: the icon control shows the
// layer's pixels through an image made once over the layer's buffer, and a tick only marks the
// control for repainting. Counted with this executable's own global operator new, between two
// points inside the test, since gtest and Qt allocate freely around it: once for the drawing calls
// alone, and once for the real AboutBoxProc over the drawing objects start-up makes. What Qt paints
// after a tick is watched too: the icon control alone, never the box or the frame around it, whose
// repainting is what allocates on a real X server (tests/e2e/about_box_allocations.sh counts that).
// And what the control shows stays what the transparent label it replaced showed: the icon over
// the box's background, and every copy over both, pixel for pixel as Qt composes them.
#include "tests/qt/qt_fixture.h"

#include "platform/graphics.h"
#include "platform/message_loop.h"
#include "platform/xpm.h"
#include "resources/art.h"
#include "resources/resource.h"
#include "shell/shell_state.h"
#include "tests/support/allocation_counter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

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

// Counts the paint events of every widget it watches.
struct PaintCounter : QObject {
  std::map<const QObject*, int> paints;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
};

TEST_F(LogoAllocationTest, ADrawingTickPaintsTheIconControlAlone) {
  StartPages(0);
  ShellState& shell = Shell();
  About() = AboutState{};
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
  QWidget* boxWidget = shown->window();
  QCoreApplication::processEvents();  // the box's first paint

  PaintCounter counter;
  boxWidget->installEventFilter(&counter);
  for (QWidget* widget : boxWidget->findChildren<QWidget*>()) widget->installEventFilter(&counter);
  // A whole cycle of ticks, each followed by what Qt's loop then does.
  const MSG tick{box, WM_TIMER, 0, 0};
  const std::uint64_t drawnBefore = WindowDrawCount(logo);
  for (int i = 0; i < TicksPerCycle; ++i) {
    DispatchMessageA(&tick);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(WindowDrawCount(logo) - drawnBefore, static_cast<std::uint64_t>(DrawingTicksPerCycle));
  EXPECT_GE(counter.paints[shown], 1);
  for (const auto& [widget, paints] : counter.paints) {
    if (widget == shown) continue;
    EXPECT_EQ(paints, 0) << widget->metaObject()->className() << " painted after the ticks";
  }

  DestroyWindow(box);
  ImageList_Destroy(shell.logoImages);
  DeleteDC(shell.logoSurface);
  DeleteObject(shell.logoBitmap);
  shell = ShellState{};
  About() = AboutState{};
}

// What the box shows over its icon control, as 32-bit ARGB.
QImage ShownOver(QWidget* control) {
  QWidget* box = control->window();
  return box->grab(QRect(control->mapTo(box, QPoint()), control->size()))
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// What the label showed: the box's background, the icon at the top left, then the copy, if any.
QImage AsTheLabelShowed(const QWidget* control, const Bitmap* copied) {
  QImage expected(control->size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&expected);
  painter.fillRect(expected.rect(), control->window()->palette().window());
  painter.drawImage(0, 0, QImage(IconXpm(IDI_PROGRAM, 32).data()));
  if (copied != nullptr)
    painter.drawImage(0, 0,
                      QImage(reinterpret_cast<const uchar*>(copied->pixels.data()), copied->width, copied->height,
                             copied->width * 4, QImage::Format_ARGB32_Premultiplied));
  painter.end();
  return expected.convertToFormat(QImage::Format_ARGB32);
}

// The first pixel where two images differ, as text; empty when they are the same.
std::string FirstDifference(const QImage& shown, const QImage& expected) {
  if (shown.size() != expected.size()) return "sizes differ";
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != expected.pixel(x, y))
        return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(shown.pixel(x, y)) +
               " instead of " + std::to_string(expected.pixel(x, y));
  return {};
}

TEST_F(LogoAllocationTest, TheIconControlShowsWhatTheTransparentLabelShowed) {
  StartPages(0);
  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, TabControl(), QuietProc, 0);
  HWND logo = GetDlgItem(box, IDC_ABOUT_LOGO);
  QWidget* shown = qt::WidgetOf(logo);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(FirstDifference(ShownOver(shown), AsTheLabelShowed(shown, nullptr)), "") << "before any copy";

  // The five frames of the logo, then copies of every opacity over the icon: premultiplied
  // pixels of each alpha, at full, half and no colour.
  std::vector<std::vector<std::uint32_t>> copies;
  const Bitmap strip = DecodeXpm(BitmapXpm(IDB_LOGO));
  for (int frame = 0; frame < 5; ++frame) {
    std::vector<std::uint32_t>& pixels = copies.emplace_back();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        pixels.push_back(strip.pixels[static_cast<std::size_t>(y * strip.width + frame * 32 + x)]);
  }
  for (const std::uint32_t share : {255u, 128u, 0u}) {
    std::vector<std::uint32_t>& pixels = copies.emplace_back();
    for (std::uint32_t i = 0; i < 32 * 32; ++i) {
      const std::uint32_t alpha = i % 256;
      const std::uint32_t channel = alpha * share / 255;
      pixels.push_back(alpha << 24 | channel << 16 | (channel * (i / 256) / 3) << 8 | (alpha - channel));
    }
  }
  HBITMAP bitmap = CreateCompatibleBitmap(GetDC(MainWindow()), 32, 32);
  HDC surface = CreateCompatibleDC(GetDC(MainWindow()));
  SelectObject(surface, bitmap);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    bitmap->pixels = copies[i];
    HDC context = GetDC(logo);
    BitBlt(context, 0, 0, 32, 32, surface, 0, 0, SRCCOPY);
    ReleaseDC(logo, context);
    EXPECT_EQ(FirstDifference(ShownOver(shown), AsTheLabelShowed(shown, bitmap)), "") << "copy " << i;
  }

  DestroyWindow(box);
  DeleteDC(surface);
  DeleteObject(bitmap);
}

}  // namespace
