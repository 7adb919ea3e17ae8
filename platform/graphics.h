// Drawing surfaces, bitmaps and the logo image list: just enough to draw a frame of the logo into
// a memory surface and copy it onto a control, with no allocation once everything is made.
#pragma once

#include "platform/pixels.h"
#include "platform/windows.h"

#include <cstdint>
#include <vector>

// Bitmap, the pixel buffer (0xAARRGGBB per pixel, row by row), is in platform/pixels.h, because
// every window record holds one.
using HBITMAP = Bitmap*;
using HGDIOBJ = void*;

// A drawing context: a window's (drawing onto the window's own pixels) or a memory one (drawing onto
// the bitmap selected into it).
struct DeviceContext;
using HDC = DeviceContext*;

struct ImageList;
using HIMAGELIST = ImageList*;

constexpr std::uint32_t CLR_NONE = 0xFFFFFFFF;
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT ILD_NORMAL = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// A window's drawing context. Each window has one of its own, made with the window, so taking and
// giving it back allocates nothing. nullptr for a dead window.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC context);

HDC CreateCompatibleDC(HDC context);
HBITMAP CreateCompatibleBitmap(HDC context, int width, int height);
HGDIOBJ SelectObject(HDC context, HGDIOBJ object);  // a bitmap into a memory context; returns the previous one
BOOL DeleteDC(HDC context);
BOOL DeleteObject(HGDIOBJ object);

// Copies width x height pixels from source at (sx, sy) to target at (x, y), clipped to both.
// A window target's pixels are shown over whatever the control draws itself, until it repaints.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);

// Loads bitmap resource IDB_LOGO and cuts it into images imageWidth wide.
HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, int bitmapId, int imageWidth, int grow, std::uint32_t mask,
                                UINT type, UINT flags);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC target, int x, int y, UINT style);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Destroy(HIMAGELIST list);

// What a window's drawing context last received, for a host to show and a test to read: the
// window's pixels (empty until something is drawn) and how many copies have reached them.
const Bitmap* WindowPixels(HWND window);
std::uint64_t WindowDrawCount(HWND window);
