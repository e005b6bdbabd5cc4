/*
 * Fits affine maps from grid coordinates to page positions by least squares, one for the whole
 * region and one per block, and answers position queries from them. Construction does all the
 * fitting, and the queries afterwards only read the result. A query picks the map of the block
 * holding the point, or the whole-region map where that block has none. Fitting and queries share
 * one convention: blocks are chosen by raw grid coordinates, while the maps work on the even
 * coordinates given by gapI and gapJ.
 */
#include "scan/LatticeModel.h"

#include <algorithm>
#include <cmath>

#include "scan/ReaderThresholds.h"

namespace dotsmith::scan {
namespace {

// Rounds towards minus infinity, where plain division would round towards zero and merge the
// blocks on both sides of 0. With d = 8, x = -1 gives -(8 / 8) = -1 and x = -8 gives -(15 / 8) =
// -1. Needs d > 0.
int FloorDiv(int x, int d) { return (x >= 0) ? x / d : -((-x + d - 1) / d); }

double Det3(const std::array<double, 9>& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

}  // namespace

// Partial ordering is enough to put the right value at index size / 2. For an even count that is
// the upper of the two middle values: 1, 2, 3, 4 gives 3. x must not be empty.
double MedianOf(std::vector<double>& x) {
  std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2), x.end());
  return x[x.size() / 2];
}

double MedianGridDotArea(const GridRegion& region, const std::vector<Spot>& spots) {
  std::vector<double> areas;
  for (const GridNode& n : region.nodes) areas.push_back(spots[static_cast<std::size_t>(n.spot)].area);
  return MedianOf(areas);
}

double MedianGridDotMass(const GridRegion& region, const std::vector<Spot>& spots) {
  std::vector<double> masses;
  for (const GridNode& n : region.nodes) masses.push_back(spots[static_cast<std::size_t>(n.spot)].mass);
  return MedianOf(masses);
}

LatticeModel::LatticeModel(const GridRegion& region, const std::vector<Spot>& spots) : region_(region), spots_(spots) {
  // Must be set before the first fit, which scales its cutoff by the pitch.
  pitch_ = 0.5 * (Length(region.a) + Length(region.b));
  FitTwice();
  // A view through a lens bends the grid more than pieces of two tiles
  // follow: smaller pieces are tried, and kept when they fit clearly better.
  if (TypicalResidual() > kBentResidual) {
    const double wide = typicalResidual_;
    block_ = kSmallBlockSide;
    FitTwice();
    // Both values are in page pixels. When the gain is too small, the fit is run again, since the
    // trial has overwritten the maps, the residuals and the cutoff.
    if (typicalResidual_ >= kBetterFit * wide) {
      block_ = kBlockSide;
      FitTwice();
    }
  }
}

void LatticeModel::FitTwice() {
  std::vector<std::uint8_t> use(region_.nodes.size(), 1);
  Fit(use);
  residual_.resize(region_.nodes.size());
  std::vector<double> sorted;
  for (std::size_t n = 0; n < region_.nodes.size(); ++n) {
    const GridNode& node = region_.nodes[n];
    residual_[n] = Length(SpotAt(spots_, node.spot) - Predict(node.i, node.j));
    sorted.push_back(residual_[n]);
  }
  typicalResidual_ = MedianOf(sorted);
  // With a median residual of 2 pixels the cutoff is 6, unless the floor tied to the pitch is
  // higher. Being at least the median, it keeps at least half the dots for the second fit.
  trusted_ = std::max(kMinTrustedResidual * pitch_, 3 * typicalResidual_);
  for (std::size_t n = 0; n < use.size(); ++n) use[n] = residual_[n] <= trusted_;
  Fit(use);
  for (std::size_t n = 0; n < region_.nodes.size(); ++n) {
    const GridNode& node = region_.nodes[n];
    // These distances to the second fit are what GridDot tests, still against the cutoff from the
    // first, so a dot left out of the second fit can be accepted again if that fit passes near it.
    residual_[n] = Length(SpotAt(spots_, node.spot) - Predict(node.i, node.j));
  }
}

Vec LatticeModel::PlaceIn(const Affine& f, double u, double v) const {
  return f.origin + (region_.gapI.Even(u) - f.i0) * f.a + (region_.gapJ.Even(v) - f.j0) * f.b;
}

Vec LatticeModel::Predict(double u, double v) const { return PlaceIn(PieceAt(u, v), u, v); }

Vec LatticeModel::PlaceAndAxes(double u, double v, Vec& a, Vec& b) const {
  const Affine& f = PieceAt(u, v);
  a = f.a;
  b = f.b;
  return PlaceIn(f, u, v);
}

void LatticeModel::AxesAt(double u, double v, Vec& a, Vec& b) const {
  const Affine& f = PieceAt(u, v);
  a = f.a;
  b = f.b;
}

const Spot* LatticeModel::GridDot(std::int32_t i, std::int32_t j) const {
  const std::int32_t* n = region_.NodeAt(i, j);
  // residual_ runs parallel to region_.nodes, so the node index serves both.
  if (n == nullptr || residual_[static_cast<std::size_t>(*n)] > trusted_) return nullptr;
  return &spots_[static_cast<std::size_t>(region_.nodes[static_cast<std::size_t>(*n)].spot)];
}

Vec LatticeModel::PlacedByPlainDots(std::int32_t i, std::int32_t j, double maxArea) const {
  const auto plain = [&](std::int32_t pi, std::int32_t pj) {
    const Spot* s = GridDot(pi, pj);
    return s != nullptr && s->area <= maxArea ? s : nullptr;
  };
  if (const Spot* own = plain(i, j)) return {own->x, own->y};
  // Along each axis, the nearest plain dots on either side, or two on one
  // side; as far along as the wider step between tiles puts the point. The
  // fitted lattice only approaches the line: its pieces lean towards spots
  // of dots run together, and near a region's edge they rest on few dots.
  Vec sum{};
  int lines = 0;
  constexpr int kPairs[3][2] = {{-1, 1}, {1, 2}, {-2, -1}};
  for (int axis = 0; axis < 2; ++axis) {
    const int di = axis == 0 ? 1 : 0, dj = 1 - di;
    const TileGap& gap = axis == 0 ? region_.gapI : region_.gapJ;
    const int at = axis == 0 ? i : j;
    for (const auto& pair : kPairs) {
      const Spot* a = plain(i + pair[0] * di, j + pair[0] * dj);
      const Spot* b = plain(i + pair[1] * di, j + pair[1] * dj);
      if (a == nullptr || b == nullptr) continue;
      // With even steps, t is 0.5 for the pair (-1, 1), -1 for (1, 2) and 2 for (-2, -1), the last
      // two extending the line beyond its dots. If the even coordinates were 4, 5 and 6.5, the
      // first pair would give t = 1 / 2.5 = 0.4.
      const double from = gap.Even(at + pair[0]), t = (gap.Even(at) - from) / (gap.Even(at + pair[1]) - from);
      sum = sum + Vec{a->x, a->y} + t * Vec{b->x - a->x, b->y - a->y};
      ++lines;
      // One line per axis at most, from the first pair with both dots plain; the pair around the
      // point is tried first because interpolating magnifies errors less than extending.
      break;
    }
  }
  return lines > 0 ? (1.0 / lines) * sum : Predict(i, j);
}

// Accumulates the normal equations for p = origin + u * a + v * b: m holds the products of (1, u,
// v), x and y the right-hand sides.
void LatticeModel::Sums::Add(double u, double v, Vec p) {
  const double f[3] = {1, u, v};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[static_cast<std::size_t>(3 * r + c)] += f[r] * f[c];
    x[static_cast<std::size_t>(r)] += f[r] * p.x;
    y[static_cast<std::size_t>(r)] += f[r] * p.y;
  }
  ++count;
}

// Cramer's rule: column c of the matrix is replaced by the right-hand side to get unknown c, in
// the order origin, a, b. Dots all on one line make the determinant vanish, and out is then left
// untouched.
bool LatticeModel::SolveSums(const Sums& s, double i0, double j0, Affine& out) {
  const double det = Det3(s.m);
  if (s.count < 6 || std::abs(det) < 1e-6) return false;
  std::array<double, 3> px{}, py{};
  for (int c = 0; c < 3; ++c) {
    std::array<double, 9> mx = s.m, my = s.m;
    for (int r = 0; r < 3; ++r) {
      mx[static_cast<std::size_t>(3 * r + c)] = s.x[static_cast<std::size_t>(r)];
      my[static_cast<std::size_t>(3 * r + c)] = s.y[static_cast<std::size_t>(r)];
    }
    px[static_cast<std::size_t>(c)] = Det3(mx) / det;
    py[static_cast<std::size_t>(c)] = Det3(my) / det;
  }
  out = {{px[0], py[0]}, {px[1], py[1]}, {px[2], py[2]}, i0, j0, true};
  return true;
}

void LatticeModel::Fit(const std::vector<std::uint8_t>& use) {
  // The blocks of the region's grid points and of those within the margin.
  const int firstI = FloorDiv(region_.minI - 2, block_), lastI = FloorDiv(region_.maxI + 2, block_);
  // Widened by the same margin of two as the loop below, so every block a dot counts for lies
  // inside the box.
  const int firstJ = FloorDiv(region_.minJ - 2, block_), lastJ = FloorDiv(region_.maxJ + 2, block_);
  LatticeBox<Sums> sums(firstI, lastI, firstJ, lastJ);
  Sums all;
  for (std::size_t n = 0; n < region_.nodes.size(); ++n) {
    if (!use[n]) continue;
    const GridNode& node = region_.nodes[n];
    const Vec p = SpotAt(spots_, node.spot);
    // The maps are fitted on even coordinates, the wider steps between
    // tiles taken out.
    const double u = region_.gapI.Even(node.i), v = region_.gapJ.Even(node.j);
    all.Add(u, v, p);
    // Each grid dot counts for its own block and for the blocks within a
    // margin of two grid points.
    const int fromI = FloorDiv(node.i - 2, block_), toI = FloorDiv(node.i + 2, block_);
    // With blocks of 8, a dot at 7 reaches from 5 to 9 and counts for blocks 0 and 1, while a dot
    // at 4 counts for block 0 alone.
    const int fromJ = FloorDiv(node.j - 2, block_), toJ = FloorDiv(node.j + 2, block_);
    for (int bi = fromI; bi <= toI; ++bi)
      for (int bj = fromJ; bj <= toJ; ++bj)
        sums.At(bi, bj).Add(u - region_.gapI.Even(bi * block_), v - region_.gapJ.Even(bj * block_), p);
  }
  if (!SolveSums(all, 0, 0, whole_)) {
    // The fallback passes exactly through the first node's dot with the region's own axes, so
    // whole_ is usable even when too few dots remain. The region must have at least one node.
    const GridNode& seed = region_.nodes[0];
    whole_ = {SpotAt(spots_, seed.spot), region_.a, region_.b, region_.gapI.Even(seed.i),
              region_.gapJ.Even(seed.j), true};
  }
  // A fresh box, so no piece of an earlier fit or block size survives.
  pieces_ = LatticeBox<Affine>(firstI, lastI, firstJ, lastJ);
  for (int bj = firstJ; bj <= lastJ; ++bj)
    for (int bi = firstI; bi <= lastI; ++bi) {
      const Sums* s = sums.Find(bi, bj);
      Affine f;
      if (s != nullptr && s->count >= kMinBlockDots &&
          SolveSums(*s, region_.gapI.Even(bi * block_), region_.gapJ.Even(bj * block_), f))
        pieces_.Set(bi, bj, f);
    }
}

// Neighbouring pieces are not blended, so predictions can jump slightly at a block's edge. The
// reference points into the model and holds only until the next Fit.
const LatticeModel::Affine& LatticeModel::PieceAt(double u, double v) const {
  const auto bi = static_cast<std::int32_t>(FloorOf(u / block_));
  const auto bj = static_cast<std::int32_t>(FloorOf(v / block_));
  const Affine* piece = pieces_.Find(bi, bj);
  return piece == nullptr ? whole_ : *piece;
}

}  // namespace dotsmith::scan
