/*
 * Expands a tile into rows as wide as the rectangle, turning black flags into 0 and the rest into
 * 1, so that a page line is found by its number modulo the tile side.
 */
#include "print/TiledPattern.h"

#include <algorithm>

namespace dotsmith {

TiledPattern::TiledPattern(const std::vector<std::uint8_t>& tile, std::int32_t tileSide, std::int32_t width,
                           std::int32_t height)
    : tileSide_(tileSide), width_(width), height_(height) {
  const auto side = static_cast<std::size_t>(tileSide);
  if (tileSide <= 0 || width <= 0 || height <= 0 || tile.size() < side * side) {
    width_ = height_ = 0;
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  // A rectangle lower than a tile needs only its own rows.
  const std::size_t rows = std::min(side, static_cast<std::size_t>(height));
  rows_.assign(rows * w, 1);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t x = 0; x < w; ++x) {
      if (tile[r * side + x % side] != 0) rows_[r * w + x] = 0;
    }
  }
}

BilevelPicture TiledPattern::Picture() const {
  const std::uint8_t* rows = rows_.data();
  const auto w = static_cast<std::size_t>(width_);
  const std::int32_t side = tileSide_;
  // The function holds a bare pointer into rows_. With side 8 and height 20, y = 19 reads row 3;
  // with height 5, a y below 5 stays within the 5 rows held.
  return {width_, height_, [rows, w, side](std::int32_t y) { return rows + static_cast<std::size_t>(y % side) * w; }};
}

}  // namespace dotsmith
