// The dialog font and the dialog units measured from it. Windows lays a dialog out in units of
// the dialog font's average letter width / 4 and height / 8; measuring our own font the same way
// keeps every template's proportions whatever font stands in for "MS Sans Serif".
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

namespace qt {
namespace {

// The templates ask for 8-point "MS Sans Serif"; the application's own sans serif at the same size
// comes closest on every machine.
constexpr int DialogPointSize = 8;

// Rounds numerator / denominator to the nearest integer, halves away from zero, as MulDiv does.
int RoundedQuotient(int numerator, int denominator) {
  const int half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

}  // namespace

QFont DialogFont() {
  QFont font = QApplication::font();
  font.setPointSize(DialogPointSize);
  return font;
}

DialogBaseUnits BaseUnits() {
  // Every position and size of every control goes through here; shaping the 52 letters each time
  // was more than a quarter of a page's creation. Measured again only when the font changes.
  struct Measured {
    QFont applicationFont;
    DialogBaseUnits units;
  };
  static Measured* last = nullptr;  // never destroyed: at exit its font would be released after Qt
  const QFont applicationFont = QApplication::font();
  if (last == nullptr || !(last->applicationFont == applicationFont)) {
    const QFontMetrics metrics(DialogFont());
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    delete last;
    last = new Measured{applicationFont, {RoundedQuotient(letters, 52), metrics.height()}};
  }
  return last->units;
}

int DialogXToPixels(int x) { return RoundedQuotient(x * BaseUnits().averageWidth, 4); }
int DialogYToPixels(int y) { return RoundedQuotient(y * BaseUnits().height, 8); }

}  // namespace qt
