// The XPM decoder: exact pixels for the forms the artwork uses, no image for text that is not one,
// and every piece of the program's artwork found by its ID and decoded at its size.
#include "platform/xpm.h"

#include "resources/art.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(Xpm, DecodesColoursAndTransparencyRowByRow) {
  const char* const oneChar[] = {
      "3 2 3 1",
      "k c #000000",
      "r c #FF0080",
      ". c None",
      "kr.",
      ".rk",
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
  };
  for (const Row& row : rows) {
    const Bitmap bitmap = DecodeXpm(row.lines);
    EXPECT_EQ(bitmap.width, 0) << row.name;
    EXPECT_TRUE(bitmap.pixels.empty()) << row.name;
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
