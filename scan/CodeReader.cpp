#include "scan/CodeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "code/TileLayout.h"
#include "scan/DotFinder.h"
#include "scan/GridFinder.h"

namespace dotsmith {
namespace {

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

using scan::GridNode;
using scan::GridRegion;
using scan::Spot;
using scan::Vec;

constexpr std::size_t kMinRegionNodes = 16;      // grid points a region needs before it is read
constexpr double kMinInk = 0.45;                 // pixels of full black a visible dot holds at least
constexpr int kBlockSide = 8;                    // grid points per side of one piece of the fitted lattice
constexpr int kMinAgreeingTiles = 2;             // tile positions whose every cell agrees with the code
constexpr double kMaxAngle = 25.0;               // degrees an information dot may stray from its direction
constexpr std::size_t kMinSmallRegionNodes = 6;  // grid points of a region looked at only to explain a refusal
// A cell centre lies at most half a printer pixel off the middle of its
// square, and an information dot steps one printer pixel at least: the shift
// learnt from the dots stays within this part of a step (a little over half,
// for the noise of its measure), and within this part of a pitch.
constexpr double kMaxShiftOfStep = 0.55;
constexpr double kMaxShiftSearch = 0.1;
// A tile is at most three printer pixels wider than four pitches, and a
// pitch six printer pixels at least: the last column's and row's cells are
// at most this part of their side wider than the others, and their centres
// lie off by half that.
constexpr double kMaxWideCellOffset = 0.15;
// A reading whose sixteen directions all lie on one side is what a wrong
// shift makes of any code: it is refused when the shift learnt has this part
// of a step across that side.
constexpr double kMaxOneSidedShiftOfStep = 0.2;
// A spot of more than this many times a grid dot's area (and a pixel) is
// two dots run together, or other ink.
constexpr double kMaxPlainDotArea = 1.8;
constexpr const char* kOneTileDetail =
    "the image holds one tile of the code at most; reading it needs at least two tiles each way";

Vec SpotAt(const std::vector<Spot>& spots, std::int64_t i) {
  const Spot& s = spots[static_cast<std::size_t>(i)];
  return {s.x, s.y};
}

// Solves [a b] (u, v) = p.
bool Solve(Vec a, Vec b, Vec p, double& u, double& v) {
  const double det = scan::Cross(a, b);
  if (std::abs(det) < 1e-9) return false;
  u = scan::Cross(p, b) / det;
  v = scan::Cross(a, p) / det;
  return true;
}

int FloorDiv(int x, int d) { return (x >= 0) ? x / d : -((-x + d - 1) / d); }

// The lattice of one region as a patchwork of affine maps, one per block of
// grid points, each fitted by least squares to the grid dots of the block and
// a margin around it: it follows a slow change of scale and angle, and a key
// dot or a stray spot taken for a grid dot is left out of the second fit.
class LatticeModel {
 public:
  LatticeModel(const GridRegion& region, const std::vector<Spot>& spots) : region_(region), spots_(spots) {
    pitch_ = 0.5 * (scan::Length(region.a) + scan::Length(region.b));
    std::vector<std::uint8_t> use(region.nodes.size(), 1);
    Fit(use);
    residual_.resize(region.nodes.size());
    std::vector<double> sorted;
    for (std::size_t n = 0; n < region.nodes.size(); ++n) {
      const GridNode& node = region.nodes[n];
      residual_[n] = scan::Length(SpotAt(spots, node.spot) - Predict(node.i, node.j));
      sorted.push_back(residual_[n]);
    }
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    typicalResidual_ = sorted[sorted.size() / 2];
    trusted_ = std::max(0.06 * pitch_, 3 * typicalResidual_);
    for (std::size_t n = 0; n < use.size(); ++n) use[n] = residual_[n] <= trusted_;
    Fit(use);
    for (std::size_t n = 0; n < region.nodes.size(); ++n) {
      const GridNode& node = region.nodes[n];
      residual_[n] = scan::Length(SpotAt(spots, node.spot) - Predict(node.i, node.j));
    }
  }

  double Pitch() const { return pitch_; }
  // How far the grid dots typically lie from the fitted lattice, in pitches.
  double TypicalResidual() const { return typicalResidual_ / pitch_; }

  Vec Predict(double u, double v) const {
    const Affine& f = PieceAt(u, v);
    return f.origin + (u - f.i0) * f.a + (v - f.j0) * f.b;
  }
  void AxesAt(double u, double v, Vec& a, Vec& b) const {
    const Affine& f = PieceAt(u, v);
    a = f.a;
    b = f.b;
  }
  // A grid point's place: its own grid dot where one was found and fits,
  // otherwise the fitted lattice's.
  Vec Corner(std::int32_t i, std::int32_t j, bool& measured) const {
    const auto it = region_.at.find(GridRegion::Key(i, j));
    measured = false;
    if (it != region_.at.end() && residual_[static_cast<std::size_t>(it->second)] <= trusted_) {
      measured = true;
      return SpotAt(spots_, region_.nodes[static_cast<std::size_t>(it->second)].spot);
    }
    return Predict(i, j);
  }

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
    void Add(double u, double v, Vec p) {
      const double f[3] = {1, u, v};
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[static_cast<std::size_t>(3 * r + c)] += f[r] * f[c];
        x[static_cast<std::size_t>(r)] += f[r] * p.x;
        y[static_cast<std::size_t>(r)] += f[r] * p.y;
      }
      ++count;
    }
  };

  static double Det3(const std::array<double, 9>& m) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
  }
  static bool SolveSums(const Sums& s, double i0, double j0, Affine& out) {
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

  void Fit(const std::vector<std::uint8_t>& use) {
    std::unordered_map<std::uint64_t, Sums> sums;
    Sums all;
    for (std::size_t n = 0; n < region_.nodes.size(); ++n) {
      if (!use[n]) continue;
      const GridNode& node = region_.nodes[n];
      const Vec p = SpotAt(spots_, node.spot);
      all.Add(node.i, node.j, p);
      // Each grid dot counts for its own block and for the blocks within a
      // margin of two grid points.
      for (int bi = FloorDiv(node.i - 2, kBlockSide); bi <= FloorDiv(node.i + 2, kBlockSide); ++bi)
        for (int bj = FloorDiv(node.j - 2, kBlockSide); bj <= FloorDiv(node.j + 2, kBlockSide); ++bj)
          sums[GridRegion::Key(bi, bj)].Add(node.i - bi * kBlockSide, node.j - bj * kBlockSide, p);
    }
    if (!SolveSums(all, 0, 0, whole_))
      whole_ = {SpotAt(spots_, region_.nodes[0].spot), region_.a, region_.b, 0, 0, true};
    pieces_.clear();
    for (const auto& [key, s] : sums) {
      const auto bi = static_cast<std::int32_t>(key >> 32), bj = static_cast<std::int32_t>(key & 0xffffffffu);
      Affine f;
      if (s.count >= 12 && SolveSums(s, bi * kBlockSide, bj * kBlockSide, f)) pieces_.emplace(key, f);
    }
  }

  const Affine& PieceAt(double u, double v) const {
    const auto bi = static_cast<std::int32_t>(std::floor(u / kBlockSide));
    const auto bj = static_cast<std::int32_t>(std::floor(v / kBlockSide));
    const auto it = pieces_.find(GridRegion::Key(bi, bj));
    return it == pieces_.end() ? whole_ : it->second;
  }

  const GridRegion& region_;
  const std::vector<Spot>& spots_;
  double pitch_ = 1, typicalResidual_ = 0, trusted_ = 0;
  std::vector<double> residual_;
  std::unordered_map<std::uint64_t, Affine> pieces_;
  Affine whole_;
};

// The median area of a region's grid dots, in page pixels.
double MedianGridDotArea(const GridRegion& region, const std::vector<Spot>& spots) {
  std::vector<std::int32_t> areas;
  for (const GridNode& n : region.nodes) areas.push_back(spots[static_cast<std::size_t>(n.spot)].area);
  std::nth_element(areas.begin(), areas.begin() + static_cast<std::ptrdiff_t>(areas.size() / 2), areas.end());
  return areas[areas.size() / 2];
}

struct Orientation {
  int phaseI = 0, phaseJ = 0;  // lattice point of a tile origin, modulo 4
  int upI = 0, upJ = -1;       // the tile's up as a lattice step
  double keyShift = 0;         // how far the key dot stands up from its grid point, in pitches
  bool found = false;
};

// The page's level at a point, bilinear; -1 outside the page.
double Sample(const GrayImage& page, Vec p) {
  const double x = p.x - 0.5, y = p.y - 0.5;
  const auto x0 = static_cast<std::int32_t>(std::floor(x)), y0 = static_cast<std::int32_t>(std::floor(y));
  if (x0 < 0 || y0 < 0 || x0 + 1 >= page.width || y0 + 1 >= page.height) return -1;
  const double tx = x - x0, ty = y - y0;
  return (page.At(x0, y0) * (1 - tx) + page.At(x0 + 1, y0) * tx) * (1 - ty) +
         (page.At(x0, y0 + 1) * (1 - tx) + page.At(x0 + 1, y0 + 1) * tx) * ty;
}

bool Covered(const GridRegion& region, std::int32_t i, std::int32_t j) {
  int n = 0;
  n += region.Find(i - 1, j) != nullptr;
  n += region.Find(i + 1, j) != nullptr;
  n += region.Find(i, j - 1) != nullptr;
  n += region.Find(i, j + 1) != nullptr;
  return n >= 2;
}

// The key dot stands off its grid point along one axis while every other
// grid point holds its dot. Of the sixteen phases of the lattice modulo 4,
// the tile origins' phase is the one whose grid points lack a dot of their
// own; a key dot too close to its grid point for that shows as the phase's
// shift instead. The direction of the shift is the tile's up.
Orientation FindOrientation(const GrayImage& page, const GridRegion& region, const LatticeModel& model,
                            const std::vector<Spot>& spots, const scan::SpotIndex& index, bool noisy) {
  struct Phase {
    int points = 0, empty = 0;
    std::vector<double> u, v;        // along-axis shift of the nearest dot, every point
    std::vector<double> keyU, keyV;  // the same, for points without a dot of their own
  };
  std::array<Phase, 16> phases{};
  std::vector<std::int64_t> near;
  const double pitch = model.Pitch();
  // A grid point's own dot lies this close, in pitches: a little more than
  // the grid dots stray from the fitted lattice.
  const double ownDot = std::clamp(3 * model.TypicalResidual(), 0.035, 0.1);
  const double maxPlainArea = kMaxPlainDotArea * MedianGridDotArea(region, spots) + 1;
  for (std::int32_t j = region.minJ - 1; j <= region.maxJ + 1; ++j) {
    for (std::int32_t i = region.minI - 1; i <= region.maxI + 1; ++i) {
      if (!Covered(region, i, j)) continue;
      const Vec p = model.Predict(i, j);
      // A grid point by the page's edge may have lost its dot to the edge.
      const double margin = 0.6 * model.Pitch();
      if (p.x < margin || p.y < margin || p.x > page.width - margin || p.y > page.height - margin) continue;
      Vec a, b;
      model.AxesAt(i, j, a, b);
      index.Within(p, 0.62 * pitch, near);
      double best = 1e9, bu = 0, bv = 0, loose = 1e9, lu = 0, lv = 0;
      bool own = false, plain = true;
      for (std::int64_t q : near) {
        double u = 0, v = 0;
        if (!Solve(a, b, SpotAt(spots, q) - p, u, v)) continue;
        if (std::sqrt(u * u + v * v) <= ownDot) own = true;
        const double minor = std::min(std::abs(u), std::abs(v)), major = std::max(std::abs(u), std::abs(v));
        if (major > 0.62) continue;
        const double d = u * u + v * v;
        if (minor <= 0.15 && d < best) {
          best = d;
          bu = u;
          bv = v;
          plain = spots[static_cast<std::size_t>(q)].area <= maxPlainArea;
        }
        // A key dot joined to a neighbouring information dot lies off its
        // axis; it still tells the direction when nothing lies on it.
        if (minor <= 0.3 && d < loose) {
          loose = d;
          lu = u;
          lv = v;
        }
      }
      if (best > 1e8 && loose < 1e8) {
        best = loose;
        bu = lu;
        bv = lv;
        plain = false;
      }
      Phase& ph = phases[static_cast<std::size_t>((i & 3) + 4 * (j & 3))];
      ++ph.points;
      if (!own) ++ph.empty;
      if (best > 1e8) continue;
      // A grid dot run together with an information dot has its centre
      // between the two: it tells nothing of its grid point's shift.
      if (plain) {
        ph.u.push_back(bu);
        ph.v.push_back(bv);
      }
      if (!own) {
        ph.keyU.push_back(bu);
        ph.keyV.push_back(bv);
      }
    }
  }
  const auto median = [](std::vector<double> x) {
    std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2), x.end());
    return x[x.size() / 2];
  };
  Orientation o;
  // First by the missing grid dots.
  int bestPhase = -1;
  double bestEmpty = 0, secondEmpty = 0;
  for (int k = 0; k < 16; ++k) {
    const Phase& ph = phases[static_cast<std::size_t>(k)];
    if (ph.points == 0) continue;
    const double empty = static_cast<double>(ph.empty) / ph.points;
    if (KeepTwoBest(empty, bestEmpty, secondEmpty, std::greater<>{})) bestPhase = k;
  }
  double mu = 0, mv = 0;
  bool decided = false;
  // Few points (a small view) are enough on a clean page when every one of
  // them is empty; a noisy page needs more.
  const bool clearCut = !noisy && bestEmpty == 1.0 && secondEmpty <= 0.34;
  if (bestPhase >= 0 && (phases[static_cast<std::size_t>(bestPhase)].points >= 4 || clearCut) && bestEmpty >= 0.5 &&
      bestEmpty - secondEmpty >= 0.25 && secondEmpty <= 0.7 * bestEmpty) {
    // The key dot's side: along which of the four half-axes from the empty
    // grid points the page is darkest, point by point. The page itself is
    // asked, so a key dot run together with a neighbour still counts.
    std::array<int, 4> votes{};
    std::array<std::vector<double>, 4> shifts;
    int points = 0;
    const int pi = bestPhase % 4, pj = bestPhase / 4;
    for (std::int32_t j = region.minJ - 1; j <= region.maxJ + 1; ++j) {
      if ((j & 3) != pj) continue;
      for (std::int32_t i = region.minI - 1; i <= region.maxI + 1; ++i) {
        if ((i & 3) != pi || !Covered(region, i, j)) continue;
        const Vec p = model.Predict(i, j);
        Vec a, b;
        model.AxesAt(i, j, a, b);
        const double base = Sample(page, p);
        if (base < 0) continue;
        std::array<double, 4> dark{}, where{};
        const Vec rays[4] = {a, -1 * a, b, -1 * b};
        bool inside = true;
        for (int r = 0; r < 4 && inside; ++r) {
          for (double t = 0.12; t <= 0.58; t += 0.04) {
            const double v = Sample(page, p + t * rays[r]);
            if (v < 0) {
              inside = false;
              break;
            }
            if (base - v > dark[static_cast<std::size_t>(r)]) {
              dark[static_cast<std::size_t>(r)] = base - v;
              where[static_cast<std::size_t>(r)] = t;
            }
          }
        }
        if (!inside) continue;
        ++points;
        const auto top = static_cast<std::size_t>(std::max_element(dark.begin(), dark.end()) - dark.begin());
        double runnerUp = 0;
        for (std::size_t r = 0; r < 4; ++r)
          if (r != top) runnerUp = std::max(runnerUp, dark[r]);
        if (dark[top] > 8 && dark[top] > 1.5 * runnerUp) {
          ++votes[top];
          shifts[top].push_back(where[top]);
        }
      }
    }
    const auto top = static_cast<std::size_t>(std::max_element(votes.begin(), votes.end()) - votes.begin());
    int runnerUp = 0;
    for (std::size_t r = 0; r < 4; ++r)
      if (r != top) runnerUp = std::max(runnerUp, votes[r]);
    if (points > 0 && 10 * votes[top] >= 3 * points && votes[top] >= 2 * runnerUp + 1) {
      const double shift = median(shifts[top]);
      mu = top == 0 ? shift : top == 1 ? -shift : 0;
      mv = top == 2 ? shift : top == 3 ? -shift : 0;
      decided = true;
    }
  }
  if (!decided) {
    // Then by the shift of the dots. Each phase's shift along one axis is
    // taken against the other three phases of its row (or column) along
    // that axis: a tile a pixel wider than four pitches shifts whole rows
    // and columns of grid points alike, while the key dot shifts one phase.
    std::array<double, 16> pu{}, pv{};
    for (std::size_t k = 0; k < 16; ++k) {
      if (phases[k].u.empty()) continue;
      pu[k] = median(phases[k].u);
      pv[k] = median(phases[k].v);
    }
    const auto middleOfOthers = [](const std::array<double, 16>& x, std::size_t k, std::size_t stride,
                                   std::size_t first) {
      std::array<double, 3> others{};
      std::size_t n = 0;
      for (std::size_t m = 0; m < 4; ++m)
        if (first + m * stride != k) others[n++] = x[first + m * stride];
      std::sort(others.begin(), others.end());
      return others[1];
    };
    bestPhase = -1;
    double bestShift = 0, secondShift = 0;
    for (std::size_t k = 0; k < 16; ++k) {
      if (phases[k].u.empty()) continue;
      const std::size_t i = k % 4, j = k / 4;
      const double u = pu[k] - middleOfOthers(pu, k, 4, i);      // the column: same i
      const double v = pv[k] - middleOfOthers(pv, k, 1, 4 * j);  // the row: same j
      const double shift = std::max(std::abs(u), std::abs(v));
      if (KeepTwoBest(shift, bestShift, secondShift, std::greater<>{})) {
        bestPhase = static_cast<int>(k);
        mu = u;
        mv = v;
      }
    }
    if (bestPhase < 0 || bestShift < 0.025 || bestShift - secondShift < 0.015 || bestShift < 1.6 * secondShift)
      return o;
    // The shift must stand well clear of the scatter of its own points: on
    // a noisy page a few points can show any shift.
    const Phase& ph = phases[static_cast<std::size_t>(bestPhase)];
    const std::vector<double>& along = std::abs(mv) >= std::abs(mu) ? ph.v : ph.u;
    if (along.size() < 6) return o;
    const double centre = median(along);
    std::vector<double> deviations;
    for (double x : along) deviations.push_back(std::abs(x - centre));
    const double spread = 1.4826 * median(deviations) / std::sqrt(static_cast<double>(along.size()));
    if (bestShift < 4 * spread) return o;
    // And nearly every one of them must show it.
    const double signedShift = std::abs(mv) >= std::abs(mu) ? mv : mu;
    const double others = centre - signedShift;
    const auto showing = std::count_if(along.begin(), along.end(), [&](double x) {
      return (x - others) * (signedShift > 0 ? 1 : -1) > 0.5 * bestShift;
    });
    if (10 * showing < 7 * static_cast<std::ptrdiff_t>(along.size())) return o;
  }
  if (std::max(std::abs(mu), std::abs(mv)) < 0.025) return o;
  if (std::min(std::abs(mu), std::abs(mv)) > 0.6 * std::max(std::abs(mu), std::abs(mv))) return o;
  o.phaseI = bestPhase % 4;
  o.phaseJ = bestPhase / 4;
  if (std::abs(mv) >= std::abs(mu)) {
    o.upI = 0;
    o.upJ = mv > 0 ? 1 : -1;
  } else {
    o.upI = mu > 0 ? 1 : -1;
    o.upJ = 0;
  }
  o.keyShift = std::max(std::abs(mu), std::abs(mv));
  o.found = true;
  return o;
}

struct CellRead {
  int tile = 0;
  int cell = 0;
  int value = 0;
  double size = 0;  // the dot's step from the centre, in pitches along one axis
  Vec at;
};

struct RegionReading {
  bool read = false;
  ReadFailure failure = ReadFailure::kNoGrid;
  std::string detail;
  CodeReading code;
  double weight = 0;  // readings behind the code
};

RegionReading ReadRegion(const GrayImage& page, const GridRegion& region, const std::vector<Spot>& spots,
                         const scan::SpotIndex& index, bool noisy) {
  RegionReading result;
  const LatticeModel model(region, spots);
  // Grid dots lie on their lattice; a region followed along the information
  // dots of neighbouring cells does not, and holds no code of its own.
  if (model.TypicalResidual() > 0.12) {
    result.failure = ReadFailure::kNoGrid;
    result.detail = "the dots lie on no regular grid";
    return result;
  }
  const Orientation o = FindOrientation(page, region, model, spots, index, noisy);
  if (!o.found) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "the key dots that give the code's orientation cannot be told apart";
    return result;
  }
  // The tile frame as lattice steps: down is opposite to up, right a quarter
  // turn anticlockwise from down.
  const int downI = -o.upI, downJ = -o.upJ;
  const int rightI = downJ, rightJ = -downI;
  const double pitch = model.Pitch();
  const double medianArea = MedianGridDotArea(region, spots);
  const double maxArea = kMaxPlainDotArea * medianArea + 1;
  // A speck with a fraction of a dot's ink (the ringing of JPEG blocks) is
  // no information dot, nor a rival to one.
  std::vector<double> masses;
  for (const GridNode& n : region.nodes) masses.push_back(spots[static_cast<std::size_t>(n.spot)].mass);
  std::nth_element(masses.begin(), masses.begin() + static_cast<std::ptrdiff_t>(masses.size() / 2), masses.end());
  const double minMass = 0.2 * masses[masses.size() / 2];
  const double cosLimit = std::cos(kMaxAngle * 3.14159265358979 / 180);

  struct RawRead {
    int tile, cell;
    double u, v;
    Vec at;
    double width, height;  // the cell's sides, in page pixels
  };
  std::vector<RawRead> raws;
  // Per cell, the places where it lies among grid dots and under no other
  // ink: where it ought to be read.
  std::array<int, kCellCount> open{};
  std::vector<CellRead> reads;
  std::vector<std::int64_t> near;
  const auto firstTile = [](int lo, int phase) { return lo - 4 - ((((lo - 4 - phase) % 4) + 4) % 4); };
  const int i0 = firstTile(region.minI, o.phaseI), j0 = firstTile(region.minJ, o.phaseJ);
  int tile = 0;
  for (int tj = j0; tj <= region.maxJ + 4; tj += 4) {
    for (int ti = i0; ti <= region.maxI + 4; ti += 4, ++tile) {
      for (int k = 0; k < kCellCount; ++k) {
        const int c = CellColumn(k), r = CellRow(k);
        const int li = ti + c * rightI + r * downI, lj = tj + c * rightJ + r * downJ;
        bool m00 = false, m10 = false, m01 = false, m11 = false;
        const Vec p00 = model.Corner(li, lj, m00);
        const Vec p10 = model.Corner(li + rightI, lj + rightJ, m10);
        const Vec p01 = model.Corner(li + downI, lj + downJ, m01);
        const Vec p11 = model.Corner(li + rightI + downI, lj + rightJ + downJ, m11);
        if (int{m00} + m10 + m01 + m11 < 2) continue;
        const Vec centre = 0.25 * (p00 + p10 + p01 + p11);
        const Vec ex = 0.5 * ((p10 - p00) + (p11 - p01));
        const Vec ey = 0.5 * ((p01 - p00) + (p11 - p10));
        index.Within(centre, 0.6 * pitch, near);
        double best = 1e9, second = 1e9, bu = 0, bv = 0;
        bool foreign = false;  // ink that is no dot lies in the cell
        for (std::int64_t q : near) {
          double u = 0, v = 0;
          if (!Solve(ex, ey, SpotAt(spots, q) - centre, u, v)) continue;
          if (std::max(std::abs(u), std::abs(v)) > 0.42 || spots[static_cast<std::size_t>(q)].mass < minMass) continue;
          // Two dots run together are no information dot: their centre lies
          // between them.
          if (spots[static_cast<std::size_t>(q)].area > maxArea) {
            // The first and last cells of the bottom row have the key dot
            // of the tile below (and below right) on their edge. When it has
            // run together with the cell's dot, both of one size, the
            // information dot lies as far beyond the spot's centre as the
            // key dot lies before it.
            const bool pair = spots[static_cast<std::size_t>(q)].area <= 2.6 * medianArea + 2;
            if (pair && (k == CellAt(0, 3) || k == CellAt(3, 3))) {
              const int side = k == CellAt(3, 3) ? 4 : 0;
              const double ku = ti + side * rightI + (4 - o.keyShift) * downI;
              const double kv = tj + side * rightJ + (4 - o.keyShift) * downJ;
              const Vec key = model.Predict(ku, kv);
              if (Solve(ex, ey, 2.0 * SpotAt(spots, q) - key - centre, u, v) &&
                  std::max(std::abs(u), std::abs(v)) <= 0.42) {
                if (KeepTwoBest(u * u + v * v, best, second, std::less<>{})) {
                  bu = u;
                  bv = v;
                }
                continue;
              }
            }
            if (std::sqrt(u * u + v * v) < 0.35) best = second = 0;
            foreign = true;
            continue;
          }
          if (KeepTwoBest(u * u + v * v, best, second, std::less<>{})) {
            bu = u;
            bv = v;
          }
        }
        if (int{m00} + m10 + m01 + m11 >= 3 && !foreign) ++open[static_cast<std::size_t>(k)];
        if (best > 1e8 || second < 0.35 * 0.35) continue;
        raws.push_back({tile, k, bu, bv, centre, scan::Length(ex), scan::Length(ey)});
      }
    }
  }
  // Classify each dot by the allowed direction nearest to its step. A cell
  // centre that is not the middle of its square (an odd pitch: the centre
  // lies half a printer pixel up and left of it) shifts every step alike;
  // that shift and the typical step length are learnt from the readings
  // themselves, a few rounds over the confident ones.
  const auto classify = [](int cell, double u, double v, double& cosine) {
    const double length = std::sqrt(u * u + v * v);
    int value = -1;
    cosine = -2;
    if (length < 1e-9) return value;
    const int parity = kCellParity[static_cast<std::size_t>(cell)];
    // Odd values are the diagonals, a step of the square root of two.
    const double norm = parity ? length * std::sqrt(2.0) : length;
    for (int x = parity; x < 8; x += 2) {
      const Direction d = kDirections[static_cast<std::size_t>(x)];
      const double c = (u * d.dx + v * d.dy) / norm;
      if (c > cosine) {
        cosine = c;
        value = x;
      }
    }
    return value;
  };
  const auto median = [](std::vector<double>& x) {
    std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2), x.end());
    return x[x.size() / 2];
  };
  // The shift is learnt apart for the last column and the last row of
  // cells: a tile a pixel or more wider than four pitches makes those cells
  // wider, and their centres lie further from their dots.
  std::array<double, 2> shiftU{}, shiftV{};
  const auto groupU = [](int cell) { return CellColumn(cell) == 3 ? 1 : 0; };
  const auto groupV = [](int cell) { return CellRow(cell) == 3 ? 1 : 0; };
  // How much further off the wide cells' centres lie, in parts of their
  // side: half their extra width, measured on the grid dots themselves.
  const auto wideOffset = [&raws](bool alongU) {
    std::array<std::vector<double>, 2> sides;
    for (const RawRead& r : raws)
      sides[alongU ? (CellColumn(r.cell) == 3) : (CellRow(r.cell) == 3)].push_back(alongU ? r.width : r.height);
    if (sides[0].empty() || sides[1].empty()) return 0.0;
    const auto middle = [](std::vector<double>& x) {
      std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2), x.end());
      return x[x.size() / 2];
    };
    const double narrow = middle(sides[0]), wide = middle(sides[1]);
    return std::clamp((wide - narrow) / (2 * wide), 0.0, kMaxWideCellOffset);
  };
  const double wideU = wideOffset(true), wideV = wideOffset(false);
  const auto setShift = [&](double u, double v) {
    shiftU = {u, u - wideU};
    shiftV = {v, v - wideV};
  };
  const auto shifted = [&](const RawRead& r, double& u, double& v) {
    u = r.u - shiftU[static_cast<std::size_t>(groupU(r.cell))];
    v = r.v - shiftV[static_cast<std::size_t>(groupV(r.cell))];
  };
  // The typical step before any shift is learnt: the median distance of a
  // dot from its cell centre, a diagonal counted along one axis.
  std::vector<double> rawSizes;
  for (const RawRead& r : raws) {
    const double length = std::sqrt(r.u * r.u + r.v * r.v);
    rawSizes.push_back(kCellParity[static_cast<std::size_t>(r.cell)] ? length / std::sqrt(2.0) : length);
  }
  const double rawStep = rawSizes.empty() ? 0 : median(rawSizes);
  // A first guess of the shift, common to all cells: the one under which
  // most dots point clearly in an allowed direction. It is looked for only
  // as far as a layout can shift a centre: half a printer pixel, which is at
  // most half a step. A larger shift makes every dot point to one side, and
  // then most of them point clearly in one of the directions on that side.
  const double reachOfShift = std::min(kMaxShiftSearch, kMaxShiftOfStep * rawStep);
  {
    const std::size_t stride = std::max<std::size_t>(1, raws.size() / 160);
    const double clear = std::cos(15 * 3.14159265358979 / 180);
    // On a grid of shifts a fiftieth of a pitch apart, then finer around
    // the best; ties go to the smaller shift.
    const auto search = [&](double centreU, double centreV, double spacing, int reach) {
      int bestCount = -1;
      double bestNorm = 0, bestU = centreU, bestV = centreV;
      for (int iu = -reach; iu <= reach; ++iu)
        for (int iv = -reach; iv <= reach; ++iv) {
          const double su = centreU + spacing * iu, sv = centreV + spacing * iv;
          int count = 0;
          for (std::size_t n = 0; n < raws.size(); n += stride) {
            double cosine = 0;
            double u = 0, v = 0;
            setShift(su, sv);
            shifted(raws[n], u, v);
            classify(raws[n].cell, u, v, cosine);
            if (cosine >= clear) ++count;
          }
          if (count > bestCount || (count == bestCount && su * su + sv * sv < bestNorm)) {
            bestCount = count;
            bestNorm = su * su + sv * sv;
            bestU = su;
            bestV = sv;
          }
        }
      setShift(bestU, bestV);
    };
    search(0, 0, reachOfShift / 5, 5);
    search(shiftU[0], shiftV[0], reachOfShift / 20, 2);
  }
  double step = 0;
  for (int round = 0; round < 4 && !raws.empty(); ++round) {
    const double confident = std::cos((round == 0 ? 22 : 15) * 3.14159265358979 / 180);
    std::vector<double> steps;
    std::vector<double> restU, restV;
    for (const RawRead& r : raws) {
      double cosine = 0, u = 0, v = 0;
      shifted(r, u, v);
      const int value = classify(r.cell, u, v, cosine);
      if (value < 0 || cosine < confident) continue;
      const Direction d = kDirections[static_cast<std::size_t>(value)];
      steps.push_back((u * d.dx + v * d.dy) / (d.dx * d.dx + d.dy * d.dy));
    }
    if (steps.size() < 4) break;
    step = median(steps);
    for (const RawRead& r : raws) {
      double cosine = 0, u = 0, v = 0;
      shifted(r, u, v);
      const int value = classify(r.cell, u, v, cosine);
      if (value < 0 || cosine < confident) continue;
      const Direction d = kDirections[static_cast<std::size_t>(value)];
      // What is left of each step is the common shift, the wide cells'
      // own part taken off.
      restU.push_back(r.u - step * d.dx + (groupU(r.cell) ? wideU : 0));
      restV.push_back(r.v - step * d.dy + (groupV(r.cell) ? wideV : 0));
    }
    if (restU.size() < 3) continue;
    // Bounded by what a layout can produce: half a printer pixel, and a step
    // is one printer pixel at least.
    const double bound = kMaxShiftOfStep * step;
    setShift(std::clamp(median(restU), -bound, bound), std::clamp(median(restV), -bound, bound));
  }
  for (const RawRead& r : raws) {
    double cosine = 0, u = 0, v = 0;
    shifted(r, u, v);
    const int value = classify(r.cell, u, v, cosine);
    if (value < 0 || cosine < cosLimit) continue;
    const double length = std::sqrt(u * u + v * v);
    const double size = kCellParity[static_cast<std::size_t>(r.cell)] ? length / std::sqrt(2.0) : length;
    reads.push_back({r.tile, r.cell, value, size, r.at});
  }
  if (reads.empty()) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "no information dot could be read";
    return result;
  }
  // Every information dot of a code steps the same distance: readings far
  // from the typical step are some other spot.
  const double typical = step;
  if (typical < 0.02) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "the information dots do not stand off their cell centres";
    return result;
  }
  std::array<std::array<int, 8>, kCellCount> votes{};
  std::erase_if(reads, [typical](const CellRead& r) { return r.size < 0.45 * typical || r.size > 2 * typical + 0.03; });
  for (const CellRead& r : reads) ++votes[static_cast<std::size_t>(r.cell)][static_cast<std::size_t>(r.value)];
  // A cell read in far fewer tiles than the others is one whose dot is
  // mostly hidden or run together with another: the few readings it has
  // are not enough, however they agree.
  std::array<int, kCellCount> totals{};
  for (int k = 0; k < kCellCount; ++k)
    for (int x : votes[static_cast<std::size_t>(k)]) totals[static_cast<std::size_t>(k)] += x;
  std::array<int, kCellCount> sorted = totals;
  std::nth_element(sorted.begin(), sorted.begin() + kCellCount / 2, sorted.end());
  const int minSupport = std::max(1, (sorted[kCellCount / 2] + 3) / 4);
  CellValues cells{};
  for (int k = 0; k < kCellCount; ++k) {
    const auto& v = votes[static_cast<std::size_t>(k)];
    int first = 0, second = 0, value = -1;
    for (int x = 0; x < 8; ++x) {
      if (v[static_cast<std::size_t>(x)] > first) {
        second = first;
        first = v[static_cast<std::size_t>(x)];
        value = x;
      } else if (v[static_cast<std::size_t>(x)] > second) {
        second = v[static_cast<std::size_t>(x)];
      }
    }
    if (first < minSupport || first < 3 * second) {
      result.failure = ReadFailure::kUncertain;
      result.detail = first < minSupport ? "cell " + std::to_string(k) + " could not be read"
                                         : "the readings of cell " + std::to_string(k) + " disagree";
      return result;
    }
    cells[static_cast<std::size_t>(k)] = value;
  }
  // Sixteen directions within three neighbouring ones (one side of a line
  // through the centre) are what a shift of every centre to the other side
  // reads of any code; they are taken only when the shift learnt does not
  // lie across that side.
  for (int side = 0; side < 8; ++side) {
    const bool oneSided = std::all_of(cells.begin(), cells.end(), [side](std::int32_t value) {
      const int turn = (value - side + 8) % 8;
      return turn == 0 || turn == 1 || turn == 7;
    });
    if (!oneSided) continue;
    const Direction d = kDirections[static_cast<std::size_t>(side)];
    const double across = (shiftU[0] * d.dx + shiftV[0] * d.dy) / std::sqrt(double(d.dx * d.dx + d.dy * d.dy));
    if (std::abs(across) > kMaxOneSidedShiftOfStep * typical) {
      result.failure = ReadFailure::kUncertain;
      result.detail = "the information dots all point to one side";
      return result;
    }
  }
  // A tile position agrees when every cell read there agrees.
  std::unordered_map<int, std::pair<int, bool>> tiles;  // readings, all agree
  Vec sum{};
  int agreeing = 0;
  for (const CellRead& r : reads) {
    auto& t = tiles[r.tile];
    ++t.first;
    if (r.value != cells[static_cast<std::size_t>(r.cell)]) t.second = true;
  }
  int agreeTiles = 0;
  for (const auto& [id, t] : tiles)
    if (!t.second) ++agreeTiles;
  for (const CellRead& r : reads) {
    const auto& t = tiles[r.tile];
    if (t.second) continue;
    sum = sum + r.at;
    ++agreeing;
  }
  if (agreeTiles < kMinAgreeingTiles) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "too few tiles agree (" + std::to_string(agreeTiles) + ")";
    return result;
  }
  // A checksum that does not hold is reported as read only when nothing
  // else is in doubt: a code made without a checksum reads alike in every
  // tile, a misread one seldom does. Every cell must read alike wherever it
  // was read, and in at least half the places where it ought to be read;
  // under the code number or the frame it ought not.
  const bool checksumOk = ComputeChecksum(cells) == ((cells[kChecksumCell] >> 1) & 3);
  bool unanimous = agreeTiles == static_cast<int>(tiles.size());
  for (int k = 0; k < kCellCount; ++k)
    if (2 * totals[static_cast<std::size_t>(k)] < open[static_cast<std::size_t>(k)]) unanimous = false;
  if (!checksumOk && !unanimous) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "the checksum does not hold and some cells are in doubt";
    return result;
  }
  result.read = true;
  result.failure = ReadFailure::kNone;
  result.code.cells = cells;
  result.code.checksumOk = checksumOk;
  result.code.tiles = agreeTiles;
  result.code.centreX = sum.x / agreeing;
  result.code.centreY = sum.y / agreeing;
  result.weight = static_cast<double>(reads.size());
  return result;
}

struct PageReading {
  std::vector<RegionReading> regions;
  ReadFailure failure = ReadFailure::kNone;
  std::string detail;
};

// A region no wider than one tile and the first grid points of the next,
// either way.
bool OneTileAtMost(const GridRegion& region) { return region.maxI - region.minI < 5 && region.maxJ - region.minJ < 5; }

bool AnyRead(const PageReading& page) {
  return std::any_of(page.regions.begin(), page.regions.end(), [](const RegionReading& r) { return r.read; });
}

PageReading ReadGrids(const GrayImage& page, const std::vector<Spot>& spots, const scan::SpotIndex& index,
                      const scan::GridAxes& axes, bool noisy);

PageReading ReadPageWith(const GrayImage& page, std::int32_t side) {
  PageReading out;
  const scan::SpotField field = scan::FindSpots(page, side);
  if (field.tooMany) {
    out.failure = ReadFailure::kNoGrid;
    out.detail = "the page is covered in dark specks";
    return out;
  }
  if (field.spots.size() < 8) {
    out.failure = ReadFailure::kNoDots;
    out.detail = "nothing on the page looks like a dot";
    return out;
  }
  const scan::SpotIndex coarse(
      field.spots, std::sqrt(static_cast<double>(page.width) * page.height / static_cast<double>(field.spots.size())));
  const double spacing = scan::SpotSpacing(field.spots, coarse);
  const scan::SpotIndex index(field.spots, std::max(1.0, spacing));
  // A print at its true size has a pitch of one fiftieth of an inch, at
  // every printer resolution.
  const double expectedPitch = page.dpi > 0 ? page.dpi / 50 : 0;
  const scan::GridAxes axes = scan::FindAxes(field.spots, index, spacing, expectedPitch);
  out = ReadGrids(page, field.spots, index, axes, side > 1);
  if (expectedPitch <= 0 || AnyRead(out)) return out;
  // A resampled image often keeps the resolution its original stated, and
  // then the pitch is not where that resolution puts it: the axes are looked
  // for again without it, and read again when they come out otherwise.
  const scan::GridAxes free = scan::FindAxes(field.spots, index, spacing, 0);
  if (!free.found ||
      (axes.found && std::abs(scan::Length(free.a) - scan::Length(axes.a)) < 0.05 * scan::Length(axes.a))) {
    return out;
  }
  PageReading again = ReadGrids(page, field.spots, index, free, side > 1);
  return AnyRead(again) ? again : out;
}

PageReading ReadGrids(const GrayImage& page, const std::vector<Spot>& spots, const scan::SpotIndex& index,
                      const scan::GridAxes& axes, bool noisy) {
  PageReading out;
  std::vector<GridRegion> regions;
  if (axes.found) regions = scan::FollowGrids(spots, index, axes, kMinRegionNodes);
  if (regions.empty()) {
    out.failure = ReadFailure::kNoGrid;
    out.detail = "the dots form no dot-code grid";
    // A grid too small to read may still be there: one tile, its edges
    // under a frame.
    if (axes.found) {
      const std::vector<GridRegion> small = scan::FollowGrids(spots, index, axes, kMinSmallRegionNodes);
      if (!small.empty() && OneTileAtMost(small[0])) out.detail = kOneTileDetail;
    }
    return out;
  }
  // Dots printed finer than the page's pixels leave less ink in a pixel than
  // a dot needs to be placed; their positions cannot be trusted.
  std::vector<Spot> gridDots;
  for (const GridNode& n : regions[0].nodes) gridDots.push_back(spots[static_cast<std::size_t>(n.spot)]);
  if (scan::MedianInk(page, gridDots) < kMinInk) {
    out.failure = ReadFailure::kTooFine;
    out.detail = "the dots are smaller than the page's pixels; scan the print at a finer resolution";
    return out;
  }
  for (const GridRegion& region : regions) out.regions.push_back(ReadRegion(page, region, spots, index, noisy));
  // One tile holds one key dot and one reading of each cell: no vote across
  // tiles can catch a misread there, so such a view is refused as such.
  if (!AnyRead(out) && OneTileAtMost(regions[0])) out.regions[0].detail = kOneTileDetail;
  return out;
}

// A clean page is read as it is, a noisy one smoothed by a small box; when
// that reads nothing, larger boxes follow, for blurred or larger dots.
PageReading ReadPage(const GrayImage& page) {
  if (page.width <= 0 || page.height <= 0 ||
      page.pixels.size() < static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height)) {
    PageReading out;
    out.failure = ReadFailure::kNoDots;
    out.detail = "the page holds no pixels";
    return out;
  }
  const bool noisy = scan::PageNoise(page) >= 12;
  PageReading first = ReadPageWith(page, noisy ? 3 : 1);
  if (AnyRead(first)) return first;
  // Last, a page taken for noisy is read unsmoothed too: small dots close
  // together (a print at a low resolution seen at its own) make a fine
  // texture that looks like noise, and any box runs them together.
  // A reading that saw one tile says best why none was read.
  const auto oneTile = [](const PageReading& r) {
    return r.detail == kOneTileDetail || (!r.regions.empty() && r.regions[0].detail == kOneTileDetail);
  };
  for (std::int32_t side : {noisy ? 5 : 3, noisy ? 7 : 5, noisy ? 1 : 0}) {
    if (side == 0) break;
    PageReading next = ReadPageWith(page, side);
    if (AnyRead(next)) return next;
    if (oneTile(next) && !oneTile(first)) first = std::move(next);
  }
  // A page of a stated resolution smaller than a tile and a half each way
  // (four pitches of a fiftieth of an inch make a tile) holds one tile at
  // most, whatever the frame and the code number left of its grid.
  const double tile = 4 * page.dpi / 50;
  if (page.dpi > 0 && page.width < 1.5 * tile && page.height < 1.5 * tile) {
    first.failure = ReadFailure::kUncertain;
    first.detail = kOneTileDetail;
    first.regions.clear();
  }
  return first;
}

ReadOutcome Failed(const PageReading& page) {
  ReadOutcome outcome;
  if (page.failure != ReadFailure::kNone) {
    outcome.failure = page.failure;
    outcome.detail = page.detail;
    return outcome;
  }
  outcome.failure = ReadFailure::kUncertain;
  outcome.detail = "no code could be read";
  // The reason of the largest region says most.
  if (!page.regions.empty()) outcome.detail = page.regions[0].detail;
  return outcome;
}

// Readings of one code from several regions (a patch cut by its label) are
// one; each comes with the number of cell readings behind it.
struct Supported {
  CodeReading code;
  double weight = 0;
};
std::vector<Supported> Distinct(const PageReading& page) {
  std::vector<Supported> codes;
  for (const RegionReading& r : page.regions) {
    if (!r.read) continue;
    auto same =
        std::find_if(codes.begin(), codes.end(), [&](const Supported& c) { return c.code.cells == r.code.cells; });
    if (same == codes.end()) {
      codes.push_back({r.code, r.weight});
      continue;
    }
    const double w = same->weight;
    same->code.centreX = (same->code.centreX * w + r.code.centreX * r.weight) / (w + r.weight);
    same->code.centreY = (same->code.centreY * w + r.code.centreY * r.weight) / (w + r.weight);
    same->code.tiles += r.code.tiles;
    same->weight += r.weight;
  }
  return codes;
}

}  // namespace

ReadOutcome ReadCode(const GrayImage& page) {
  const PageReading reading = ReadPage(page);
  const std::vector<Supported> codes = Distinct(reading);
  if (codes.empty()) return Failed(reading);
  // The best-supported code: a holding checksum first, then the most cell
  // readings behind it.
  const auto best = std::max_element(codes.begin(), codes.end(), [](const Supported& x, const Supported& y) {
    return std::pair{x.code.checksumOk, x.weight} < std::pair{y.code.checksumOk, y.weight};
  });
  ReadOutcome outcome;
  outcome.codes.push_back(best->code);
  return outcome;
}

ReadOutcome ReadAllCodes(const GrayImage& page) {
  const PageReading reading = ReadPage(page);
  std::vector<CodeReading> codes;
  for (const Supported& c : Distinct(reading)) codes.push_back(c.code);
  if (codes.empty()) return Failed(reading);
  // Reading order: rows from the top, each from the left; codes whose centres
  // lie within a tenth of the page's height of a row's first share its row.
  std::sort(codes.begin(), codes.end(),
            [](const CodeReading& x, const CodeReading& y) { return x.centreY < y.centreY; });
  const double rowTolerance = 0.05 * page.height;
  std::size_t rowStart = 0;
  for (std::size_t i = 1; i <= codes.size(); ++i) {
    if (i == codes.size() || codes[i].centreY - codes[rowStart].centreY > rowTolerance) {
      std::sort(codes.begin() + static_cast<std::ptrdiff_t>(rowStart), codes.begin() + static_cast<std::ptrdiff_t>(i),
                [](const CodeReading& x, const CodeReading& y) { return x.centreX < y.centreX; });
      rowStart = i;
    }
  }
  ReadOutcome outcome;
  outcome.codes = std::move(codes);
  return outcome;
}

}  // namespace dotsmith
