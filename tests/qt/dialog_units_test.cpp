// Dialog units are measured from the dialog font the way Windows measures them.
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DialogUnitsTest, BaseUnitsAreTheDialogFontsAverageLetterWidthAndHeight) {
  const QFont font = qt::DialogFont();
  EXPECT_EQ(font.pointSize(), 8);
  EXPECT_EQ(font.family(), QApplication::font().family());
  const QFontMetrics metrics(font);
  const double letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  const qt::DialogBaseUnits units = qt::BaseUnits();
  // The advance spans 52 letters, so dividing by 52 gives the mean. A tie may round either way:
  // 338 pixels is 6.5 each, and both 6 and 7 pass.
  EXPECT_LE(std::abs(units.averageWidth - letters / 52), 0.5);
  EXPECT_EQ(units.height, metrics.height());
}

TEST(DialogUnitsTest, PixelsAreTheNearestToTheExactScale) {
  const qt::DialogBaseUnits units = qt::BaseUnits();
  for (int du = 0; du <= 600; ++du) {
    // Four horizontal units span one average width and eight vertical units one height. With a
    // width of 7, 3 units are 5.25 pixels, so only 5 passes.
    EXPECT_LE(std::abs(qt::DialogXToPixels(du) - du * units.averageWidth / 4.0), 0.5) << du;
    EXPECT_LE(std::abs(qt::DialogYToPixels(du) - du * units.height / 8.0), 0.5) << du;
  }
  EXPECT_EQ(qt::DialogXToPixels(4), units.averageWidth);
  EXPECT_EQ(qt::DialogYToPixels(8), units.height);
}

// The units are kept between calls; a change of the application's font must still reach them.
TEST(DialogUnitsTest, BaseUnitsFollowAChangeOfTheApplicationsFont) {
  const QFont original = QApplication::font();
  const qt::DialogBaseUnits before = qt::BaseUnits();
  QFont spaced = original;
  // Absolute spacing adds 3 pixels to every letter, so the average grows by 3 whatever the
  // typeface. Rounding both averages can take half a pixel each, which leaves the growth of at
  // least 2 checked below.
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  QApplication::setFont(spaced);
  const QFontMetrics metrics(qt::DialogFont());
  const double letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  const qt::DialogBaseUnits after = qt::BaseUnits();
  // The spaced units must be read before this, and the last check needs the original font back.
  QApplication::setFont(original);
  EXPECT_LE(std::abs(after.averageWidth - letters / 52), 0.5);
  EXPECT_GE(after.averageWidth, before.averageWidth + 2);
  EXPECT_EQ(qt::BaseUnits().averageWidth, before.averageWidth);
}

}  // namespace
