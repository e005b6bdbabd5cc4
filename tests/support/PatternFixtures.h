#pragma once

#include <cstdint>

#include "render/PatternRenderer.h"

namespace dotsmith::testing {

// Renderer settings of a resolution and code count, with the initial digits,
// offsets of 2, 2 x 2 dots and neither frame nor code number.
inline PatternSettings PlainSettings(std::int32_t resolution, std::int32_t count) {
  PatternSettings s = PatternSettingsFor(TileGeometryOf(resolution), count);
  s.keyDotOffset = 2;
  s.infoDotOffset = 2;
  s.cellValues = BuildCellValues(kInitialDigits, 1);
  s.dotSize = 2;
  return s;
}

// Whether a raster pixel is pure black or pure white.
inline bool IsBlackOrWhite(std::uint8_t pixel) { return pixel == kBlack || pixel == kWhite; }

}  // namespace dotsmith::testing
