#pragma once

#include <QIcon>

namespace dotsmith {

// The application icon (resource 128): a tile of the dot pattern, 128 x 128.
QIcon ApplicationIcon();

}  // namespace dotsmith
