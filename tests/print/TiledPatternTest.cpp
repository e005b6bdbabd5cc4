#include "print/TiledPattern.h"

#include <gtest/gtest.h>

#include <string>

namespace dotsmith {
namespace {

// The picture as lines of '#' (black) and '.', top row first.
std::string Drawn(const BilevelPicture& picture) {
  std::string lines;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.row(y);
    for (std::int32_t x = 0; x < picture.width; ++x) lines += row[x] == 0 ? '#' : '.';
    lines += '\n';
  }
  return lines;
}

TEST(TiledPatternTest, TilesRepeatFromTheTopLeftAndAreCutAtTheRightAndBottom) {
  // A 3 x 3 tile: a corner dot and a diagonal.
  const std::vector<std::uint8_t> tile = {1, 0, 0,  //
                                          0, 1, 0,  //
                                          1, 0, 1};
  struct Case {
    std::int32_t width, height;
    std::string drawn;
  };
  const Case cases[] = {
      {7, 5, "#..#..#\n.#..#..\n#.##.##\n#..#..#\n.#..#..\n"},
      // Lower than one tile.
      {4, 2, "#..#\n.#..\n"},
      {0, 3, ""},
      {3, 0, ""},
  };
  for (const Case& c : cases) {
    const TiledPattern pattern(tile, 3, c.width, c.height);
    EXPECT_EQ(Drawn(pattern.Picture()), c.drawn) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace dotsmith
