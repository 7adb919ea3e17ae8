// The About box's drawing ticks allocate nothing in the Qt host either: the icon control shows the
// layer's pixels through an image made once over the layer's buffer, and a tick only marks the
// control for repainting. Counted with this executable's own global operator new, between two
// points inside the test, since gtest and Qt allocate freely around it.
#include "tests/qt/stand_in_window.h"

#include "platform/graphics.h"

#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

bool counting = false;
std::uint64_t allocations = 0;

void* Allocate(std::size_t size) noexcept {
  if (counting) ++allocations;
  return std::malloc(size != 0 ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  if (counting) ++allocations;
  const auto align = static_cast<std::size_t>(alignment);
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* AllocateOrThrow(void* memory) {
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return AllocateOrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(AllocateAligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(size, alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace {

using LogoAllocationTest = QtHostTest;

constexpr int Ticks = 1000;

LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(LogoAllocationTest, DrawingTicksAllocateNothing) {
  StartStandIn(0);
  HWND box = CreateDialogParamA(nullptr, 108, Stand().tabControl, QuietProc, 0);
  HWND logo = GetDlgItem(box, 1045);
  ASSERT_NE(qt::WidgetOf(logo), nullptr);
  HIMAGELIST frames = ImageList_LoadImageA(nullptr, 122, 32, 0, CLR_NONE, IMAGE_BITMAP, 0);
  HDC surface = CreateCompatibleDC(GetDC(Stand().mainWindow));
  HBITMAP bitmap = CreateCompatibleBitmap(GetDC(Stand().mainWindow), 32, 32);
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

  allocations = 0;
  counting = true;
  for (int i = 0; i < Ticks; ++i) tick(i % 5);
  counting = false;
  EXPECT_EQ(allocations, 0u) << "over " << Ticks << " ticks";
  // The last tick drew frame 4, and that is what the control shows.
  EXPECT_EQ(shown->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(16, 16), bitmap->pixels[16 * 32 + 16]);

  DestroyWindow(box);
  ImageList_Destroy(frames);
  DeleteDC(surface);
  DeleteObject(bitmap);
}

}  // namespace
