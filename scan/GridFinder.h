#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "scan/DotFinder.h"
#include "scan/LatticeMap.h"

// The second stage: the lattice of grid points among the spots. The pitch and
// the axes come first, from the offsets between neighbouring spots; then each
// connected patch of the lattice is followed spot by spot from a seed, so that
// a slow change of scale or angle across the page (a photo, a warped sheet) is
// followed, and patches with white between them come out as separate regions.
namespace dotsmith::scan {

struct Vec {
  double x = 0;
  double y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(double s, Vec a) { return {s * a.x, s * a.y}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline double Length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Whether std::sqrt(x) < t, for x >= 0: the root is taken only where x lies
// within a millionth of t squared, where rounding could tell otherwise.
inline bool RootBelow(double x, double t) {
  if (t > 0) {
    const double t2 = t * t;
    if (x < t2 * (1 - 1e-6)) return true;
    if (x > t2 * (1 + 1e-6)) return false;
  }
  return std::sqrt(x) < t;
}

// std::floor(x) as a whole number, without the library call, for the page
// and lattice coordinates the reader works in (the library's own beyond).
inline std::int64_t FloorOf(double x) {
  if (x > -0x1p62 && x < 0x1p62) {
    const auto t = static_cast<std::int64_t>(x);
    return t - (static_cast<double>(t) > x);
  }
  return static_cast<std::int64_t>(std::floor(x));
}

// Spots by position, for the nearest spot to a point.
class SpotIndex {
 public:
  SpotIndex(const std::vector<Spot>& spots, double cellSize);
  // The spot nearest to p within `radius`, or -1.
  std::int64_t Nearest(Vec p, double radius) const;
  // Every spot within `radius` of p.
  void Within(Vec p, double radius, std::vector<std::int64_t>& out) const;
  // Whether a spot lies nearer to p than `radius`: whether Nearest finds one.
  bool AnyNearer(Vec p, double radius) const;
  // Calls visit(spot number, squared distance) for every spot within
  // `radius` of p, in the order Within lists them; a visit that returns
  // false ends the calls.
  template <typename Visit>
  void ForEachWithin(Vec p, double radius, Visit visit) const;

 private:
  double cell_ = 1, x0_ = 0, y0_ = 0;
  std::int64_t columns_ = 1, rows_ = 1;
  std::vector<std::uint32_t> start_, order_;
  // The spots' centres in the order of order_, so that a query reads them
  // one after another instead of through the index.
  std::vector<Vec> centres_;
};

template <typename Visit>
inline void SpotIndex::ForEachWithin(Vec p, double radius, Visit visit) const {
  const double r2 = radius * radius;
  const auto cx0 = std::max<std::int64_t>(0, FloorOf((p.x - radius - x0_) / cell_));
  const auto cy0 = std::max<std::int64_t>(0, FloorOf((p.y - radius - y0_) / cell_));
  const auto cx1 = std::min<std::int64_t>(columns_ - 1, FloorOf((p.x + radius - x0_) / cell_));
  const auto cy1 = std::min<std::int64_t>(rows_ - 1, FloorOf((p.y + radius - y0_) / cell_));
  if (cx0 > cx1) return;
  // The cells of one row of the index lie one after another in order_, so
  // a row's span of cells is one run of spots.
  for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
    const auto row = static_cast<std::size_t>(cy * columns_);
    const std::uint32_t end = start_[row + static_cast<std::size_t>(cx1) + 1];
    for (std::uint32_t k = start_[row + static_cast<std::size_t>(cx0)]; k < end; ++k) {
      const Vec s = centres_[k];
      const double d = (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y);
      if (d > r2) continue;
      if constexpr (std::is_same_v<decltype(visit(std::int64_t{}, d)), bool>) {
        if (!visit(static_cast<std::int64_t>(order_[k]), d)) return;
      } else {
        visit(static_cast<std::int64_t>(order_[k]), d);
      }
    }
  }
}

// The two grid axes: b is a turned a quarter clockwise on the page, give or
// take the slant of the view.
struct GridAxes {
  Vec a, b;
  bool found = false;
  // The axes the 45-degree check did not take: the diagonals of a, b, or
  // the lattice a, b were turned from. Information dots far from their
  // cell centres, or many missing dots, can mislead the check.
  Vec otherA, otherB;
};
// `expectedPitch` (0: none) is the pitch a print at its true size has on the
// page: one fiftieth of an inch.
GridAxes FindAxes(const std::vector<Spot>& spots, const SpotIndex& index, double spacing, double expectedPitch);
double SpotSpacing(const std::vector<Spot>& spots, const SpotIndex& index);

struct GridNode {
  std::int32_t i = 0, j = 0;  // lattice coordinates along a and b
  std::int64_t spot = 0;
};

// A tile may be up to three printer pixels wider than four pitches: then
// every fourth step of the grid, from the last grid point of a tile to the
// first of the next, is longer by `extra` (a part of a pitch).
struct TileGap {
  std::int32_t after = -1;  // lattice index, modulo 4, of the point before the wider step; -1: none
  double extra = 0;
  // A lattice coordinate as it would be on an even grid: every wider step
  // passed since index 0 adds its extra. The step counts from half way
  // between its two points.
  double Even(double u) const {
    if (after < 0) return u;
    return u + extra * std::floor((u - after - 0.5) / 4);
  }
};

struct GridRegion {
  std::vector<GridNode> nodes;
  TileGap gapI, gapJ;            // along a and along b
  LatticeMap<std::int32_t> at;   // node of a lattice point, while the region grows
  LatticeBox<std::int32_t> box;  // the same over the box of a whole region
  bool whole = false;            // grown, its box known: the nodes are in `box`
  Vec a, b;                      // axes where the region was seeded
  std::int32_t minI = 0, maxI = 0, minJ = 0, maxJ = 0;

  // The number of the node at lattice point (i, j), or nullptr.
  const std::int32_t* NodeAt(std::int32_t i, std::int32_t j) const { return whole ? box.Find(i, j) : at.Find(i, j); }
  const GridNode* Find(std::int32_t i, std::int32_t j) const {
    const std::int32_t* n = NodeAt(i, j);
    return n == nullptr ? nullptr : &nodes[static_cast<std::size_t>(*n)];
  }
};

// Regions of at least `minNodes` grid points, largest first.
std::vector<GridRegion> FollowGrids(const std::vector<Spot>& spots, const SpotIndex& index, const GridAxes& axes,
                                    std::size_t minNodes);

}  // namespace dotsmith::scan
