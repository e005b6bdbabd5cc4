#pragma once

#include <cstdint>
#include <vector>

#include "print/PageDocument.h"

namespace dotsmith {

// One tile of a dot pattern repeated from the top-left corner over a
// rectangle, cut at its right and bottom edges, as a bilevel picture for a
// page. Only one row per tile row is held (fewer when the rectangle is lower
// than a tile), so the rectangle may be a whole page.
class TiledPattern {
 public:
  // `tile` holds tileSide x tileSide flags, row by row, 1 for a black pixel
  // (as RenderTile gives them). An empty tile or rectangle gives an empty picture.
  TiledPattern(const std::vector<std::uint8_t>& tile, std::int32_t tileSide, std::int32_t width, std::int32_t height);

  // Valid while this object lives.
  BilevelPicture Picture() const;

 private:
  std::int32_t tileSide_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> rows_;  // up to tileSide_ rows of width_ bytes: 0 black, 1 paper
};

}  // namespace dotsmith
