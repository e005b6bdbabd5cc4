#include "scan/TileOrientation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "scan/DotFinder.h"
#include "scan/ReaderThresholds.h"

namespace dotsmith::scan {

namespace {

// Whether a grid point lies among the region's grid dots: two of its four
// neighbours were found.
bool Covered(const GridRegion& region, std::int32_t i, std::int32_t j) {
  int n = 0;
  n += region.Find(i - 1, j) != nullptr;
  n += region.Find(i + 1, j) != nullptr;
  n += region.Find(i, j - 1) != nullptr;
  n += region.Find(i, j + 1) != nullptr;
  return n >= 2;
}

// Where the grid points lie, for telling their own dots apart from a key
// dot a fraction of a pitch off: the fitted lattice, moved by what the grid
// dots show that it does not follow. A tile a few printer pixels wider than
// four pitches shifts whole columns and rows of grid points alike, by their
// place in the tile (their phase); a slant or a lens bends the lattice
// slowly, which the neighbouring grid dots show. What is left is the scatter
// of the grid dots themselves.
class GridPlaces {
 public:
  GridPlaces(const LatticeModel& model, const std::vector<Spot>& spots)
      : model_(model),
        offsets_(model.Region().minI, model.Region().maxI, model.Region().minJ, model.Region().maxJ),
        bends_(model.Region().minI, model.Region().maxI, model.Region().minJ, model.Region().maxJ) {
    const GridRegion& region = model.Region();
    std::array<std::vector<double>, 4> columnU, rowV;
    for (const GridNode& n : region.nodes) {
      Vec a, b;
      const Vec place = model.PlaceAndAxes(n.i, n.j, a, b);
      double u = 0, v = 0;
      if (!Solve(a, b, SpotAt(spots, n.spot) - place, u, v)) continue;
      if (std::max(std::abs(u), std::abs(v)) > kMaxGridDotOffset) continue;
      offsets_.Set(n.i, n.j, Vec{u, v});
      columnU[static_cast<std::size_t>(n.i & 3)].push_back(u);
      rowV[static_cast<std::size_t>(n.j & 3)].push_back(v);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      if (!columnU[k].empty()) biasU_[k] = MedianOf(columnU[k]);
      if (!rowV[k].empty()) biasV_[k] = MedianOf(rowV[k]);
    }
    for (const GridNode& n : region.nodes) {
      if (const Vec* o = offsets_.Find(n.i, n.j)) offsets_.Set(n.i, n.j, *o - Bias(n.i, n.j));
    }
    // The scatter: how far each grid dot lies from the place its neighbours
    // give it, along either axis, as a standard deviation. The bends of the
    // grid dots' points are kept for their places.
    std::vector<double> left;
    for (const GridNode& n : region.nodes) {
      const Vec* offset = offsets_.Find(n.i, n.j);
      if (offset == nullptr) continue;
      const Vec bend = Bend(n.i, n.j);
      bends_.Set(n.i, n.j, bend);
      const Vec d = *offset - bend;
      left.push_back(std::abs(d.x));
      left.push_back(std::abs(d.y));
    }
    if (!left.empty()) scatter_ = 1.4826 * MedianOf(left);
  }

  // The place of grid point (i, j) on the page, and the lattice's axes there
  // in a and b.
  Vec At(std::int32_t i, std::int32_t j, Vec& a, Vec& b) const {
    const Vec place = model_.PlaceAndAxes(i, j, a, b);
    const Vec* kept = bends_.Find(i, j);
    const Vec o = Bias(i, j) + (kept != nullptr ? *kept : Bend(i, j));
    return place + o.x * a + o.y * b;
  }
  // How far the grid dots stray from their places, in pitches along an axis.
  double Scatter() const { return scatter_; }

 private:
  Vec Bias(std::int32_t i, std::int32_t j) const {
    return {biasU_[static_cast<std::size_t>(i & 3)], biasV_[static_cast<std::size_t>(j & 3)]};
  }
  // What the eight neighbours' grid dots show, axis by axis, when at least
  // three of them were found.
  Vec Bend(std::int32_t i, std::int32_t j) const {
    std::array<double, 8> u{}, v{};
    std::size_t n = 0;
    for (std::int32_t dj = -1; dj <= 1; ++dj)
      for (std::int32_t di = -1; di <= 1; ++di) {
        if (di == 0 && dj == 0) continue;
        const Vec* offset = offsets_.Find(i + di, j + dj);
        if (offset == nullptr) continue;
        u[n] = offset->x;
        v[n] = offset->y;
        ++n;
      }
    if (n < 3) return {};
    // The middle of eight values at most, sorted in place.
    const auto middle = [n](std::array<double, 8>& x) {
      for (std::size_t k = 1; k < n; ++k)
        for (std::size_t m = k; m > 0 && x[m] < x[m - 1]; --m) std::swap(x[m], x[m - 1]);
      return n % 2 ? x[n / 2] : 0.5 * (x[n / 2 - 1] + x[n / 2]);
    };
    return {middle(u), middle(v)};
  }

  const LatticeModel& model_;
  LatticeBox<Vec> offsets_;  // of the grid dots, less their phase's bias
  LatticeBox<Vec> bends_;    // of the grid dots' points
  std::array<double, 4> biasU_{}, biasV_{};
  double scatter_ = 0;
};

// The ink of a phase about its grid points, averaged over them: every tile
// repeats the code, so each phase's points have the same dots about them.
// Darkness is taken against the palest sample about each point.
constexpr double kRayStep = 0.04;        // pitches between samples along a half-axis
constexpr std::size_t kRaySamples = 15;  // from one step out to 0.6 pitch
struct PhaseInk {
  int points = 0;
  double centre = 0;                                     // darkness at the grid point
  std::array<std::array<double, kRaySamples>, 4> ray{};  // along a, -a, b and -b, one step out and on
};

std::array<PhaseInk, 16> InkOfPhases(const GrayImage& page, const GridRegion& region, const GridPlaces& places,
                                     double margin) {
  std::array<PhaseInk, 16> out{};
  for (std::int32_t j = region.minJ - 1; j <= region.maxJ + 1; ++j) {
    for (std::int32_t i = region.minI - 1; i <= region.maxI + 1; ++i) {
      if (!Covered(region, i, j)) continue;
      Vec a, b;
      const Vec p = places.At(i, j, a, b);
      if (p.x < margin || p.y < margin || p.x > page.width - margin || p.y > page.height - margin) continue;
      const double centre = Sample(page, p);
      if (centre < 0) continue;
      const Vec rays[4] = {a, -1 * a, b, -1 * b};
      std::array<std::array<double, kRaySamples>, 4> level{};
      double white = centre;
      bool inside = true;
      for (std::size_t r = 0; r < 4 && inside; ++r)
        for (std::size_t k = 0; k < kRaySamples; ++k) {
          const double v = Sample(page, p + (kRayStep * static_cast<double>(k + 1)) * rays[r]);
          if (v < 0) {
            inside = false;
            break;
          }
          level[r][k] = v;
          white = std::max(white, v);
        }
      if (!inside) continue;
      PhaseInk& ph = out[static_cast<std::size_t>((i & 3) + 4 * (j & 3))];
      ++ph.points;
      ph.centre += white - centre;
      for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t k = 0; k < kRaySamples; ++k) ph.ray[r][k] += white - level[r][k];
    }
  }
  for (PhaseInk& ph : out) {
    if (ph.points == 0) continue;
    ph.centre /= ph.points;
    for (auto& r : ph.ray)
      for (double& x : r) x /= ph.points;
  }
  return out;
}

// The middle of the other three phases' values of phase k's column (stride
// 4 from phase `first`) or row (stride 1).
double MiddleOfOthers(const std::array<double, 16>& x, std::size_t k, std::size_t stride, std::size_t first) {
  std::array<double, 3> others{};
  std::size_t n = 0;
  for (std::size_t m = 0; m < 4; ++m)
    if (first + m * stride != k) others[n++] = x[first + m * stride];
  std::sort(others.begin(), others.end());
  return others[1];
}

// Phase k's shift from its per-phase middles: along the first axis against
// the other three phases of its column, along the second against those of
// its row. A tile a pixel wider than four pitches shifts whole rows and
// columns of grid points alike, while the key dot shifts one phase.
Vec PhaseShift(const std::array<double, 16>& pu, const std::array<double, 16>& pv, std::size_t k) {
  return {pu[k] - MiddleOfOthers(pu, k, 4, k % 4), pv[k] - MiddleOfOthers(pv, k, 1, 4 * (k / 4))};
}

}  // namespace

double Sample(const GrayImage& page, Vec p) {
  const double x = p.x - 0.5, y = p.y - 0.5;
  const std::int64_t left = FloorOf(x), top = FloorOf(y);
  if (left < 0 || top < 0 || left + 1 >= page.width || top + 1 >= page.height) return -1;
  const auto x0 = static_cast<std::int32_t>(left), y0 = static_cast<std::int32_t>(top);
  const double tx = x - x0, ty = y - y0;
  return (page.At(x0, y0) * (1 - tx) + page.At(x0 + 1, y0) * tx) * (1 - ty) +
         (page.At(x0, y0 + 1) * (1 - tx) + page.At(x0 + 1, y0 + 1) * tx) * ty;
}

// The key dot stands off its grid point along one axis while every other
// grid point holds its dot. Of the sixteen phases of the lattice modulo 4,
// the tile origins' phase is the one whose grid points lack a dot of their
// own; a key dot too close to its grid point for that shows as the phase's
// shift instead. The direction of the shift is the tile's up.
namespace {

// Whether a phase's shift stands clear of a rival's, by both margins.
bool ShiftLeads(double shift, double rival) {
  return shift - rival >= kKeyShiftLead && shift >= kKeyShiftRatio * rival;
}

// By the dots: the empty-phase method, then the shift method. `emptyPart`
// gets each phase's part of points without a dot of their own.
Orientation ByDots(const GrayImage& page, const LatticeModel& model, const std::vector<Spot>& spots,
                   const SpotIndex& index, const GridPlaces& places, std::array<double, 16>& emptyPart) {
  const GridRegion& region = model.Region();
  struct Phase {
    int points = 0, empty = 0;
    int keyLike = 0;           // empty points with a single dot on an axis near them, as a key dot's shows
    int heavy = 0;             // empty points beside a spot with the ink of dots run together
    std::vector<double> u, v;  // along-axis shift of the nearest plain dot, every point
  };
  std::array<Phase, 16> phases{};
  const double pitch = model.Pitch();
  // A grid point's own dot lies this close, in pitches: a few times as far
  // as the grid dots stray from their places.
  const double ownDot = std::clamp(kOwnDotOfScatter * places.Scatter(), kMinOwnDot, kMaxOwnDot);
  const double maxPlainArea = kMaxPlainDotArea * MedianGridDotArea(region, spots) + 1;
  const double maxPlainMass = kMaxPlainDotMass * MedianGridDotMass(region, spots);
  for (std::int32_t j = region.minJ - 1; j <= region.maxJ + 1; ++j) {
    for (std::int32_t i = region.minI - 1; i <= region.maxI + 1; ++i) {
      if (!Covered(region, i, j)) continue;
      Vec a, b;
      const Vec p = places.At(i, j, a, b);
      // A grid point by the page's edge may have lost its dot to the edge.
      const double margin = kEdgeMargin * model.Pitch();
      if (p.x < margin || p.y < margin || p.x > page.width - margin || p.y > page.height - margin) continue;
      double best = 1e9, bu = 0, bv = 0, loose = 1e9, lu = 0, lv = 0;
      bool own = false, plain = true, merged = false, heavyNear = false;
      index.ForEachWithin(p, kKeySearch * pitch, [&](std::int64_t q, double) {
        double u = 0, v = 0;
        if (!Solve(a, b, SpotAt(spots, q) - p, u, v)) return;
        const double distance = std::sqrt(u * u + v * v);
        if (distance <= ownDot) own = true;
        if (distance <= kMergedNearby && spots[static_cast<std::size_t>(q)].area > maxPlainArea) merged = true;
        if (distance <= kMergedNearby && spots[static_cast<std::size_t>(q)].mass > maxPlainMass) heavyNear = true;
        const double minor = std::min(std::abs(u), std::abs(v)), major = std::max(std::abs(u), std::abs(v));
        if (major > kKeySearch) return;
        const double d = u * u + v * v;
        if (minor <= kOnAxis && d < best) {
          best = d;
          bu = u;
          bv = v;
          plain = spots[static_cast<std::size_t>(q)].area <= maxPlainArea;
        }
        // A key dot joined to a neighbouring information dot lies off its
        // axis; it still tells the direction when nothing lies on it.
        if (minor <= kNearAxis && d < loose) {
          loose = d;
          lu = u;
          lv = v;
        }
      });
      if (best > 1e8 && loose < 1e8) {
        best = loose;
        bu = lu;
        bv = lv;
        plain = false;
      }
      // A grid dot run together with an information dot beside it lies off
      // its place, which makes its point look empty; every tile repeats
      // the code, so that happens at one phase throughout. Such points tell
      // nothing either way.
      if (merged && !own) continue;
      Phase& ph = phases[static_cast<std::size_t>((i & 3) + 4 * (j & 3))];
      ++ph.points;
      if (!own) ++ph.empty;
      if (!own && heavyNear) ++ph.heavy;
      if (best > 1e8) continue;
      // A grid dot run together with an information dot has its centre
      // between the two: it tells nothing of its grid point's shift.
      if (plain) {
        ph.u.push_back(bu);
        ph.v.push_back(bv);
        if (!own) ++ph.keyLike;
      }
    }
  }
  for (std::size_t k = 0; k < 16; ++k)
    emptyPart[k] = phases[k].points > 0 ? static_cast<double>(phases[k].empty) / phases[k].points : 0;
  const auto median = [](std::vector<double> x) { return MedianOf(x); };
  // Each phase's shift (see PhaseShift) from the middle shift of its
  // points' nearest plain dots.
  std::array<Vec, 16> phaseShift{};
  {
    std::array<double, 16> pu{}, pv{};
    for (std::size_t k = 0; k < 16; ++k) {
      if (phases[k].u.empty()) continue;
      pu[k] = median(phases[k].u);
      pv[k] = median(phases[k].v);
    }
    for (std::size_t k = 0; k < 16; ++k) {
      if (phases[k].u.empty()) continue;
      phaseShift[k] = PhaseShift(pu, pv, k);
    }
  }
  Orientation o;
  for (const Phase& ph : phases)
    if (ph.points >= kMinEmptyPoints && ph.empty >= kBarePhaseShare * ph.points) ++o.barePhases;
  // First by the missing grid dots. A phase is ranked by its empty points
  // against its points and one more, so that one empty point at the
  // region's rim does not stand level with a whole phase of them.
  int bestPhase = -1;
  double bestEmpty = 0, secondEmpty = 0;
  for (int k = 0; k < 16; ++k) {
    const Phase& ph = phases[static_cast<std::size_t>(k)];
    if (ph.points == 0) continue;
    const double empty = static_cast<double>(ph.empty) / (ph.points + 1);
    if (KeepTwoBest(empty, bestEmpty, secondEmpty, std::greater<>{})) bestPhase = k;
  }
  // How the other phases stand: the largest part of a phase's points that
  // are empty, and how many phases have half their points or more empty.
  double otherEmpty = 0;
  int emptyPhases = 0;
  for (int k = 0; k < 16; ++k) {
    const Phase& ph = phases[static_cast<std::size_t>(k)];
    if (ph.empty == 0) continue;
    if (2 * ph.empty >= ph.points) ++emptyPhases;
    if (k != bestPhase) otherEmpty = std::max(otherEmpty, static_cast<double>(ph.empty) / ph.points);
  }
  double mu = 0, mv = 0;
  bool decided = false;
  const Phase* emptiest = bestPhase >= 0 ? &phases[static_cast<std::size_t>(bestPhase)] : nullptr;
  // Few points (a small view) are enough when every one of them is empty
  // and that stands a quarter clear of every other phase's part of empty
  // points; the page smoothed or not.
  const bool clearCut =
      emptiest != nullptr && emptiest->empty == emptiest->points && bestEmpty - otherEmpty >= kClearCutMargin;
  // Nor is a phase taken whose points look empty because their grid dots
  // ran together with the information dots beside them: a key dot, one
  // dot's ink, marks the origin.
  // Taken on the clear cut alone, where its points have single dots on an
  // axis by them, the phase must also lead by their shift every other phase
  // whose own dots show a key dot's shift: standing off their points along
  // an axis by a few times the grid dots' scatter, yet close enough to count
  // as the points' own dots. Those may be the key dots, while a few points
  // of the phase taken look empty only because their grid dots lie a little
  // further off than that. (A small view read so placed its tiles one grid
  // point off diagonally, with a holding checksum.)
  const bool shiftDisagrees = [&] {
    if (emptiest == nullptr || emptiest->points >= kMinEmptyPoints || emptiest->u.empty()) return false;
    const auto shiftOf = [&](std::size_t k) { return std::max(std::abs(phaseShift[k].x), std::abs(phaseShift[k].y)); };
    const auto taken = static_cast<std::size_t>(bestPhase);
    const double least = std::max(kMinKeyShift, kRivalShiftOfScatter * places.Scatter());
    for (std::size_t k = 0; k < 16; ++k) {
      if (k == taken || phases[k].u.empty()) continue;
      const double rival = shiftOf(k);
      if (rival >= least && rival <= ownDot && !ShiftLeads(shiftOf(taken), rival)) return true;
    }
    return false;
  }();
  if (emptiest != nullptr && (emptiest->points >= kMinEmptyPoints || clearCut) && !shiftDisagrees &&
      2 * emptiest->heavy < emptiest->empty && 2 * emptiest->empty >= emptiest->points &&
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
        Vec a, b;
        const Vec p = places.At(i, j, a, b);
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
    // Most points vote for the key dot's side. (Taking it from fewer, where
    // merged dots leave many points without a clear side, read an inkjet
    // print of key dots a sixteenth of a pitch off as another code.)
    if (points > 0 && 10 * votes[top] >= 3 * points && votes[top] >= 2 * runnerUp + 1) {
      const double shift = median(shifts[top]);
      mu = top == 0 ? shift : top == 1 ? -shift : 0;
      mv = top == 2 ? shift : top == 3 ? -shift : 0;
      decided = true;
    }
    // Where the grid dots stray so far that a point's own dot is bounded by
    // kMaxOwnDot rather than by their scatter, a few points whose plain dots
    // all lie past that bound yet within the scatter's reach may be grid
    // points whose dots were pulled off by the ink beside them, while the
    // key dots, closer, count as their points' own dots. Their phase's shift
    // must then lead every other phase's that looks like a key dot's (past
    // the scatter, within a point's own dot), or the key phase cannot be
    // told. (A small view so took a phase of grid dots 0.12 pitch off at a
    // scatter of 0.05 and read the tile a row off and turned a quarter, with
    // a holding checksum.)
    const double scatterOwnDot = kOwnDotOfScatter * places.Scatter();
    const auto taken = static_cast<std::size_t>(bestPhase);
    const auto shiftOf = [&](std::size_t k) { return std::max(std::abs(phaseShift[k].x), std::abs(phaseShift[k].y)); };
    const bool pulledGridDots = decided && scatterOwnDot > ownDot && emptiest->points < 2 * kMinEmptyPoints &&
                                !emptiest->u.empty() && emptiest->keyLike == emptiest->empty &&
                                shiftOf(taken) <= scatterOwnDot;
    const bool rivalled = pulledGridDots && [&] {
      const double least = std::max(kMinKeyShift, places.Scatter());
      for (std::size_t k = 0; k < 16; ++k) {
        if (k == taken || phases[k].u.empty()) continue;
        const double rival = shiftOf(k);
        if (rival >= least && rival <= ownDot && !ShiftLeads(shiftOf(taken), rival)) return true;
      }
      return false;
    }();
    if (rivalled) {
      o.doubtful = true;
      return o;
    }
  }
  if (!decided) {
    // Then by the shift of the dots (see `phaseShift`).
    bestPhase = -1;
    double bestShift = 0, secondShift = 0;
    for (std::size_t k = 0; k < 16; ++k) {
      if (phases[k].u.empty()) continue;
      const double shift = std::max(std::abs(phaseShift[k].x), std::abs(phaseShift[k].y));
      if (KeepTwoBest(shift, bestShift, secondShift, std::greater<>{})) {
        bestPhase = static_cast<int>(k);
        mu = phaseShift[k].x;
        mv = phaseShift[k].y;
      }
    }
    if (bestPhase < 0 || bestShift < kMinKeyShift || !ShiftLeads(bestShift, secondShift)) return o;
    // The shift must stand well clear of the scatter of its own points: on
    // a noisy page a few points can show any shift.
    const Phase& ph = phases[static_cast<std::size_t>(bestPhase)];
    const std::vector<double>& along = std::abs(mv) >= std::abs(mu) ? ph.v : ph.u;
    if (along.empty()) return o;
    // Nor where another phase lacks a dot at every one of its points, with
    // none on an axis beside them: a key dot that stands far off its point,
    // while the shift of the phase taken is a grid dot's.
    for (std::size_t k = 0; k < 16; ++k) {
      const Phase& other = phases[k];
      if (static_cast<int>(k) != bestPhase && other.points >= kMinEmptyPoints && other.empty == other.points &&
          other.u.empty())
        return o;
    }
    const double centre = median(along);
    // A small view holds few key dots: their shift must then stand clear of
    // the runner-up by several times the scatter of the grid dots about
    // their places, and every one of them must show it.
    // Nor may more than one phase look empty: a lattice on which several
    // do is not the code's, or is not placed well enough for so few points.
    const bool few = along.size() < kMinShiftPoints;
    if (few && emptyPhases > 1) return o;
    // The shift is that of the phase's single dots: when they lie at under
    // half its points (its key dots ran into their neighbours), it is a few
    // spots' and may point anywhere.
    if (2 * along.size() < static_cast<std::size_t>(ph.points)) return o;
    // A key dot that leaves its point empty stands further off it than a
    // grid point's own dot, and the missing dots should have told its
    // phase. When another phase's points look about as much like key dots'
    // points (grid dots run together with information dots lie beside
    // theirs, and a lone dot by them may be an information dot), that could
    // not be told, and the shift cannot tell it either.
    if (2 * ph.empty >= ph.points) {
      const auto keyLikePart = [](const Phase& q) { return static_cast<double>(q.keyLike) / (q.points + 1); };
      for (int k = 0; k < 16; ++k) {
        const Phase& other = phases[static_cast<std::size_t>(k)];
        if (k != bestPhase && other.points > 0 && keyLikePart(other) >= kRivalKeyPhase * keyLikePart(ph)) return o;
      }
    }
    if (few && bestShift - secondShift < kKeyShiftSpreads * std::max(places.Scatter(), kMinScatter)) return o;
    if (!few) {
      std::vector<double> deviations;
      for (double x : along) deviations.push_back(std::abs(x - centre));
      const double spread = 1.4826 * median(deviations) / std::sqrt(static_cast<double>(along.size()));
      if (bestShift < kKeyShiftSpreads * spread) return o;
    }
    // And nearly every one of them must show it.
    const double signedShift = std::abs(mv) >= std::abs(mu) ? mv : mu;
    const double others = centre - signedShift;
    const auto showing = std::count_if(along.begin(), along.end(), [&](double x) {
      return (x - others) * (signedShift > 0 ? 1 : -1) > 0.5 * bestShift;
    });
    if (few && showing < static_cast<std::ptrdiff_t>(along.size())) return o;
    if (10 * showing < 7 * static_cast<std::ptrdiff_t>(along.size())) return o;
  }
  if (std::max(std::abs(mu), std::abs(mv)) < kMinKeyShift) return o;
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

// By the ink on the page, when the dots could not tell the key dots apart.
// A grid dot run together with the information dots beside it, whose
// centre lies off its point, still has its ink at the point; a key dot
// leaves less ink there and more a little way up. Every tile repeats the
// code, so each phase's ink is averaged over its points. The key phase is
// the one whose ink rises most from its points along some half-axis, far
// more than any other phase's; that half-axis is up.
Orientation ByInk(const GrayImage& page, const GridRegion& region, const GridPlaces& places, double pitch,
                  const std::array<double, 16>& emptyPart) {
  Orientation o;
  const std::array<PhaseInk, 16> inks = InkOfPhases(page, region, places, kEdgeMargin * pitch);
  std::vector<double> centres;
  int best = -1;
  std::size_t bestRay = 0, bestAt = 0;
  double bestLift = 0, secondLift = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    const PhaseInk& q = inks[k];
    if (q.points == 0) return o;
    centres.push_back(q.centre);
    double lift = 0;
    std::size_t ray = 0, at = 0;
    for (std::size_t r = 0; r < 4; ++r)
      for (std::size_t m = 0; m < kRaySamples; ++m) {
        if (q.ray[r][m] - q.centre > lift) {
          lift = q.ray[r][m] - q.centre;
          ray = r;
          at = m;
        }
      }
    if (KeepTwoBest(lift, bestLift, secondLift, std::greater<>{})) {
      best = static_cast<int>(k);
      bestRay = ray;
      bestAt = at;
    }
  }
  if (best < 0) return o;
  const PhaseInk& key = inks[static_cast<std::size_t>(best)];
  const std::array<double, kRaySamples>& up = key.ray[bestRay];
  const double peak = up[bestAt];
  // The key phase's other half-axes, and the palest other phase's points.
  double otherRay = 0, palest = 1e9;
  for (std::size_t r = 0; r < 4; ++r)
    if (r != bestRay) otherRay = std::max(otherRay, *std::max_element(key.ray[r].begin(), key.ray[r].end()));
  for (std::size_t k = 0; k < 16; ++k)
    if (static_cast<int>(k) != best) palest = std::min(palest, inks[k].centre);
  // The rise is taken a step out at least, clear of the point's own dot, and
  // short of the last sample, so that its top can be placed between two.
  if (key.points < kMinInkPoints || bestAt < 1 || bestAt + 1 >= kRaySamples) return o;
  if (bestLift < kInkLiftMargin * secondLift || bestLift < kMinInkLift * MedianOf(centres)) return o;
  if (key.centre > kMaxKeyCentreInk * palest || otherRay > kMaxOtherRayInk * peak) return o;
  // The dots must agree that the key dots leave their points: half the
  // phase's points have no dot of their own.
  if (2 * emptyPart[static_cast<std::size_t>(best)] < 1) return o;
  // The key dot's place: the top of the parabola through the darkest sample
  // and its two neighbours.
  const double before = up[bestAt - 1], after = up[bestAt + 1];
  const double curve = before - 2 * peak + after;
  const double between = curve < 0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0;
  constexpr std::array<std::array<int, 2>, 4> ups = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  o.phaseI = best % 4;
  o.phaseJ = best / 4;
  o.upI = ups[bestRay][0];
  o.upJ = ups[bestRay][1];
  o.keyShift = kRayStep * (static_cast<double>(bestAt + 1) + between);
  o.found = true;
  return o;
}

// Whether the ink on the page bears out the dots' choice of the key phase:
// a key dot, however close to its point, leaves its point with less ink
// than a grid dot's. Where another phase's points hold clearly less ink
// than the chosen phase's, the dots took a grid dot pulled off its point by
// the information dots run into it for a key dot standing off its own.
bool InkAgrees(const GrayImage& page, const GridRegion& region, const GridPlaces& places, double pitch,
               const Orientation& o) {
  const std::array<PhaseInk, 16> inks = InkOfPhases(page, region, places, kEdgeMargin * pitch);
  const auto taken = static_cast<std::size_t>(o.phaseI + 4 * o.phaseJ);
  if (inks[taken].points == 0) return true;
  for (std::size_t k = 0; k < 16; ++k)
    if (k != taken && inks[k].points > 0 && inks[k].centre < kPalerRivalPhase * inks[taken].centre) return false;
  return true;
}

}  // namespace

namespace {

Orientation ByDotsThenInk(const GrayImage& page, const LatticeModel& model, const std::vector<Spot>& spots,
                          const SpotIndex& index, const GridPlaces& places) {
  std::array<double, 16> emptyPart{};
  const Orientation o = ByDots(page, model, spots, index, places, emptyPart);
  if (o.doubtful) return o;
  if (o.found) {
    if (InkAgrees(page, model.Region(), places, model.Pitch(), o)) return o;
    Orientation refused;
    refused.barePhases = o.barePhases;
    return refused;
  }
  // The ink tells the key phase only where the dots agree that half its
  // points lack a dot of their own; where no phase's do (a regular grid of
  // dots without key dots, a halftone screen), it cannot tell one, and the
  // page is not sampled for it.
  if (std::none_of(emptyPart.begin(), emptyPart.end(), [](double part) { return 2 * part >= 1; })) return o;
  Orientation ink = ByInk(page, model.Region(), places, model.Pitch(), emptyPart);
  ink.barePhases = o.barePhases;
  return ink;
}

Orientation ByInkCentres(const GrayImage& page, const LatticeModel& model, const GridPlaces& places) {
  const GridRegion& region = model.Region();
  const double pitch = model.Pitch();
  // Per phase: the points, and the along-axis offsets of the ink centres
  // found about them.
  std::array<int, 16> points{};
  std::array<std::vector<double>, 16> us, vs;
  std::vector<int> levels;
  for (std::int32_t j = region.minJ - 1; j <= region.maxJ + 1; ++j) {
    for (std::int32_t i = region.minI - 1; i <= region.maxI + 1; ++i) {
      if (!Covered(region, i, j)) continue;
      Vec a, b;
      const Vec p = places.At(i, j, a, b);
      const double margin = kEdgeMargin * pitch;
      if (p.x < margin || p.y < margin || p.x > page.width - margin || p.y > page.height - margin) continue;
      const auto k = static_cast<std::size_t>((i & 3) + 4 * (j & 3));
      ++points[k];
      const InkCentre c = FindInkCentre(page, p.x, p.y, kPointInkSigma, kMaxPointInkMove * pitch, levels);
      double u = 0, v = 0;
      if (!c.found || !Solve(a, b, Vec{c.x, c.y} - p, u, v)) continue;
      us[k].push_back(u);
      vs[k].push_back(v);
    }
  }
  Orientation o;
  // Every phase is placed from enough points, as for the shift of the dots.
  std::array<double, 16> pu{}, pv{};
  for (std::size_t k = 0; k < 16; ++k) {
    if (us[k].size() < kMinShiftPoints) return o;
    std::vector<double> x = us[k];
    pu[k] = MedianOf(x);
    x = vs[k];
    pv[k] = MedianOf(x);
  }
  // Each phase's shift against the others of its column and row, as for
  // the shift of the dots.
  int bestPhase = -1;
  double bestShift = 0, secondShift = 0, mu = 0, mv = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    const Vec shift = PhaseShift(pu, pv, k);
    const double u = shift.x, v = shift.y;
    if (KeepTwoBest(std::max(std::abs(u), std::abs(v)), bestShift, secondShift, std::greater<>{})) {
      bestPhase = static_cast<int>(k);
      mu = u;
      mv = v;
    }
  }
  if (bestPhase < 0 || bestShift < kMinKeyShift || bestShift < kInkShiftOverRunnerUp * secondShift) return o;
  // The key dot stands off its point along one axis.
  if (std::min(std::abs(mu), std::abs(mv)) > 0.6 * bestShift) return o;
  const auto k = static_cast<std::size_t>(bestPhase);
  const bool alongV = std::abs(mv) >= std::abs(mu);
  const std::vector<double>& along = alongV ? vs[k] : us[k];
  // Most of the phase's points show ink, and the shift stands well clear of
  // the spread of its mean, and nearly every point shows it.
  if (2 * along.size() < static_cast<std::size_t>(points[k])) return o;
  const double centre = alongV ? pv[k] : pu[k];
  std::vector<double> deviations;
  for (double x : along) deviations.push_back(std::abs(x - centre));
  const double spread = 1.4826 * MedianOf(deviations) / std::sqrt(static_cast<double>(along.size()));
  if (bestShift < kKeyShiftSpreads * spread) return o;
  const double signedShift = alongV ? mv : mu;
  const double others = centre - signedShift;
  const auto showing = std::count_if(along.begin(), along.end(), [&](double x) {
    return (x - others) * (signedShift > 0 ? 1 : -1) > 0.5 * bestShift;
  });
  if (10 * showing < 7 * static_cast<std::ptrdiff_t>(along.size())) return o;
  o.phaseI = bestPhase % 4;
  o.phaseJ = bestPhase / 4;
  if (alongV) {
    o.upI = 0;
    o.upJ = mv > 0 ? 1 : -1;
  } else {
    o.upI = mu > 0 ? 1 : -1;
    o.upJ = 0;
  }
  o.keyShift = bestShift;
  o.found = true;
  return o;
}

}  // namespace

Orientation FindOrientation(const GrayImage& page, const LatticeModel& model, const std::vector<Spot>& spots,
                            const SpotIndex& index, const std::function<bool(const Orientation&)>& thenByInkCentres) {
  // The grid points' places are worked out once for both.
  const GridPlaces places(model, spots);
  const Orientation o = ByDotsThenInk(page, model, spots, index, places);
  return thenByInkCentres && thenByInkCentres(o) ? ByInkCentres(page, model, places) : o;
}

Orientation FindOrientationByInkCentres(const GrayImage& page, const LatticeModel& model,
                                        const std::vector<Spot>& spots) {
  return ByInkCentres(page, model, GridPlaces(model, spots));
}

}  // namespace dotsmith::scan
