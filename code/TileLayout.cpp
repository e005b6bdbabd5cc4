/*
 * Computes the pixel positions of a tile's grid points, information dots and key dot from a
 * TileLayout. Coordinates are widened to 64 bits before multiplying, and only the key dot is
 * wrapped at the tile edge.
 */
#include "code/TileLayout.h"

namespace dotsmith {

TilePoint GridPointOf(const TileLayout& layout, int cell) {
  return {std::int64_t{CellColumn(cell)} * layout.gridPitch, std::int64_t{CellRow(cell)} * layout.gridPitch};
}

bool InsideTile(const TileLayout& layout, TilePoint p) {
  return p.x >= 0 && p.y >= 0 && p.x < layout.tileSide && p.y < layout.tileSide;
}

// With G = 12, H = 6 and D = 2, cell 5 at value 3 (right and down) lies at 12 + 6 + 2 = 20 on both
// axes.
TilePoint InfoDotAnchor(const TileLayout& layout, int cell, std::int32_t value) {
  const TilePoint g = GridPointOf(layout, cell);
  const Direction d = kDirections[static_cast<std::size_t>(value & 7)];
  return {g.x + layout.halfPitch + std::int64_t{layout.infoDotOffset} * d.dx,
          g.y + layout.halfPitch + std::int64_t{layout.infoDotOffset} * d.dy};
}

KeyDotPixels KeyDotPixelsOf(const TileLayout& layout) {
  KeyDotPixels key;
  const std::int64_t r1 = std::int64_t{layout.tileSide} - layout.keyDotOffset;
  key.pixels[key.count++] = {0, r1};
  if (layout.dotSize == 2) {
    // With T = 48, K = 3 gives r1 = 45 and r2 = -2, which wraps to 46; K = 1 gives r1 = 47 and
    // leaves r2 at 0.
    std::int64_t r2 = -std::int64_t{layout.keyDotOffset} + 1;
    if (r2 < 0) r2 = r1 + 1;
    key.pixels[key.count++] = {1, r1};
    key.pixels[key.count++] = {0, r2};
    key.pixels[key.count++] = {1, r2};
  }
  return key;
}

DotPixels DotPixelsAt(const TileLayout& layout, TilePoint anchor) {
  DotPixels dot;
  dot.pixels[dot.count++] = anchor;
  if (layout.dotSize == 2) {
    dot.pixels[dot.count++] = {anchor.x + 1, anchor.y};
    dot.pixels[dot.count++] = {anchor.x, anchor.y + 1};
    dot.pixels[dot.count++] = {anchor.x + 1, anchor.y + 1};
  }
  return dot;
}

}  // namespace dotsmith
