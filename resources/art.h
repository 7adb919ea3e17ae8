// The program's artwork as XPM text: icon groups IDI_PROGRAM and IDI_SPARE (32 x 32 and 16 x 16
// each) and bitmap IDB_LOGO, the strip of five 32 x 32 logo frames. Each image is embedded once,
// in art.cpp.
#pragma once

#include <span>

// The XPM lines of icon id at size 32 or 16; empty for an icon or size there is none of.
std::span<const char* const> IconXpm(int id, int size);

// The XPM lines of bitmap id; empty for a bitmap there is none of.
std::span<const char* const> BitmapXpm(int id);
