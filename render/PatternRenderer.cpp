#include "render/PatternRenderer.h"

#include <algorithm>
#include <cstring>

#include "render/CodeNumberText.h"

namespace dotsmith {
namespace {

// A T x T raster of flags; pixels outside it are dropped.
class TileRaster {
 public:
  explicit TileRaster(std::int32_t side)
      : side_(side), pixels_(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0) {}

  void Set(TilePoint p) {
    if (p.x < 0 || p.y < 0 || p.x >= side_ || p.y >= side_) return;
    pixels_[static_cast<std::size_t>(p.y * side_ + p.x)] = 1;
  }
  template <typename Pixels>
  void SetAll(const Pixels& dot) {
    for (int i = 0; i < dot.count; ++i) Set(dot.pixels[static_cast<std::size_t>(i)]);
  }
  std::vector<std::uint8_t> Take() { return std::move(pixels_); }

 private:
  std::int32_t side_;
  std::vector<std::uint8_t> pixels_;
};

// The image row of tile row `tileRow`: the tile's row repeated across.
void FillTiledRow(std::uint8_t* row, const std::uint8_t* tileRow, std::int32_t tileSide, std::int32_t imageSide) {
  const auto t = static_cast<std::size_t>(tileSide);
  const auto f = static_cast<std::size_t>(imageSide);
  for (std::size_t x = 0; x < t && x < f; ++x) row[x] = tileRow[x] ? kBlack : kWhite;
  // Double the filled span until the row is full: the tile repeats exactly.
  std::size_t filled = std::min(t, f);
  while (filled < f) {
    const std::size_t n = std::min(filled, f - filled);
    std::memcpy(row + filled, row, n);
    filled += n;
  }
}

void DrawFrame(PatternImage& image) {
  const std::int32_t f = image.Side();
  const std::int32_t band = kFramePenWidth / 2;  // the inner half of the centred pen
  if (f == 0) return;
  // Rows inside the top and bottom bands are black from edge to edge.
  const std::size_t blackRow = image.AddRow();
  std::memset(image.MutableRowData(blackRow), kBlack, static_cast<std::size_t>(f));
  // Every other row gets the left and right bands; rows are shared, so each
  // distinct row is changed once.
  std::vector<std::uint8_t> done(image.DistinctRows(), 0);
  for (std::int32_t y = 0; y < f; ++y) {
    if (y < band || y >= f - band) {
      image.AssignRow(y, blackRow);
      continue;
    }
    const std::size_t id = image.RowIdOf(y);
    if (done[id]) continue;
    done[id] = 1;
    std::uint8_t* row = image.MutableRowData(id);
    const std::int32_t left = std::min(band, f);
    std::memset(row, kBlack, static_cast<std::size_t>(left));
    const std::int32_t rightStart = std::max(0, f - band);
    std::memset(row + rightStart, kBlack, static_cast<std::size_t>(f - rightStart));
  }
}

void DrawCodeNumber(PatternImage& image, const TextMask& mask) {
  const std::int64_t f = image.Side();
  const std::int64_t originX = std::int64_t{kCodeNumberX} + mask.left;
  // The mask columns that fall inside the image, the same for every row.
  const std::int64_t first = std::clamp<std::int64_t>(-originX, 0, mask.width);
  const std::int64_t last = std::clamp<std::int64_t>(f - originX, first, mask.width);
  for (std::int32_t my = 0; my < mask.height; ++my) {
    const std::int64_t y = std::int64_t{kCodeNumberY} + mask.top + my;
    if (y < 0 || y >= f) continue;
    const std::uint8_t* src = mask.black.data() + static_cast<std::size_t>(my) * static_cast<std::size_t>(mask.width);
    const void* ink = std::memchr(src + first, 1, static_cast<std::size_t>(last - first));
    if (ink == nullptr) continue;  // rows without ink stay shared
    std::uint8_t* row = image.UnshareRow(static_cast<std::int32_t>(y));
    // Black is 0, so a mask pixel that is set clears the raster byte and one
    // that is not keeps it: a loop without branches, which the compiler
    // turns into vector code.
    static_assert(kBlack == 0);
    for (std::int64_t mx = static_cast<const std::uint8_t*>(ink) - src; mx < last; ++mx) {
      row[static_cast<std::size_t>(originX + mx)] &= static_cast<std::uint8_t>((src[mx] != 0) - 1);
    }
  }
}

}  // namespace

TileGeometry TileGeometryOf(std::int32_t resolution) {
  const std::int64_t r = resolution;
  return {r * 40 / 500, r * 10 / 500, r * 5 / 500};
}

PatternSettings PatternSettingsFor(const TileGeometry& geometry, std::int32_t codeCount) {
  PatternSettings s;
  s.tileSide = static_cast<std::int32_t>(geometry.tileSide);
  s.gridPitch = static_cast<std::int32_t>(geometry.gridPitch);
  s.halfPitch = static_cast<std::int32_t>(geometry.halfPitch);
  s.codeCount = codeCount;
  return s;
}

TileLayout TileLayoutOf(const PatternSettings& s) {
  return {s.tileSide, s.gridPitch, s.halfPitch, s.keyDotOffset, s.infoDotOffset, s.dotSize};
}

std::vector<std::uint8_t> RenderTile(const PatternSettings& s) {
  const std::int32_t t = std::max(0, s.tileSide);
  TileRaster tile(t);
  if (t == 0) return tile.Take();
  const TileLayout layout = TileLayoutOf(s);
  // The sixteen grid points of the 4 x 4 layout. When T is more than four
  // pitches the walk would reach further points that have no cell; they are
  // not drawn.
  for (int k = 0; k < kCellCount; ++k) {
    const TilePoint g = GridPointOf(layout, k);
    if (!InsideTile(layout, g)) continue;
    if (k == 0) {
      tile.SetAll(KeyDotPixelsOf(layout));
    } else {
      tile.SetAll(DotPixelsAt(layout, g));
    }
    tile.SetAll(DotPixelsAt(layout, InfoDotAnchor(layout, k, s.cellValues[static_cast<std::size_t>(k)])));
  }
  return tile.Take();
}

PatternImage RenderPattern(const PatternSettings& s, const CodeNumberFont* font) {
  const std::int32_t t = std::max(0, s.tileSide);
  const std::int32_t n = std::max(0, s.codeCount);
  const std::int32_t f = t * n;
  PatternImage image(f);
  image.SetCode(FormatCodeString(s.cellValues));
  if (f == 0) return image;

  const std::vector<std::uint8_t> tile = RenderTile(s);
  // One distinct row per distinct tile row: most rows of a tile hold no dot,
  // or the same dots as another, and a row held once is also converted and
  // written out once. Image row y shows tile row y mod T.
  const auto side = static_cast<std::size_t>(t);
  std::vector<std::size_t> firstOfId;  // the first tile row of each distinct row
  for (std::size_t r = 0; r < side; ++r) {
    const std::uint8_t* tileRow = tile.data() + r * side;
    std::size_t id = 0;
    while (id < firstOfId.size() && std::memcmp(tile.data() + firstOfId[id] * side, tileRow, side) != 0) ++id;
    if (id == firstOfId.size()) {
      firstOfId.push_back(r);
      if (id != 0) image.AddUnfilledRow();
      FillTiledRow(image.MutableRowData(id), tileRow, t, f);
    }
    for (auto y = static_cast<std::int32_t>(r); y < f; y += t) image.AssignRow(y, id);
  }
  if (s.drawFrame) DrawFrame(image);
  if (s.drawCodeNumber && font != nullptr && font->Available()) DrawCodeNumber(image, font->Render(s.codeString));
  return image;
}

}  // namespace dotsmith
