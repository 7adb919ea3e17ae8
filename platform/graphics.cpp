// Drawing contexts, bitmaps and image lists. Everything is made at creation: a window's context is
// part of its record, a bitmap's pixels are allocated when it is made, an image list takes the
// room for its strip, which its first draw decodes without allocating, and a window's pixels are sized once, on the first copy onto it (or with the
// window, for an icon control, the one kind of control the program draws onto). Drawing and copying
// afterwards only move pixels. Handles that were deleted are recognised and refused.
#include "platform/graphics.h"

#include "platform/windows_internal.h"
#include "platform/xpm.h"
#include "resources/art.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <unordered_set>

struct ImageList {
  std::span<const char* const> art;  // the strip's XPM text
  Bitmap strip;  // the images side by side, image i from x = i * imageWidth; decoded on the first draw
  bool decoded = false;
  int imageWidth = 0;
  int count = 0;
};

namespace {

// The size a window's pixels take when it has no size in pixels of its own (a dialog control,
// laid out in dialog units): the logo's.
constexpr int UnsizedWindowSide = 32;

struct GraphicsState {
  std::deque<DeviceContext> memoryContexts;                   // never freed, so no handle dangles
  std::unordered_map<const Bitmap*, DeviceContext*> bitmaps;  // live bitmaps, and where each is selected
  std::unordered_set<const ImageList*> imageLists;
};

GraphicsState& Graphics() {
  // Never destroyed: the program's exit handler still gives back what it holds here after
  // static destructors have begun to run.
  static GraphicsState& state = *new GraphicsState;
  return state;
}

bool IsMemoryContext(HDC context) { return context != nullptr && context->memory && !context->deleted; }

// The live window whose own context this is, or nullptr.
HWND ContextWindow(HDC context) {
  if (context == nullptr || context->memory) return nullptr;
  HWND window = context->window;
  return IsWindow(window) && &window->context == context ? window : nullptr;
}

Bitmap* LiveBitmap(HGDIOBJ object) {
  auto* bitmap = static_cast<Bitmap*>(object);
  return Graphics().bitmaps.contains(bitmap) ? bitmap : nullptr;
}

void PixelSize(HWND window, int* width, int* height) {
  const bool sized = window->pixelWidth > 0 && window->pixelHeight > 0;
  *width = sized ? window->pixelWidth : UnsizedWindowSide;
  *height = sized ? window->pixelHeight : UnsizedWindowSide;
}

// The window's pixels, sized on first use; the buffer never changes size afterwards.
Bitmap& WindowTarget(HWND window) {
  Bitmap& pixels = window->pixels;
  if (pixels.width == 0) {
    PixelSize(window, &pixels.width, &pixels.height);
    pixels.pixels.assign(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height), 0u);
  }
  return pixels;
}

// Copies the width x height block at (sx, sy) of from, taken only from within the source rectangle
// [left, right) x [top, bottom) of from, to (x, y) of to, clipped to both.
void CopyClipped(const Bitmap& from, int left, int top, int right, int bottom, std::int64_t sx, std::int64_t sy,
                 Bitmap& to, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  // Moving the start of the block in from one edge moves both corners alike.
  const std::int64_t skipX = std::max({std::int64_t{0}, left - sx, -x});
  const std::int64_t skipY = std::max({std::int64_t{0}, top - sy, -y});
  sx += skipX;
  x += skipX;
  width -= skipX;
  sy += skipY;
  y += skipY;
  height -= skipY;
  width = std::min({width, right - sx, to.width - x});
  height = std::min({height, bottom - sy, to.height - y});
  if (width <= 0 || height <= 0) return;
  for (std::int64_t row = 0; row < height; ++row) {
    const auto source = from.pixels.begin() + static_cast<std::ptrdiff_t>((sy + row) * from.width + sx);
    const auto target = to.pixels.begin() + static_cast<std::ptrdiff_t>((y + row) * to.width + x);
    std::copy(source, source + static_cast<std::ptrdiff_t>(width), target);
  }
}

}  // namespace

void ReserveWindowPixels(HWND window) {
  if (window->kind != WindowKind::Control || window->control != ControlKind::IconStatic) return;
  int width = 0, height = 0;
  PixelSize(window, &width, &height);
  window->pixels.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

HDC GetDC(HWND window) {
  if (!IsWindow(window)) return nullptr;
  window->context.window = window;
  return &window->context;
}

int ReleaseDC(HWND, HDC) { return 1; }

// Any context will do, or none: every surface here has the same pixel format.
HDC CreateCompatibleDC(HDC) {
  DeviceContext& context = Graphics().memoryContexts.emplace_back();
  context.memory = true;
  return &context;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* bitmap = new Bitmap{
      width, height,
      std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u)};
  Graphics().bitmaps.emplace(bitmap, nullptr);
  return bitmap;
}

// A bitmap can be selected into one context at a time. Returns nullptr on failure, and also when
// the context had nothing selected before.
HGDIOBJ SelectObject(HDC context, HGDIOBJ object) {
  Bitmap* bitmap = LiveBitmap(object);
  if (!IsMemoryContext(context) || bitmap == nullptr) return nullptr;
  DeviceContext*& holder = Graphics().bitmaps[bitmap];
  if (holder != nullptr && holder != context) return nullptr;
  Bitmap* previous = context->selected;
  if (previous != nullptr) Graphics().bitmaps[previous] = nullptr;
  context->selected = bitmap;
  holder = context;
  return previous;
}

BOOL DeleteDC(HDC context) {
  if (!IsMemoryContext(context)) return FALSE;
  if (context->selected != nullptr) Graphics().bitmaps[context->selected] = nullptr;
  context->selected = nullptr;
  context->deleted = true;
  return TRUE;
}

// Refuses a bitmap that is still selected into a context, as the platform does.
BOOL DeleteObject(HGDIOBJ object) {
  Bitmap* bitmap = LiveBitmap(object);
  if (bitmap == nullptr) return FALSE;
  const auto found = Graphics().bitmaps.find(bitmap);
  if (found->second != nullptr) return FALSE;
  Graphics().bitmaps.erase(found);
  delete bitmap;
  return TRUE;
}

// Copies from a memory context onto a window's context (the window's pixels) or onto another
// memory context's bitmap. Only SRCCOPY is known; a negative size is refused.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  if (rop != SRCCOPY || width < 0 || height < 0) return FALSE;
  if (!IsMemoryContext(source) || source->selected == nullptr) return FALSE;
  const Bitmap& from = *source->selected;

  HWND window = ContextWindow(target);
  if (window != nullptr) {
    CopyClipped(from, 0, 0, from.width, from.height, sx, sy, WindowTarget(window), x, y, width, height);
    ++window->drawCount;
    NotifyChanged(window);
    return TRUE;
  }
  if (!IsMemoryContext(target) || target->selected == nullptr) return FALSE;
  CopyClipped(from, 0, 0, from.width, from.height, sx, sy, *target->selected, x, y, width, height);
  return TRUE;
}

// The mask colour, the grow count and the flags are not looked at: the program's one strip has no
// mask and is never added to. Its size comes from the art's header; its pixels are decoded on the
// first draw, so a run that never draws the logo (skaldrun-cli's) never decodes it, and their room
// is taken here, so that no draw allocates.
HIMAGELIST ImageList_LoadImageA(HINSTANCE, int bitmapId, int imageWidth, int, std::uint32_t, UINT type, UINT) {
  if (type != IMAGE_BITMAP || imageWidth <= 0) return nullptr;
  const std::span<const char* const> art = BitmapXpm(bitmapId);
  int width = 0;
  int height = 0;
  if (!XpmSize(art, width, height) || width < imageWidth) return nullptr;
  auto* list = new ImageList{art, {}, false, imageWidth, width / imageWidth};
  list->strip.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  Graphics().imageLists.insert(list);
  return list;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC target, int x, int y, UINT) {
  if (list == nullptr || !Graphics().imageLists.contains(list)) return FALSE;
  if (index < 0 || index >= list->count) return FALSE;
  if (!IsMemoryContext(target) || target->selected == nullptr) return FALSE;
  if (!list->decoded) {
    list->decoded = true;
    DecodeXpmInto(list->art, list->strip);
  }
  if (list->strip.width < list->imageWidth * list->count) return FALSE;  // art that is no image
  const int left = index * list->imageWidth;
  CopyClipped(list->strip, left, 0, left + list->imageWidth, list->strip.height, left, 0, *target->selected, x, y,
              list->imageWidth, list->strip.height);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  return list != nullptr && Graphics().imageLists.contains(list) ? list->count : 0;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (list == nullptr || Graphics().imageLists.erase(list) == 0) return FALSE;
  delete list;
  return TRUE;
}

const Bitmap* WindowPixels(HWND window) { return IsWindow(window) ? &window->pixels : nullptr; }

std::uint64_t WindowDrawCount(HWND window) { return IsWindow(window) ? window->drawCount : 0; }
