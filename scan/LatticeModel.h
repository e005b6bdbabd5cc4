#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scan/GridFinder.h"
#include "scan/LatticeMap.h"
#include "scan/ReaderThresholds.h"

// The third stage: where a region's grid points lie on the page, as a
// patchwork of affine maps fitted to its grid dots, and the small geometric
// helpers the later stages share.
namespace dotsmith::scan {

// Keeps the best and the runner-up of a run of values, better(a, b) telling
// whether a beats b; true when x is the new best.
template <typename Better>
bool KeepTwoBest(double x, double& best, double& second, Better better) {
  if (better(x, best)) {
    second = best;
    best = x;
    return true;
  }
  if (better(x, second)) second = x;
  return false;
}

// The middle value of x, which it reorders.
double MedianOf(std::vector<double>& x);

inline Vec SpotAt(const std::vector<Spot>& spots, std::int64_t i) {
  const Spot& s = spots[static_cast<std::size_t>(i)];
  return {s.x, s.y};
}

// Solves [a b] (u, v) = p; false when a and b are parallel.
inline bool Solve(Vec a, Vec b, Vec p, double& u, double& v) {
  const double det = Cross(a, b);
  if (std::abs(det) < 1e-9) return false;
  u = Cross(p, b) / det;
  v = Cross(a, p) / det;
  return true;
}

// The median area of a region's grid dots, in page pixels, and their median
// ink, in pixels of full black.
double MedianGridDotArea(const GridRegion& region, const std::vector<Spot>& spots);
double MedianGridDotMass(const GridRegion& region, const std::vector<Spot>& spots);

// The lattice of one region as a patchwork of affine maps, one per block of
// grid points, each fitted by least squares to the grid dots of the block and
// a margin around it: it follows a slow change of scale and angle, and a key
// dot or a stray spot taken for a grid dot is left out of the second fit.
// It keeps references to the region and the spots, which must outlive it.
class LatticeModel {
 public:
  LatticeModel(const GridRegion& region, const std::vector<Spot>& spots);

  const GridRegion& Region() const { return region_; }
  double Pitch() const { return pitch_; }
  // How far the grid dots typically lie from the fitted lattice, in pitches.
  double TypicalResidual() const { return typicalResidual_ / pitch_; }

  Vec Predict(double u, double v) const;
  void AxesAt(double u, double v, Vec& a, Vec& b) const;
  // Both at once: the place of (u, v), and the axes there in a and b.
  Vec PlaceAndAxes(double u, double v, Vec& a, Vec& b) const;
  // The grid dot found at a grid point that fits the lattice, if any.
  const Spot* GridDot(std::int32_t i, std::int32_t j) const;
  // A grid point's place by the plain grid dots about it: its own dot when
  // that is one (no larger than `maxArea` page pixels), else on the line
  // through the nearest plain grid dots beside it along an axis, else the
  // fitted lattice's. A spot of dots run together has its centre between
  // them, off the grid point.
  Vec PlacedByPlainDots(std::int32_t i, std::int32_t j, double maxArea) const;

 private:
  struct Affine {
    Vec origin, a, b;
    double i0 = 0, j0 = 0;
    bool valid = false;
  };
  struct Sums {
    std::array<double, 9> m{};
    std::array<double, 3> x{}, y{};
    int count = 0;
    void Add(double u, double v, Vec p);
  };
  static bool SolveSums(const Sums& s, double i0, double j0, Affine& out);
  void Fit(const std::vector<std::uint8_t>& use);
  // Fits all grid dots, then again without those far off the first fit.
  void FitTwice();
  const Affine& PieceAt(double u, double v) const;
  Vec PlaceIn(const Affine& f, double u, double v) const;

  const GridRegion& region_;
  const std::vector<Spot>& spots_;
  int block_ = kBlockSide;
  double pitch_ = 1, typicalResidual_ = 0, trusted_ = 0;
  std::vector<double> residual_;
  LatticeBox<Affine> pieces_;  // of the blocks about the region
  Affine whole_;
};

}  // namespace dotsmith::scan
