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
  const QFontMetrics metrics(DialogFont());
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {RoundedQuotient(letters, 52), metrics.height()};
}

int DialogXToPixels(int x) { return RoundedQuotient(x * BaseUnits().averageWidth, 4); }
int DialogYToPixels(int y) { return RoundedQuotient(y * BaseUnits().height, 8); }

}  // namespace qt
