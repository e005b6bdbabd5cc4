/*
 * Chooses a dialog's font and converts template units to pixels with it. BaseUnitsOf() measures
 * the font, and the two mapping functions scale by that result, so units and controls have to use
 * the same font.
 */
#include "app/DialogFont.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace dotsmith {
namespace {

// Proportional faces first, as the template's own face is one.
const QStringList kJapaneseFallbacks = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"};

// Rounds halves up for values that are not negative: 10 * 7 / 4 is 17.5 and gives (70 + 2) / 4 =
// 18. The wider product avoids overflow.
int MulDivRounded(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + denominator / 2) / denominator);
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialog) {
  QStringList families = {QString::fromUtf8(dialog.fontName.data(), static_cast<qsizetype>(dialog.fontName.size()))};
  families += kJapaneseFallbacks;
  QFont font;
  font.setFamilies(families);
  font.setPointSize(dialog.pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The text has 52 letters, so a 26th of its width is twice the average: 390 pixels give 15, and
  // (15 + 1) / 2 = 8.
  return {(alphabet / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const BaseUnits& units, int x, int y, int width, int height) {
  return {MulDivRounded(x, units.width, 4), MulDivRounded(y, units.height, 8), MulDivRounded(width, units.width, 4),
          MulDivRounded(height, units.height, 8)};
}

QSize MapDialogSize(const BaseUnits& units, int width, int height) {
  return MapDialogRect(units, 0, 0, width, height).size();
}

}  // namespace dotsmith
