/*
 * Loads the icon from the bitmap in the program's Qt resources.
 */
#include "app/AppIcon.h"

namespace dotsmith {

QIcon ApplicationIcon() { return QIcon(QStringLiteral(":/dotsmith/icon.bmp")); }

}  // namespace dotsmith
