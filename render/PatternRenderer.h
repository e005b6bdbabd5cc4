#pragma once

#include <cstdint>
#include <string>

#include "code/DotCode.h"
#include "code/TileLayout.h"
#include "render/PatternImage.h"

namespace dotsmith {

class CodeNumberFont;

// Tile geometry of a printer resolution R: tile side T = R * 40 / 500, grid
// pitch G = R * 10 / 500, half pitch H = R * 5 / 500, truncating toward zero.
// Computed in 64 bits, so no resolution overflows.
struct TileGeometry {
  std::int64_t tileSide = 0;
  std::int64_t gridPitch = 0;
  std::int64_t halfPitch = 0;
};
TileGeometry TileGeometryOf(std::int32_t resolution);

struct PatternSettings {
  std::int32_t tileSide = 0;       // T
  std::int32_t gridPitch = 0;      // G
  std::int32_t halfPitch = 0;      // H
  std::int32_t codeCount = 0;      // N
  std::int32_t keyDotOffset = 0;   // K, 1 <= K <= H
  std::int32_t infoDotOffset = 0;  // D, >= 1
  CellValues cellValues{};
  std::int32_t dotSize = 2;  // 1 or 2
  bool drawFrame = false;
  bool drawCodeNumber = false;
  std::string codeString;
};

// Settings of an image of `codeCount` tiles of `geometry`, whose sides the
// caller has checked to fit 32 bits; the other fields keep their defaults.
PatternSettings PatternSettingsFor(const TileGeometry& geometry, std::int32_t codeCount);

// Draws one tile of the dot code and repeats it N x N times, then the frame and
// the code number. The caller guarantees that T * N fits the image limits; the
// font is only consulted when the code number is drawn (nullptr: none).
// Throws std::bad_alloc when the raster cannot be had.
PatternImage RenderPattern(const PatternSettings& settings, const CodeNumberFont* font);

// The tile layout the settings describe.
TileLayout TileLayoutOf(const PatternSettings& settings);

// The tile alone as T x T flags (1 = black), row by row.
std::vector<std::uint8_t> RenderTile(const PatternSettings& settings);

inline constexpr std::int32_t kFramePenWidth = 10;
inline constexpr std::int32_t kCodeNumberX = 12;
inline constexpr std::int32_t kCodeNumberY = 12;

}  // namespace dotsmith
