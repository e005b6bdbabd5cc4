/*
 * Checks, pixel by pixel, the tile that RenderTile draws and the pattern that RenderPattern makes
 * of it. ExpectedTile works out a tile's black pixels from the settings without calling
 * RenderTile, and BlackOf turns a drawn tile into the same kind of set, so a missing dot and a
 * stray one both make the two differ. Coordinates and a picture written by hand back this up, as
 * they do not depend on ExpectedTile's arithmetic. The pattern tests then take RenderTile's result
 * as given and check repetition, shared rows, the frame and very small sizes.
 */
#include "render/PatternRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PatternFixtures.h"

namespace dotsmith {
namespace {

using Pixels = std::set<std::pair<int, int>>;

PatternSettings SettingsFor(std::int32_t resolution, std::int32_t count = 1) {
  return testing::PlainSettings(resolution, count);
}

// Reads the tile as rows of `side` bytes in which anything but zero is black: with a side of 40,
// byte 57 is the pixel (17, 1). The side must be the one the tile was drawn with, or rows shift
// and reads may pass the end.
Pixels BlackOf(const std::vector<std::uint8_t>& tile, int side) {
  Pixels black;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (tile[static_cast<std::size_t>(y * side + x)]) black.insert({x, y});
  return black;
}

// The anchor is the top left pixel, and a dot of size 2 grows right and down from it.
Pixels Dot(int x, int y, int size) {
  Pixels p{{x, y}};
  if (size == 2) p.insert({{x + 1, y}, {x, y + 1}, {x + 1, y + 1}});
  return p;
}

// Every pixel the tile must hold, built from the geometry.
Pixels ExpectedTile(const PatternSettings& s) {
  Pixels expected;
  const int t = s.tileSide, g = s.gridPitch, h = s.halfPitch, d = s.infoDotOffset;
  for (int k = 0; k < 16; ++k) {
    // The cell's top left grid point: at a pitch of 10, cell 6 is in column 2 and row 1, so it
    // starts at (20, 10).
    const int x = (k % 4) * g, y = (k / 4) * g;
    if (k == 0) {
      // Cell 0 has no grid dot; the key dot takes its place, counted up from the bottom edge, so
      // an offset of 2 in a tile of 40 starts at row 38.
      expected.insert({0, t - s.keyDotOffset});
      if (s.dotSize == 2) {
        // The key dot's second row. At offset 1 the first row is the tile's last, and the second
        // comes round to row 0.
        const int r2 = s.keyDotOffset == 1 ? 0 : t - s.keyDotOffset + 1;
        expected.insert({{1, t - s.keyDotOffset}, {0, r2}, {1, r2}});
      }
    } else {
      expected.merge(Dot(x, y, s.dotSize));
    }
    const Direction dir = kDirections[static_cast<std::size_t>(s.cellValues[static_cast<std::size_t>(k)])];
    // An information dot is anchored at the cell's centre plus d steps in the direction of its
    // value. Dots may overlap, and the set counts a shared pixel once.
    expected.merge(Dot(x + h + d * dir.dx, y + h + d * dir.dy, s.dotSize));
  }
  // Clipping comes last, so a dot that crosses the edge keeps the pixels that lie inside. The key
  // dot's wrapped row is already within the tile and stays.
  std::erase_if(expected, [t](const auto& p) { return p.first < 0 || p.second < 0 || p.first >= t || p.second >= t; });
  return expected;
}

TEST(PatternRenderer, TileHoldsExactlyTheGridKeyAndInformationDots) {
  struct Case {
    std::int32_t resolution, keyDot, infoDot, dotSize;
  };
  // Besides usual layouts, these cover a key dot split over the edge (offset 1), single-pixel
  // dots, and at 500 dpi an information offset of 6, which exceeds the half pitch of 5 and carries
  // dots past the tile's edge.
  const Case cases[] = {{500, 2, 2, 2}, {500, 1, 2, 2},   {500, 2, 2, 1}, {550, 2, 2, 2},
                        {600, 6, 3, 2}, {1200, 12, 5, 2}, {500, 5, 6, 2}, {300, 3, 1, 1}};
  for (const Case& c : cases) {
    PatternSettings s = SettingsFor(c.resolution);
    s.keyDotOffset = c.keyDot;
    s.infoDotOffset = c.infoDot;
    s.dotSize = c.dotSize;
    EXPECT_EQ(BlackOf(RenderTile(s), s.tileSide), ExpectedTile(s)) << "R=" << c.resolution << " K=" << c.keyDot;
  }
}

TEST(PatternRenderer, DefaultTileLandmarks) {
  const PatternSettings s = SettingsFor(500);
  const Pixels black = BlackOf(RenderTile(s), 40);
  for (auto p : {std::pair{10, 0}, {11, 0}, {10, 1}, {11, 1}, {0, 38}, {1, 38}, {0, 39}, {1, 39}}) {
    EXPECT_TRUE(black.count(p)) << p.first << "," << p.second;
  }
  // Cell 6 holds value 3 (down-right): anchored at (20 + 5 + 2, 10 + 5 + 2).
  for (auto p : {std::pair{27, 17}, {28, 17}, {27, 18}, {28, 18}}) EXPECT_TRUE(black.count(p));
  // The corner stays white because cell 0 has the key dot instead of a grid dot.
  for (auto p : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_FALSE(black.count(p));
}

// The default tile at 500 dpi as a picture ('#' black): the grid dots on
// every tenth row and column (none at the corner, where the key dot sits at
// the bottom left and wraps to the top), each cell's information dot two
// pixels off its centre in the direction of its value.
TEST(PatternRenderer, DefaultTileMatchesItsPicture) {
  // Each line of source holds two rows of the tile, the upper one on the left.
  const char* const picture[] = {
      "..........##........##........##........", "..........##........##........##........",
      "........................................", ".................##......##......##.....",
      ".................##......##......##.....", "........................................",
      "........................................", ".....##.................................",
      ".....##.................................", "........................................",
      "##........##........##........##........", "##........##........##........##........",
      "........................................", ".......##...............................",
      ".......##...............................", ".............##......................##.",
      ".............##......................##.", "...........................##...........",
      "...........................##...........", "........................................",
      "##........##........##........##........", "##........##........##........##........",
      "........................................", ".................##.....................",
      ".................##.....................", "...##..................##...............",
      "...##..................##...............", ".................................##.....",
      ".................................##.....", "........................................",
      "##........##........##........##........", "##........##........##........##........",
      "........................................", "...........................##...........",
      "...........................##...........", ".............##......................##.",
      ".............##......................##.", "...##...................................",
      "##.##...................................", "##......................................",
  };
  const PatternSettings s = SettingsFor(500);
  // The loops below index the tile with a fixed side of 40, so any other size has to stop the test
  // here.
  ASSERT_EQ(s.tileSide, 40);
  const std::vector<std::uint8_t> tile = RenderTile(s);
  std::vector<std::string> drawn;
  for (int y = 0; y < 40; ++y) {
    std::string row;
    for (int x = 0; x < 40; ++x) row += tile[static_cast<std::size_t>(y * 40 + x)] ? '#' : '.';
    drawn.push_back(row);
  }
  EXPECT_EQ(drawn, std::vector<std::string>(std::begin(picture), std::end(picture)));
}

TEST(PatternRenderer, KeyDotOfOneSplitsAcrossTopAndBottomRows) {
  PatternSettings s = SettingsFor(500);
  s.keyDotOffset = 1;
  const Pixels black = BlackOf(RenderTile(s), 40);
  for (auto p : {std::pair{0, 39}, {1, 39}, {0, 0}, {1, 0}}) EXPECT_TRUE(black.count(p));
}

TEST(PatternRenderer, InformationDotsBeyondTheTileAreDroppedNotWrapped) {
  PatternSettings s = SettingsFor(500);
  s.infoDotOffset = 6;
  s.cellValues[0] = 0;  // up: anchored at (5, -1)
  const Pixels black = BlackOf(RenderTile(s), 40);
  // The dot covers rows -1 and 0. Row 0 is inside and must stay; row -1 would show up in row 39 if
  // it wrapped.
  EXPECT_TRUE(black.count({5, 0}));
  EXPECT_TRUE(black.count({6, 0}));
  EXPECT_FALSE(black.count({5, 39}));
  EXPECT_FALSE(black.count({6, 39}));
}

TEST(PatternRenderer, WideTilesDrawOnlyTheSixteenCells) {
  // R = 720: T = 57 is more than four pitches of 14; no fifth row or column.
  const PatternSettings s = SettingsFor(720);
  ASSERT_EQ(s.tileSide, 57);
  // A fifth grid dot would start at 4 * 14 = 56, still inside a tile of 57 pixels, so clipping at
  // the edge would not hide it.
  ASSERT_EQ(s.gridPitch, 14);
  EXPECT_EQ(BlackOf(RenderTile(s), 57), ExpectedTile(s));
}

TEST(PatternRenderer, PatternRepeatsTheTileAndHoldsOnlyBlackAndWhite) {
  PatternSettings s = SettingsFor(550, 5);
  const PatternImage image = RenderPattern(s, nullptr);
  ASSERT_EQ(image.Side(), 44 * 5);
  const auto tile = RenderTile(s);
  for (int y = 0; y < image.Side(); ++y) {
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < image.Side(); ++x) {
      // ASSERT stops at the first bad pixel; one shifted row could otherwise report failures for
      // much of the 220 by 220 image.
      ASSERT_TRUE(testing::IsBlackOrWhite(row[x])) << x << "," << y;
      ASSERT_EQ(image.IsBlack(x, y), tile[static_cast<std::size_t>((y % 44) * 44 + x % 44)] != 0) << x << "," << y;
    }
  }
  // The image shares its rows: one per distinct tile row (most hold no dot),
  // whatever the count.
  std::set<std::string> tileRows;
  for (std::size_t r = 0; r < 44; ++r) tileRows.emplace(reinterpret_cast<const char*>(tile.data()) + 44 * r, 44);
  // Makes sure that some rows of the tile are equal, since with 44 different rows the count below
  // could not show that equal ones are shared.
  ASSERT_LT(tileRows.size(), 44u);
  EXPECT_EQ(image.DistinctRows(), tileRows.size());
}

TEST(PatternRenderer, FrameIsAFivePixelBandOnEveryEdge) {
  PatternSettings s = SettingsFor(500, 2);
  s.drawFrame = true;
  const PatternImage image = RenderPattern(s, nullptr);
  const auto tile = RenderTile(s);
  const int f = image.Side();
  for (int y = 0; y < f; ++y) {
    for (int x = 0; x < f; ++x) {
      // The band follows the edges of the whole image, not of each tile: with two tiles of 40 it
      // covers 0 to 4 and 75 to 79, and the seam at 40 has none.
      const bool band = x < 5 || y < 5 || x >= f - 5 || y >= f - 5;
      const bool dot = tile[static_cast<std::size_t>((y % 40) * 40 + x % 40)] != 0;
      ASSERT_EQ(image.IsBlack(x, y), band || dot) << x << "," << y;
    }
  }
}

TEST(PatternRenderer, EmptyAndTinyImages) {
  EXPECT_EQ(RenderPattern(SettingsFor(500, 0), nullptr).Side(), 0);
  PatternSettings tiny = SettingsFor(100, 1);  // T = 8, frame covers it all
  tiny.keyDotOffset = 1;
  tiny.drawFrame = true;
  const PatternImage image = RenderPattern(tiny, nullptr);
  // The two bands overlap on 8 pixels: one covers 0 to 4, the other 3 to 7, so no pixel is left
  // white.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(image.IsBlack(x, y));
}

}  // namespace
}  // namespace dotsmith
