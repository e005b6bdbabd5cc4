#pragma once

#include <array>
#include <cstdint>

#include "code/DotCode.h"

// Where the dots of one tile lie: the sixteen grid points, the key dot that
// stands in for the origin's grid dot, and one information dot per cell. The
// renderer draws from it and the reader expects what it describes. Distances
// are printer pixels; x grows to the right, y downward.
namespace dotsmith {

struct TileLayout {
  std::int32_t tileSide = 0;       // T
  std::int32_t gridPitch = 0;      // G
  std::int32_t halfPitch = 0;      // H, grid point to cell centre on each axis
  std::int32_t keyDotOffset = 0;   // K, rows the key dot stands above the origin
  std::int32_t infoDotOffset = 0;  // D, steps of an information dot from its cell centre
  std::int32_t dotSize = 2;        // 1 or 2
};

struct TilePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// The key dot is moved from its grid point in this direction (up), and every
// other grid point holds a plain grid dot.
inline constexpr Direction kKeyDotDirection = {0, -1};

// Cell k belongs to grid point (k mod 4, k div 4) of the 4 x 4 layout.
constexpr int CellColumn(int cell) { return cell % 4; }
constexpr int CellRow(int cell) { return cell / 4; }
constexpr int CellAt(int column, int row) { return row * 4 + column; }

// The grid point of cell k: (column * G, row * G). Points at or beyond the
// tile side lie outside the tile and carry nothing.
TilePoint GridPointOf(const TileLayout& layout, int cell);
bool InsideTile(const TileLayout& layout, TilePoint p);

// The anchor (top-left pixel) of cell k's information dot for a cell value:
// grid point + H + D x direction of the value.
TilePoint InfoDotAnchor(const TileLayout& layout, int cell, std::int32_t value);

// The pixels of the key dot: column 0, K rows above the origin, wrapped to the
// tile's bottom. A 2 x 2 key dot's second row wraps on its own, so K = 1 puts
// it on row 0 while its first row lies on row T - 1.
struct KeyDotPixels {
  std::array<TilePoint, 4> pixels{};
  int count = 0;
};
KeyDotPixels KeyDotPixelsOf(const TileLayout& layout);

// The pixels of a dot of the layout's size anchored at `anchor`: the anchor
// alone, or the 2 x 2 square to its right and below.
struct DotPixels {
  std::array<TilePoint, 4> pixels{};
  int count = 0;
};
DotPixels DotPixelsAt(const TileLayout& layout, TilePoint anchor);

}  // namespace dotsmith
