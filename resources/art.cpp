// The one place the artwork is compiled in, and the lookup by resource ID and size.
#include "resources/art.h"

#include "resources/art/bitmap122.xpm"
#include "resources/art/icon102_16.xpm"
#include "resources/art/icon102_32.xpm"
#include "resources/art/icon110_16.xpm"
#include "resources/art/icon110_32.xpm"
#include "resources/resource.h"

#include <iterator>

namespace {

struct IconArt {
  int id;
  int size;
  std::span<const char* const> xpm;
};

// id          size  xpm
constexpr IconArt Icons[] = {
    // clang-format off
    {IDI_PROGRAM, 32,   icon102_32},
    {IDI_PROGRAM, 16,   icon102_16},
    {IDI_SPARE,   32,   icon110_32},
    {IDI_SPARE,   16,   icon110_16},
    // clang-format on
};
static_assert(std::size(Icons) == 4);

struct BitmapArt {
  int id;
  std::span<const char* const> xpm;
};

// id       xpm
constexpr BitmapArt Bitmaps[] = {
    {IDB_LOGO, bitmap122},
};
static_assert(std::size(Bitmaps) == 1);

}  // namespace

std::span<const char* const> IconXpm(int id, int size) {
  for (const IconArt& icon : Icons)
    if (icon.id == id && icon.size == size) return icon.xpm;
  return {};
}

std::span<const char* const> BitmapXpm(int id) {
  for (const BitmapArt& bitmap : Bitmaps)
    if (bitmap.id == id) return bitmap.xpm;
  return {};
}
