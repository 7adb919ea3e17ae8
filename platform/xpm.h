// Decoding the artwork's XPM text into a Bitmap, with no toolkit: what LoadIconA and the logo image
// list need, and what a host can use to show an icon.
#pragma once

#include "platform/pixels.h"

#include <span>

// Decodes XPM lines (the header "width height colours charsPerPixel", the colour lines, then one
// line per pixel row). Colours are "#RRGGBB", opaque, or "None", alpha 0. Returns an empty Bitmap
// (width 0) for text that is not such an image.
Bitmap DecodeXpm(std::span<const char* const> xpm);

// The same decode into bitmap, which is left empty (width 0) when the text is not such an image.
// With one character a pixel it allocates nothing once bitmap.pixels has room for the pixels.
bool DecodeXpmInto(std::span<const char* const> xpm, Bitmap& bitmap);

// The size the header line gives, when it is one DecodeXpm would read: four positive numbers
// and as many lines as they say. The colours and pixels are not looked at.
bool XpmSize(std::span<const char* const> xpm, int& width, int& height);
