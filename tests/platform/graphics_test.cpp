// Drawing: the logo image list cut from its strip, drawing a frame into a memory surface and
// copying it onto a control, clipping of every copy, and the handles that are refused.
#include "platform/host.h"
#include "platform/graphics.h"

#include "platform/tab_control.h"
#include "platform/window_classes.h"
#include "platform/xpm.h"
#include "resources/art.h"
#include "resources/resource.h"
#include "tests/platform/layer_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Tests the drawing path of the logo: an image list is cut from a strip, one frame is drawn into a
// memory surface, and BitBlt copies that surface onto a control. The fixture prepares the list,
// the surface and its selected bitmap for each test. Expected pixels come from decoding the
// artwork separately or from a plain per-pixel rule, and are compared with the bitmap's own pixel
// array. The remaining tests cover clipping and the order in which contexts and bitmaps may be
// selected, released and deleted.
constexpr int LogoSize = 32;

// Frame i of the logo strip as the artwork has it.
std::vector<std::uint32_t> Frame(int i) {
  // Decoded straight from the artwork, without the image list, so the list is not checked against
  // itself.
  const Bitmap strip = DecodeXpm(BitmapXpm(IDB_LOGO));
  std::vector<std::uint32_t> frame;
  // Row by row, the same order as a 32-pixel-wide bitmap. In the 160-pixel-wide strip, frame 1
  // starts row 2 at 2 * 160 + 32 = 352.
  for (int y = 0; y < LogoSize; ++y)
    for (int x = 0; x < LogoSize; ++x)
      frame.push_back(strip.pixels[static_cast<std::size_t>(y * strip.width + LogoSize * i + x)]);
  return frame;
}

// The host holds plain function pointers, which cannot carry a test's own variables, so the
// recorded windows live in a function-local static that the callback can reach.
std::vector<HWND>& Changed() {
  static std::vector<HWND> changed;
  return changed;
}
void RecordChanged(HWND window) { Changed().push_back(window); }
constexpr WindowHost ChangeHost = {nullptr, nullptr, RecordChanged};

// Gives each test a fresh logo list and a memory surface with a 32 by 32 bitmap selected. The
// bitmap handle is a pointer, so tests read and fill its pixels directly.
class GraphicsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // The list outlives a single test, so windows recorded by an earlier one have to be dropped.
    Changed().clear();
    images = ImageList_LoadImageA(nullptr, IDB_LOGO, LogoSize, 0, CLR_NONE, IMAGE_BITMAP, 0);
    surface = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(nullptr, LogoSize, LogoSize);
    // A fatal failure in SetUp skips the test body, so no test dereferences a null bitmap;
    // TearDown still runs.
    ASSERT_NE(images, nullptr);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(bitmap, nullptr);
    // A new memory context has no bitmap, so there is no previous one to return.
    EXPECT_EQ(SelectObject(surface, bitmap), nullptr);
  }
  // The surface goes before the bitmap, because a bitmap that is still selected into a context is
  // not deleted.
  void TearDown() override {
    ImageList_Destroy(images);
    DeleteDC(surface);
    DeleteObject(bitmap);
    LayerTest::TearDown();
  }

  HIMAGELIST images = nullptr;
  HDC surface = nullptr;
  HBITMAP bitmap = nullptr;
};

TEST_F(GraphicsTest, TheLogoStripBecomesFiveImages) {
  EXPECT_EQ(ImageList_GetImageCount(images), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ImageList_Draw(images, i, surface, 0, 0, ILD_NORMAL), TRUE);
    // One surface serves all five frames without being cleared, so each draw has to replace every
    // pixel of the frame before it.
    EXPECT_EQ(bitmap->pixels, Frame(i));
  }

  // The refused loads differ from the good one in one argument each: an unknown resource, a zero
  // width, a width one pixel more than the strip's 160, and another image type.
  EXPECT_EQ(ImageList_LoadImageA(nullptr, 123, LogoSize, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);
  EXPECT_EQ(ImageList_LoadImageA(nullptr, IDB_LOGO, 0, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);
  EXPECT_EQ(ImageList_LoadImageA(nullptr, IDB_LOGO, 161, 0, CLR_NONE, IMAGE_BITMAP, 0), nullptr);
  EXPECT_EQ(ImageList_LoadImageA(nullptr, IDB_LOGO, LogoSize, 0, CLR_NONE, 1, 0), nullptr);
  HIMAGELIST wide = ImageList_LoadImageA(nullptr, IDB_LOGO, 64, 0, CLR_NONE, IMAGE_BITMAP, 0);
  // 160 / 64 leaves two whole images; the last 32 pixels do not make a third.
  EXPECT_EQ(ImageList_GetImageCount(wide), 2);
  EXPECT_EQ(ImageList_Destroy(wide), TRUE);
  // A destroyed list may still be named in a call: destroying it again fails, its count is 0 and
  // drawing from it is refused.
  EXPECT_EQ(ImageList_Destroy(wide), FALSE);
  EXPECT_EQ(ImageList_GetImageCount(wide), 0);
  EXPECT_EQ(ImageList_Draw(wide, 0, surface, 0, 0, ILD_NORMAL), FALSE);
}

TEST_F(GraphicsTest, ABadIndexOrNoSelectedBitmapDrawsNothing) {
  // Puts a known frame on the surface first, so that a refused draw which still wrote something
  // would show.
  ImageList_Draw(images, 2, surface, 0, 0, ILD_NORMAL);
  // Valid indexes run from 0 to 4, so 5 is the first one past the end.
  for (int index : {-1, 5, 100}) EXPECT_EQ(ImageList_Draw(images, index, surface, 0, 0, ILD_NORMAL), FALSE) << index;
  EXPECT_EQ(bitmap->pixels, Frame(2));

  // This context never gets a bitmap, so there is nothing to draw into.
  HDC empty = CreateCompatibleDC(surface);
  EXPECT_EQ(ImageList_Draw(images, 0, empty, 0, 0, ILD_NORMAL), FALSE);
  EXPECT_EQ(ImageList_Draw(images, 0, nullptr, 0, 0, ILD_NORMAL), FALSE);
  WindowGuard box(CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, nullptr, 0));
  // A window's context is refused as a target here, which is why a frame goes to the memory
  // surface first and reaches the control through BitBlt.
  EXPECT_EQ(ImageList_Draw(images, 0, GetDC(box.window), 0, 0, ILD_NORMAL), FALSE);
  EXPECT_EQ(DeleteDC(empty), TRUE);
  EXPECT_EQ(ImageList_Draw(images, 0, empty, 0, 0, ILD_NORMAL), FALSE);
}

// Drawn off the surface's edge, an image is cut at the edge and never brings in its neighbour.
TEST_F(GraphicsTest, AnImageDrawnPartlyOffTheSurfaceIsClippedToItself) {
  const std::uint32_t untouched = 0xFF123456;
  // Frame 1 has a neighbour on each side in the strip, so a clipping error to the left or the
  // right would bring in foreign pixels.
  const std::vector<std::uint32_t> frame = Frame(1);
  struct Row {
    int x, y;
  };
  // The offsets cut the image at the right and bottom, at the left, down to its last row, and away
  // completely. The last case still answers TRUE: being fully clipped is not an error.
  for (const Row row : {Row{16, 8}, Row{-16, 0}, Row{0, -31}, Row{32, 0}}) {
    SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), untouched);
    EXPECT_EQ(ImageList_Draw(images, 1, surface, row.x, row.y, ILD_NORMAL), TRUE);
    for (int y = 0; y < LogoSize; ++y) {
      for (int x = 0; x < LogoSize; ++x) {
        // Turns a surface position into a position in the image. At offset -16, surface column 0
        // shows image column 16, and column 16 would need image column 32, which does not exist.
        const int fx = x - row.x, fy = y - row.y;
        const bool inImage = fx >= 0 && fx < LogoSize && fy >= 0 && fy < LogoSize;
        const std::uint32_t expected = inImage ? frame[static_cast<std::size_t>(fy * LogoSize + fx)] : untouched;
        ASSERT_EQ(bitmap->pixels[static_cast<std::size_t>(y * LogoSize + x)], expected) << x << ", " << y;
      }
    }
  }
}

TEST_F(GraphicsTest, DrawingThenCopyingPutsEachFrameOnTheControl) {
  SetWindowHost(&ChangeHost);
  WindowGuard box(CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, nullptr, 0));
  HWND logo = GetDlgItem(box.window, IDC_ABOUT_LOGO);
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(WindowPixels(logo), nullptr);
  EXPECT_EQ(WindowPixels(logo)->width, 0);  // nothing drawn yet
  EXPECT_EQ(WindowDrawCount(logo), 0u);

  const std::uint32_t* buffer = nullptr;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(ImageList_Draw(images, i, surface, 0, 0, ILD_NORMAL), TRUE);
    HDC context = GetDC(logo);
    ASSERT_NE(context, nullptr);
    // Asking again before the release gives the same context, not a second one.
    EXPECT_EQ(GetDC(logo), context);
    // Emptied right before the copy, so the check below sees the reports of this one copy.
    Changed().clear();
    EXPECT_EQ(BitBlt(context, 0, 0, LogoSize, LogoSize, surface, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(ReleaseDC(logo, context), 1);
    // One copy gives exactly one report, naming the control that was drawn on.
    EXPECT_EQ(Changed(), std::vector<HWND>{logo});

    const Bitmap* shown = WindowPixels(logo);
    EXPECT_EQ(shown->width, LogoSize);  // a dialog control has no pixel size: the logo's
    EXPECT_EQ(shown->height, LogoSize);
    EXPECT_EQ(shown->pixels, Frame(i));
    EXPECT_EQ(WindowDrawCount(logo), static_cast<std::uint64_t>(i + 1));
    // Made once: a host may keep pointing at the buffer.
    if (buffer == nullptr) buffer = shown->pixels.data();
    // The address stays the same from the first frame to the fifth, so later copies must write
    // into the existing buffer and not replace it.
    EXPECT_EQ(shown->pixels.data(), buffer);
  }
  EXPECT_EQ(WindowDrawCount(GetDlgItem(box.window, IDOK)), 0u);
}

TEST_F(GraphicsTest, AWindowWithAPixelSizeIsDrawnAtThatSizeAndClipped) {
  WindowGuard parent(CreateWindowWithProc(nullptr, RecordingProc, ""));
  // Created with a size in pixels, unlike the dialog's control, so the buffer must be 50 by 20
  // whatever the size of the copy.
  HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.window, nullptr,
                              nullptr, nullptr, 0);
  ImageList_Draw(images, 3, surface, 0, 0, ILD_NORMAL);
  // From 45, 18 the window has room for 5 columns and 2 rows of the 32 by 32 block.
  EXPECT_EQ(BitBlt(GetDC(tabs), 45, 18, LogoSize, LogoSize, surface, 0, 0, SRCCOPY), TRUE);
  const Bitmap* shown = WindowPixels(tabs);
  ASSERT_EQ(shown->width, 50);
  ASSERT_EQ(shown->height, 20);
  const std::vector<std::uint32_t> frame = Frame(3);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool copied = x >= 45 && y >= 18;
      // The corner at 45, 18 takes frame pixel 0, and 49, 19 takes 1 * 32 + 4 = 36. Pixels outside
      // the block stay 0.
      const std::uint32_t expected = copied ? frame[static_cast<std::size_t>((y - 18) * LogoSize + x - 45)] : 0u;
      ASSERT_EQ(shown->pixels[static_cast<std::size_t>(y * 50 + x)], expected) << x << ", " << y;
    }
}

// Every placement of a block along one axis, against the plain rule: a target pixel takes the
// source pixel it faces when that pixel lies inside the source, and stays as it was otherwise.
TEST_F(GraphicsTest, CopiesAreClippedToSourceAndTarget) {
  // All four sizes differ, so a width used in place of a height, or a source size in place of a
  // target size, gives wrong pixels.
  constexpr int SourceWidth = 4, SourceHeight = 3, TargetWidth = 6, TargetHeight = 5;
  HDC sourceContext = CreateCompatibleDC(nullptr);
  HBITMAP source = CreateCompatibleBitmap(nullptr, SourceWidth, SourceHeight);
  HDC targetContext = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(nullptr, TargetWidth, TargetHeight);
  SelectObject(sourceContext, source);
  SelectObject(targetContext, target);
  // Each source pixel gets its own value, and none is 0, the value that stands for an untouched
  // target pixel.
  for (std::size_t i = 0; i < source->pixels.size(); ++i)
    source->pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);

  // A failed assertion leaves just this lambda, so the remaining placements are still tried.
  const auto check = [&](int x, int y, int w, int h, int sx, int sy) {
    std::fill(target->pixels.begin(), target->pixels.end(), 0u);
    // TRUE is required even when the block misses the source or the target, or has no size at all.
    ASSERT_EQ(BitBlt(targetContext, x, y, w, h, sourceContext, sx, sy, SRCCOPY), TRUE);
    for (int ty = 0; ty < TargetHeight; ++ty)
      for (int tx = 0; tx < TargetWidth; ++tx) {
        // The source pixel that faces this target pixel: for a block placed at x = 2 and read from
        // sx = 1, target column 3 takes source column 1 + 3 - 2 = 2.
        const int fx = sx + tx - x, fy = sy + ty - y;
        const bool inBlock = tx >= x && tx < x + w && ty >= y && ty < y + h;
        const bool inSource = fx >= 0 && fx < SourceWidth && fy >= 0 && fy < SourceHeight;
        const std::uint32_t expected =
            inBlock && inSource ? source->pixels[static_cast<std::size_t>(fy * SourceWidth + fx)] : 0u;
        ASSERT_EQ(target->pixels[static_cast<std::size_t>(ty * TargetWidth + tx)], expected)
            << "block at " << x << "," << y << " size " << w << "x" << h << " from " << sx << "," << sy << ": pixel "
            << tx << "," << ty;
      }
  };
  // The ranges go past both ends of source and target, and include empty blocks and blocks larger
  // than either.
  for (int at = -7; at <= 8; ++at)
    for (int from = -5; from <= 5; ++from)
      for (int size = 0; size <= 9; ++size) {
        // Varies one axis at a time and keeps the other fixed: this call moves the block sideways,
        // the next one up and down.
        check(at, 1, size, SourceHeight, from, 0);
        check(1, at, SourceWidth, size, 0, from);
      }
  // Huge values that nearly cancel: target column 0 faces source column -1000000000 + 0 +
  // 1000000000 = 0, so the first four columns are copied. Clipping must not overflow or walk
  // through the whole width.
  check(-1000000000, 0, 2000000000, 3, -1000000000, 0);

  // A negative width is refused, unlike a width of 0, which the loops above expect to succeed.
  EXPECT_EQ(BitBlt(targetContext, 0, 0, -1, 2, sourceContext, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(BitBlt(targetContext, 0, 0, 2, 2, sourceContext, 0, 0, 0x00EE0086), FALSE);  // no other operation
  EXPECT_EQ(BitBlt(sourceContext, 0, 0, 2, 2, surface, 0, 0, SRCCOPY), TRUE);
  // Deleting the contexts first releases their bitmaps, which can then be deleted.
  DeleteDC(sourceContext);
  DeleteDC(targetContext);
  DeleteObject(source);
  DeleteObject(target);
}

// A null answer from SelectObject can mean a refusal or that no bitmap was selected before, so the
// order of these steps matters: later answers reveal which bitmap each context really holds.
TEST_F(GraphicsTest, SelectingDeletingAndStaleHandles) {
  HBITMAP other = CreateCompatibleBitmap(surface, 8, 8);
  EXPECT_EQ(other->width, 8);
  EXPECT_EQ(other->pixels.size(), 64u);
  EXPECT_EQ(CreateCompatibleBitmap(surface, 0, 8), nullptr);

  HDC second = CreateCompatibleDC(surface);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);  // already selected into the surface
  EXPECT_EQ(DeleteObject(bitmap), FALSE);            // and so not deleted
  // Swapping in the other bitmap returns the old one and frees it for the second context.
  EXPECT_EQ(SelectObject(surface, other), bitmap);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);  // free now; second had nothing before
  // Refused, because the second context holds the bitmap now; the surface keeps the other one, as
  // the last SelectObject of this group confirms.
  EXPECT_EQ(SelectObject(surface, bitmap), nullptr);
  // Deleting the context releases its bitmap, which lets the surface take it back below.
  EXPECT_EQ(DeleteDC(second), TRUE);
  EXPECT_EQ(DeleteDC(second), FALSE);
  EXPECT_EQ(SelectObject(second, other), nullptr);
  // Restores the fixture's arrangement for TearDown and frees the other bitmap, so that it can be
  // deleted at the end.
  EXPECT_EQ(SelectObject(surface, bitmap), other);

  // A window's own context is not deleted, cannot be a source, and goes with the window.
  HWND window = CreateWindowWithProc(nullptr, RecordingProc, "");
  HDC context = GetDC(window);
  EXPECT_EQ(DeleteDC(context), FALSE);
  EXPECT_EQ(SelectObject(context, other), nullptr);
  EXPECT_EQ(BitBlt(surface, 0, 0, 4, 4, context, 0, 0, SRCCOPY), FALSE);
  // The window's context is still valid at this point; the copy fails because its source context
  // was deleted above.
  EXPECT_EQ(BitBlt(context, 0, 0, 4, 4, second, 0, 0, SRCCOPY), FALSE);
  DestroyWindow(window);
  EXPECT_EQ(GetDC(window), nullptr);
  // The context was obtained before the window was destroyed, and holding on to it does not keep
  // it usable.
  EXPECT_EQ(BitBlt(context, 0, 0, 4, 4, surface, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(WindowPixels(window), nullptr);
  EXPECT_EQ(WindowDrawCount(window), 0u);

  EXPECT_EQ(DeleteObject(other), TRUE);
  EXPECT_EQ(DeleteObject(other), FALSE);
  // A deleted bitmap cannot be selected again, so the surface keeps the one it has.
  EXPECT_EQ(SelectObject(surface, other), nullptr);
  EXPECT_EQ(DeleteObject(nullptr), FALSE);
}

}  // namespace
