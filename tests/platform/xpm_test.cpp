// The XPM decoder: exact pixels for the forms the artwork uses, no image for text that is not one,
// and every piece of the program's artwork found by its ID and decoded at its size.
#include "platform/xpm.h"

#include "resources/art.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace {

TEST(Xpm, DecodesColoursAndTransparencyRowByRow) {
  const char* const oneChar[] = {
      "3 2 3 1", "k c #000000", "r c #FF0080", ". c None", "kr.", ".rk",
  };
  const Bitmap bitmap = DecodeXpm(oneChar);
  EXPECT_EQ(bitmap.width, 3);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.pixels,
            (std::vector<std::uint32_t>{0xFF000000, 0xFFFF0080, 0x00000000, 0x00000000, 0xFFFF0080, 0xFF000000}));

  const char* const twoChars[] = {
      "2 1 2 2 0 0",  // a hot spot after the four numbers is allowed
      "aa c #0000FF",
      "ab\tm #FFFFFF c none",
      "abaa",
  };
  const Bitmap wide = DecodeXpm(twoChars);
  EXPECT_EQ(wide.width, 2);
  EXPECT_EQ(wide.pixels, (std::vector<std::uint32_t>{0x00000000, 0xFF0000FF}));
}

// A key's first declaration gives its colour, whatever its byte and however many characters a
// key has.
TEST(Xpm, AKeyDeclaredTwiceTakesItsFirstColourAtEveryKeyLength) {
  const char* const oneChar[] = {"4 1 3 1", "k c #000000", "\xe9 c #00FF00", "k c #FFFFFF", "k\xe9\xe9k"};
  const char* const twoChars[] = {"4 1 3 2", "kk c #000000", "\xe9\xe9 c #00FF00", "kk c #FFFFFF",
                                  "kk\xe9\xe9\xe9\xe9kk"};
  const std::vector<std::uint32_t> expected{0xFF000000, 0xFF00FF00, 0xFF00FF00, 0xFF000000};
  EXPECT_EQ(DecodeXpm(oneChar).pixels, expected);
  EXPECT_EQ(DecodeXpm(twoChars).pixels, expected);
}

TEST(Xpm, TextThatIsNoImageDecodesToNothing) {
  struct Row {
    const char* name;
    std::vector<const char*> lines;
  };
  const Row rows[] = {
      // clang-format off
      {"empty",                 {}},
      {"header too short",      {"1 1 1", "k c #000000", "k"}},
      {"header not numbers",    {"1 x 1 1", "k c #000000", "k"}},
      {"zero width",            {"0 1 1 1", "k c #000000", ""}},
      {"row missing",           {"1 2 1 1", "k c #000000", "k"}},
      {"row too long",          {"1 1 1 1", "k c #000000", "kk"}},
      {"row too short",         {"2 1 1 1", "k c #000000", "k"}},
      {"undeclared colour",     {"1 1 1 1", "k c #000000", "r"}},
      {"short colour value",    {"1 1 1 1", "k c #00000", "k"}},
      {"colour value not hex",  {"1 1 1 1", "k c #00000G", "k"}},
      {"colour by name",        {"1 1 1 1", "k c black", "k"}},
      {"no colour visual",      {"1 1 1 1", "k m #000000", "k"}},
      {"line missing",          {"1 1 1 1", nullptr, "k"}},
      {"huge size",             {"2000000000 1 1 1", "k c #000000", "k"}},
      // clang-format on
  };
  const char* const image[] = {"1 1 1 1", "k c #000000", "k"};
  for (const Row& row : rows) {
    const Bitmap bitmap = DecodeXpm(row.lines);
    EXPECT_EQ(bitmap.width, 0) << row.name;
    EXPECT_TRUE(bitmap.pixels.empty()) << row.name;
    // Decoded into a bitmap that held an image, nothing of that image is left.
    Bitmap into = DecodeXpm(image);
    EXPECT_FALSE(DecodeXpmInto(row.lines, into)) << row.name;
    EXPECT_EQ(into.width, 0) << row.name;
    EXPECT_EQ(into.height, 0) << row.name;
    EXPECT_TRUE(into.pixels.empty()) << row.name;
  }
}

// The image list takes the room for its strip when it is loaded and decodes it on its first
// draw, which must then allocate nothing: a drawing tick of the About box never does.
TEST(Xpm, DecodingIntoABitmapWithRoomKeepsItsPixelsWhereTheyAre) {
  const std::span<const char* const> art = BitmapXpm(IDB_LOGO);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(XpmSize(art, width, height));
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 32);
  Bitmap strip;
  strip.pixels.reserve(static_cast<std::size_t>(width * height));
  const std::uint32_t* room = strip.pixels.data();
  ASSERT_TRUE(DecodeXpmInto(art, strip));
  EXPECT_EQ(strip.pixels.data(), room);
  const Bitmap decoded = DecodeXpm(art);
  EXPECT_EQ(strip.width, decoded.width);
  EXPECT_EQ(strip.height, decoded.height);
  EXPECT_EQ(strip.pixels, decoded.pixels);
}

// The size an image list is cut by comes from the header alone, and only from one the decoder
// reads.
TEST(Xpm, TheSizeIsTheHeadersWhereTheDecoderWouldReadIt) {
  struct Row {
    const char* name;
    std::vector<const char*> lines;
    bool read;
    int width, height;
  };
  const Row rows[] = {
      // clang-format off
      {"an image",                    {"3 2 1 1", "k c #000000", "kkk", "kkk"},    true,  3, 2},
      {"a hot spot after the size",   {"2 1 1 1 0 0", "k c #000000", "kk"},         true,  2, 1},
      {"header too short",            {"1 1 1", "k c #000000", "k"},                false, 0, 0},
      {"header not numbers",          {"1 x 1 1", "k c #000000", "k"},              false, 0, 0},
      {"zero width",                  {"0 1 1 1", "k c #000000", ""},               false, 0, 0},
      {"no colour key length",        {"1 1 1 0", "k c #000000", "k"},              false, 0, 0},
      {"row missing",                 {"1 2 1 1", "k c #000000", "k"},              false, 0, 0},
      {"empty",                       {},                                          false, 0, 0},
      {"no header line",              {nullptr, "k c #000000", "k"},                false, 0, 0},
      // clang-format on
  };
  for (const Row& row : rows) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(XpmSize(row.lines, width, height), row.read) << row.name;
    if (!row.read) continue;
    EXPECT_EQ(width, row.width) << row.name;
    EXPECT_EQ(height, row.height) << row.name;
  }
}

TEST(Xpm, TheArtworkIsFoundByIdAndSize) {
  struct Row {
    int id, size;
  };
  for (const Row row : {Row{IDI_PROGRAM, 32}, Row{IDI_PROGRAM, 16}, Row{IDI_SPARE, 32}, Row{IDI_SPARE, 16}}) {
    SCOPED_TRACE(std::to_string(row.id) + " at " + std::to_string(row.size));
    const Bitmap icon = DecodeXpm(IconXpm(row.id, row.size));
    EXPECT_EQ(icon.width, row.size);
    EXPECT_EQ(icon.height, row.size);
    EXPECT_EQ(icon.pixels.front() >> 24, 0u);  // the corners are outside the picture
  }
  EXPECT_TRUE(IconXpm(IDI_PROGRAM, 24).empty());
  EXPECT_TRUE(IconXpm(IDB_LOGO, 32).empty());
  EXPECT_TRUE(BitmapXpm(IDI_PROGRAM).empty());

  const Bitmap strip = DecodeXpm(BitmapXpm(IDB_LOGO));
  EXPECT_EQ(strip.width, 160);
  EXPECT_EQ(strip.height, 32);
  for (std::uint32_t pixel : strip.pixels) ASSERT_EQ(pixel >> 24, 0xFFu);  // drawn with no mask
}

}  // namespace
