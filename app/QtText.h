#pragma once

#include <QString>
#include <string_view>

namespace dotsmith {

// Our texts are UTF-8 throughout.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace dotsmith
