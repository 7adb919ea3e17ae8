// The plain records behind drawing: a pixel buffer and a drawing context. They live apart from the
// drawing calls because every window record carries one of each.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// A pixel buffer, 0xAARRGGBB per pixel, row by row; alpha 0 is a pixel nothing was drawn on.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// A drawing context: a window's own (drawing onto the window's pixels) or a memory one (drawing onto
// the bitmap selected into it). Records are never freed, so any handle the layer handed out can be
// looked at safely; a deleted memory context says so.
struct DeviceContext {
  HWND window = nullptr;  // the window whose own context this is; nullptr for a memory context
  bool memory = false;
  bool deleted = false;        // a memory context after DeleteDC
  Bitmap* selected = nullptr;  // memory contexts: the selected bitmap, if any
};
