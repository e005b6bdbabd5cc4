#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "res/DialogTemplates.h"

namespace dotsmith {

// The font a template asks for, with Japanese UI fonts that set-up installs
// behind it for machines that lack the template's face.
QFont DialogFont(const DialogTemplate& dialog);

// Dialog base units of a font: the average width of its Latin letters and
// its line height, in pixels.
struct BaseUnits {
  int width = 0;
  int height = 0;
};
BaseUnits BaseUnitsOf(const QFont& font);

// Dialog units to pixels: x * width / 4 and y * height / 8, rounded.
QRect MapDialogRect(const BaseUnits& units, int x, int y, int width, int height);
QSize MapDialogSize(const BaseUnits& units, int width, int height);

}  // namespace dotsmith
