// The artwork as the program embeds it: each XPM declares its size, at most 16 colours and one
// character per pixel, and its pixel rows match that declaration.
#include "resources/art/bitmap122.xpm"
#include "resources/art/icon102_16.xpm"
#include "resources/art/icon102_32.xpm"
#include "resources/art/icon110_16.xpm"
#include "resources/art/icon110_32.xpm"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <span>
#include <sstream>
#include <string>

namespace {

struct Artwork {
  const char* name;
  std::span<const char* const> xpm;
  int width;
  int height;
  bool mayBeTransparent;  // icons carry a mask; the logo strip is drawn with none
};

const Artwork Artworks[] = {
    {"icon102_32", icon102_32, 32, 32, true}, {"icon102_16", icon102_16, 16, 16, true},
    {"icon110_32", icon110_32, 32, 32, true}, {"icon110_16", icon110_16, 16, 16, true},
    {"bitmap122", bitmap122, 160, 32, false},
};

TEST(Artwork, HeaderColoursAndPixelsAgree) {
  for (const Artwork& art : Artworks) {
    SCOPED_TRACE(art.name);
    ASSERT_FALSE(art.xpm.empty());
    std::istringstream header(art.xpm[0]);
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    ASSERT_TRUE(header >> width >> height >> colours >> charsPerPixel);
    EXPECT_EQ(width, art.width);
    EXPECT_EQ(height, art.height);
    EXPECT_GE(colours, 1);
    EXPECT_LE(colours, 16);
    ASSERT_EQ(charsPerPixel, 1);
    ASSERT_EQ(art.xpm.size(), static_cast<std::size_t>(1 + colours + height));

    std::set<char> keys;
    for (int i = 1; i <= colours; ++i) {
      const std::string line = art.xpm[static_cast<std::size_t>(i)];
      ASSERT_GE(line.size(), 5u) << line;
      EXPECT_EQ(line.substr(1, 3), " c ") << line;
      const std::string value = line.substr(4);
      const bool rgb = value.size() == 7 && value[0] == '#';
      const bool none = value == "None";
      EXPECT_TRUE(rgb || (none && art.mayBeTransparent)) << line;
      EXPECT_TRUE(keys.insert(line[0]).second) << "key used twice: " << line;
    }

    for (int y = 0; y < height; ++y) {
      const char* row = art.xpm[static_cast<std::size_t>(1 + colours + y)];
      ASSERT_EQ(std::strlen(row), static_cast<std::size_t>(width)) << "row " << y;
      for (int x = 0; x < width; ++x) ASSERT_TRUE(keys.count(row[x])) << "undeclared colour at " << x << ", " << y;
    }
  }
}

// The strip holds five frames of one animation side by side; a frame repeated by mistake would
// leave the logo standing still for part of its cycle.
TEST(Artwork, LogoFramesAreFiveDistinctSquares) {
  const int colours = std::stoi(std::string(bitmap122[0]).substr(std::strlen("160 32 ")));
  std::set<std::string> frames;
  for (int frame = 0; frame < 5; ++frame) {
    std::string pixels;
    for (int y = 0; y < 32; ++y) pixels.append(bitmap122[1 + colours + y] + 32 * frame, 32);
    frames.insert(pixels);
  }
  EXPECT_EQ(frames.size(), 5u);
}

}  // namespace
