#include "scan/GridFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "scan/LatticeModel.h"

namespace dotsmith::scan {
namespace {

constexpr std::size_t kSample = 1000;             // spots that vote on the spacing and the axes
constexpr std::int64_t kMaxIndexCells = 1 << 22;  // cells of the spot index, 16 MB of starts at most
constexpr double kStepTolerance = 0.22;           // of a pitch: how far a grid dot may lie from its prediction
// A tile is at most three printer pixels wider than four pitches, and a
// pitch at least six: the step between two tiles is longer by at most half
// a pitch. Steps longer by less than the first are plain ones (a slant, a
// scale that drifts); a wider step lies on its axis within the third.
constexpr double kMinGapExtra = 0.12;
constexpr double kMaxGapExtra = 0.55;
constexpr double kGapOffAxis = 0.12;
// Wider steps at one boundary that show a wide layout (the rows of one
// tile), and the plain steps the region needs at each other boundary.
constexpr int kMinWideSteps = 4;
// A wider step that plain steps crossed: its median is longer than the
// plain steps' by this part at least (three printer pixels of a pitch of
// thirty), where the medians at the other three boundaries lie within the
// second of theirs.
constexpr double kMinCrossedExtra = 0.1;
constexpr double kMaxPlainExtra = 0.025;
// The extra of the two axes' wider steps agree within this.
constexpr double kMaxGapDifference = 0.06;
// Axes: the strongest peaks of the offsets between neighbours that are
// tried in pairs, and the least height of a peak tried, of the highest's.
constexpr std::size_t kCandidatePeaks = 8;
constexpr double kMinPeakOfHighest = 0.2;
// A neighbour stands within this part of an axis from where the axes put it.
constexpr double kNeighbourReach = 0.2;
// The two axes of a view seen at a slant differ by up to this ratio in
// length, and stand at least this far from parallel (the sine of 60 degrees).
constexpr double kMaxAxisRatio = 1.4;
constexpr double kMinAxisSine = 0.86;
// With a stated resolution, the axes are about a pitch long (or half a
// diagonal, the finer lattice of grid dots and cell centres).
constexpr double kAxisPitchTolerance = 0.15;
// Pairs are scored on about this many spots; those that explain this part
// of the best one's spots are likely, and this part, alike.
constexpr std::size_t kScoredSpots = 300;
constexpr double kLikelyScore = 0.5;
constexpr double kNearBestScore = 0.7;
// The cell beside a grid dot holds its information dot within this part of
// an axis of the cell's centre, and on the true grid at least this part of
// them is found.
constexpr double kHalfDiagonalReach = 0.4;
constexpr double kMinFilledCells = 0.35;

Vec At(const std::vector<Spot>& spots, std::int64_t i) {
  const Spot& s = spots[static_cast<std::size_t>(i)];
  return {s.x, s.y};
}
Vec Turned(Vec a) { return {-a.y, a.x}; }  // a quarter turn clockwise on the page
int Mod4(std::int32_t i) { return ((i % 4) + 4) % 4; }

}  // namespace

SpotIndex::SpotIndex(const std::vector<Spot>& spots, double cellSize) {
  if (spots.empty()) {
    start_.assign(2, 0);
    return;
  }
  double x1 = spots[0].x, y1 = spots[0].y;
  x0_ = x1;
  y0_ = y1;
  for (const Spot& s : spots) {
    x0_ = std::min(x0_, s.x);
    y0_ = std::min(y0_, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  cell_ = std::max(cellSize, 1.0);
  while (true) {
    columns_ = static_cast<std::int64_t>((x1 - x0_) / cell_) + 1;
    rows_ = static_cast<std::int64_t>((y1 - y0_) / cell_) + 1;
    if (columns_ * rows_ <= kMaxIndexCells) break;
    cell_ *= 2;
  }
  const auto cells = static_cast<std::size_t>(columns_ * rows_);
  start_.assign(cells + 1, 0);
  std::vector<std::uint32_t> cellOf(spots.size());
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const auto cx = static_cast<std::int64_t>((spots[i].x - x0_) / cell_);
    const auto cy = static_cast<std::int64_t>((spots[i].y - y0_) / cell_);
    cellOf[i] = static_cast<std::uint32_t>(cy * columns_ + cx);
    ++start_[cellOf[i] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  order_.resize(spots.size());
  std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < spots.size(); ++i) order_[fill[cellOf[i]]++] = static_cast<std::uint32_t>(i);
  centres_.resize(spots.size());
  for (std::size_t k = 0; k < order_.size(); ++k) centres_[k] = {spots[order_[k]].x, spots[order_[k]].y};
}

std::int64_t SpotIndex::Nearest(Vec p, double radius) const {
  std::int64_t best = -1;
  double bestD = radius * radius;
  ForEachWithin(p, radius, [&](std::int64_t spot, double d) {
    if (d < bestD) {
      bestD = d;
      best = spot;
    }
  });
  return best;
}

bool SpotIndex::AnyNearer(Vec p, double radius) const {
  // Nearest takes a spot only when it lies nearer than the radius.
  bool any = false;
  const double r2 = radius * radius;
  ForEachWithin(p, radius, [&](std::int64_t, double d) {
    any = d < r2;
    return !any;
  });
  return any;
}

void SpotIndex::Within(Vec p, double radius, std::vector<std::int64_t>& out) const {
  out.clear();
  ForEachWithin(p, radius, [&](std::int64_t spot, double) { out.push_back(spot); });
}

double SpotSpacing(const std::vector<Spot>& spots, const SpotIndex& index) {
  if (spots.size() < 2) return 0;
  std::vector<double> distances;
  const std::size_t step = std::max<std::size_t>(1, spots.size() / kSample);
  for (std::size_t i = 0; i < spots.size(); i += step) {
    const Vec p = At(spots, static_cast<std::int64_t>(i));
    for (double r = 4; r <= 512; r *= 2) {
      // The nearest by squared distance: the root of the least square is
      // the least of the roots.
      double least = -1;
      index.ForEachWithin(p, r, [&](std::int64_t q, double) {
        if (q == static_cast<std::int64_t>(i)) return;
        const Vec o = At(spots, q) - p;
        const double d = o.x * o.x + o.y * o.y;
        if (least < 0 || d < least) least = d;
      });
      const double best = least < 0 ? -1 : std::sqrt(least);
      if (best > 0) {
        distances.push_back(best);
        break;
      }
    }
  }
  if (distances.empty()) return 0;
  const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
  std::nth_element(distances.begin(), middle, distances.end());
  return *middle;
}

GridAxes FindAxes(const std::vector<Spot>& spots, const SpotIndex& index, double spacing, double expectedPitch) {
  GridAxes axes;
  if (spacing <= 0 || spots.size() < 8) return axes;
  // A histogram of the offsets between neighbours, half a plane of it (an
  // offset and its opposite are one). The grid dots repeat exactly, so the
  // lattice vectors stand out as its sharpest peaks.
  const double reach = std::max(3.2 * spacing, 1.3 * expectedPitch);
  const double bin = reach / 51;
  const auto bins = static_cast<std::int32_t>(std::ceil(2 * reach / bin)) + 2;
  const auto side = static_cast<std::size_t>(bins);
  std::vector<double> histogram(side * side, 0);
  const std::size_t step = std::max<std::size_t>(1, spots.size() / kSample);
  for (std::size_t i = 0; i < spots.size(); i += step) {
    const Vec p = At(spots, static_cast<std::int64_t>(i));
    index.ForEachWithin(p, reach, [&](std::int64_t q, double) {
      Vec o = At(spots, q) - p;
      if (o.y < 0 || (o.y == 0 && o.x < 0)) o = -1 * o;
      if (RootBelow(o.x * o.x + o.y * o.y, 0.3 * spacing)) return;
      const double fx = (o.x + reach) / bin, fy = (o.y + reach) / bin;
      const auto bx = static_cast<std::int32_t>(fx), by = static_cast<std::int32_t>(fy);
      const double tx = fx - bx, ty = fy - by;
      if (bx < 0 || by < 0 || bx + 1 >= bins || by + 1 >= bins) return;
      const auto at = [&](std::int32_t x, std::int32_t y) -> double& {
        return histogram[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
      };
      at(bx, by) += (1 - tx) * (1 - ty);
      at(bx + 1, by) += tx * (1 - ty);
      at(bx, by + 1) += (1 - tx) * ty;
      at(bx + 1, by + 1) += tx * ty;
    });
  }
  std::vector<double> smooth(histogram.size(), 0);
  for (std::int32_t y = 1; y + 1 < bins; ++y)
    for (std::int32_t x = 1; x + 1 < bins; ++x) {
      double s = 0;
      for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx)
          s += histogram[static_cast<std::size_t>(y + dy) * side + static_cast<std::size_t>(x + dx)];
      smooth[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)] = s;
    }
  struct Peak {
    Vec v;
    double height;
  };
  std::vector<Peak> peaks;
  double highest = 0;
  for (std::int32_t y = 2; y + 2 < bins; ++y)
    for (std::int32_t x = 2; x + 2 < bins; ++x) {
      const double v = smooth[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
      if (v <= 0) continue;
      bool top = true;
      for (std::int32_t dy = -1; dy <= 1 && top; ++dy)
        for (std::int32_t dx = -1; dx <= 1 && top; ++dx) {
          if (dx == 0 && dy == 0) continue;
          const double u = smooth[static_cast<std::size_t>(y + dy) * side + static_cast<std::size_t>(x + dx)];
          // Ties go to the first of equal neighbours in scan order.
          if (u > v || (u == v && (dy < 0 || (dy == 0 && dx < 0)))) top = false;
        }
      if (!top) continue;
      const Vec o = {(x + 0.5) * bin - reach, (y + 0.5) * bin - reach};
      peaks.push_back({o, v});
      highest = std::max(highest, v);
    }
  if (peaks.empty()) return axes;
  // Candidate pairs of axes from the strongest peaks: two of them about a
  // quarter turn apart and of about one length (a slanted view stretches one
  // more than the other). Each pair is scored by the spots it explains.
  std::sort(peaks.begin(), peaks.end(), [](const Peak& x, const Peak& y) { return x.height > y.height; });
  if (peaks.size() > kCandidatePeaks) peaks.resize(kCandidatePeaks);
  std::vector<std::int64_t> sample;
  for (std::size_t i = 0; i < spots.size(); i += step) sample.push_back(static_cast<std::int64_t>(i));
  // Candidate pairs are refined and scored on fewer spots; the one chosen
  // is refined on all.
  std::vector<std::int64_t> scored;
  const std::size_t scoreStep = std::max<std::size_t>(1, sample.size() / kScoredSpots);
  for (std::size_t n = 0; n < sample.size(); n += scoreStep) scored.push_back(sample[n]);
  // Refines a pair as the mean offset of the neighbours it predicts, over
  // `among`; false when too few are there.
  const auto refine = [&](Vec& a, Vec& b, const std::vector<std::int64_t>& among) {
    Vec sumA{}, sumB{};
    int countA = 0, countB = 0;
    for (const std::int64_t i : among) {
      const Vec p = At(spots, i);
      const std::int64_t qa = index.Nearest(p + a, kNeighbourReach * Length(a));
      const std::int64_t qb = index.Nearest(p + b, kNeighbourReach * Length(b));
      if (qa >= 0) {
        sumA = sumA + (At(spots, qa) - p);
        ++countA;
      }
      if (qb >= 0) {
        sumB = sumB + (At(spots, qb) - p);
        ++countB;
      }
    }
    if (countA < 4 || countB < 4) return false;
    a = (1.0 / countA) * sumA;
    b = (1.0 / countB) * sumB;
    return Cross(a, b) > 0;
  };
  // A grid dot has all four of its neighbours where the axes put them; an
  // information dot seldom has.
  const auto isGridDot = [&](Vec p, Vec a, Vec b) {
    for (const Vec o : {a, -1 * a, b, -1 * b})
      if (!index.AnyNearer(p + o, kNeighbourReach * Length(o))) return false;
    return true;
  };
  const auto score = [&](Vec a, Vec b, double within) {
    int explained = 0;
    for (const std::int64_t i : scored) {
      const Vec p = At(spots, i);
      bool all = true;
      for (const Vec o : {a, -1 * a, b, -1 * b}) all = all && index.AnyNearer(p + o, within);
      explained += all;
    }
    return explained;
  };
  struct Pair {
    Vec a, b;
    int score = 0;
  };
  std::vector<Pair> pairs;
  bool nearPitch = expectedPitch > 0;
  const auto consider = [&](Vec a, Vec b) {
    if (Cross(a, b) < 0) b = -1 * b;
    const double la = Length(a), lb = Length(b);
    const double turn = std::abs(Cross(a, b)) / (la * lb);  // the sine of the angle between them
    if (la < 0.3 * spacing || lb > kMaxAxisRatio * la || la > kMaxAxisRatio * lb || turn < kMinAxisSine) return;
    if (nearPitch && std::abs(0.5 * (la + lb) - expectedPitch) > kAxisPitchTolerance * expectedPitch &&
        std::abs(0.5 * (la + lb) * std::sqrt(2.0) - expectedPitch) > kAxisPitchTolerance * expectedPitch)
      return;
    for (const Pair& p : pairs)
      if (Length(p.a - a) < 0.1 * la && Length(p.b - b) < 0.1 * lb) return;
    if (!refine(a, b, scored)) return;
    pairs.push_back({a, b, score(a, b, kNeighbourReach * std::min(Length(a), Length(b)))});
  };
  // Pairs about the stated pitch long first; when there are none, the
  // print is not at its true size (a resampled image), and any length goes.
  for (int pass = 0; pass < 2 && pairs.empty(); ++pass, nearPitch = false) {
    for (std::size_t x = 0; x < peaks.size(); ++x) {
      if (peaks[x].height < kMinPeakOfHighest * highest) continue;
      for (std::size_t y = 0; y < peaks.size(); ++y)
        if (y != x && peaks[y].height >= kMinPeakOfHighest * highest) consider(peaks[x].v, peaks[y].v);
      // The second axis may have left no peak of its own: a quarter turn.
      consider(peaks[x].v, Turned(peaks[x].v));
    }
  }
  if (pairs.empty()) return axes;
  // The pair that explains most spots. A neighbour is looked for within a
  // part of the axis, and a longer axis has the wider reach (the diagonals
  // of the true grid, on a bowed view): the likely pairs are scored again,
  // all with the reach of the shortest. Of pairs that explain about as many
  // spots, the one of the smallest cell wins, for twice an axis explains as
  // many spots as the axis itself.
  int most = 0;
  for (const Pair& p : pairs) most = std::max(most, p.score);
  if (most < 4) return axes;
  double shortest = 0;
  for (const Pair& p : pairs)
    if (p.score >= kLikelyScore * most) {
      const double l = std::min(Length(p.a), Length(p.b));
      if (shortest == 0 || l < shortest) shortest = l;
    }
  const int firstMost = most;
  most = 0;
  for (Pair& p : pairs) {
    p.score = p.score >= kLikelyScore * firstMost ? score(p.a, p.b, kNeighbourReach * shortest) : 0;
    most = std::max(most, p.score);
  }
  if (most < 4) return axes;
  const Pair* chosen = nullptr;
  for (const Pair& p : pairs)
    if (p.score >= kNearBestScore * most &&
        (chosen == nullptr || std::abs(Cross(p.a, p.b)) < std::abs(Cross(chosen->a, chosen->b))))
      chosen = &p;
  Vec a = chosen->a, b = chosen->b;
  if (!refine(a, b, sample)) return axes;
  // When the information dots sit almost at their cell centres, the centres
  // and the grid points together form a finer lattice turned by 45 degrees.
  // Around a grid dot of the true grid the four cells hold their
  // information dots; on the finer lattice, half a diagonal from a grid dot
  // leads to the middle of a grid edge, where nothing stands. Only grid dots
  // are asked: an information dot's neighbours tell nothing, and many
  // missing dots must not make the true grid look like the finer one.
  int tested = 0;
  double filled = 0;
  for (const std::int64_t i : sample) {
    const Vec p = At(spots, i);
    if (!isGridDot(p, a, b)) continue;
    ++tested;
    int around = 0;
    for (const Vec o : {a + b, a - b, b - a, -1 * (a + b)})
      if (index.AnyNearer(p + 0.5 * o, kHalfDiagonalReach * Length(a))) ++around;
    filled += around / 4.0;
  }
  if (tested < 4) return axes;
  // The other lattice: the diagonals, or the half diagonals of a, b.
  Vec oa = a + b, ob = b - a;
  if (filled < kMinFilledCells * tested) {
    std::swap(a, oa);
    std::swap(b, ob);
    oa = 0.5 * (a - b);
    ob = 0.5 * (a + b);
  }
  axes.a = a;
  axes.b = b;
  axes.otherA = oa;
  axes.otherB = ob;
  axes.found = true;
  return axes;
}

namespace {

// What the steps across each boundary of a region's lattice showed along
// one axis, by the index modulo 4 of the point before the boundary: plain
// steps the region took, and where no plain step found a grid dot, wider
// steps that would have (and their extra).
struct Crossings {
  std::array<int, 4> plain{}, wide{};
  std::array<std::vector<double>, 4> extra;
};

// Grows one region from a seed along the lattice, spot by spot, claiming
// the spots it takes in `regionOf` under `id`. Where the region's tile gaps
// are known, the steps across those boundaries are the wider ones; where
// not, wider steps are only looked for, and counted in `crossings`.
void Grow(const std::vector<Spot>& spots, const SpotIndex& index, std::int64_t seed, std::int32_t id,
          std::vector<std::int32_t>& regionOf, GridRegion& region, std::array<Crossings, 2>& crossings) {
  struct Work {
    std::int32_t node;
    Vec a, b;
  };
  std::deque<Work> queue;
  region.nodes.push_back({0, 0, seed});
  region.at(0, 0) = 0;
  regionOf[static_cast<std::size_t>(seed)] = id;
  queue.push_back({0, region.a, region.b});
  while (!queue.empty()) {
    const Work w = queue.front();
    queue.pop_front();
    const GridNode node = region.nodes[static_cast<std::size_t>(w.node)];
    const Vec at = At(spots, node.spot);
    const Vec steps[4] = {w.a, -1 * w.a, w.b, -1 * w.b};
    const std::int32_t di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const std::int32_t ni = node.i + di[k], nj = node.j + dj[k];
      if (region.at.Contains(ni, nj)) continue;
      const Vec step = steps[k];
      const double reach = kStepTolerance * Length(step);
      const TileGap& gap = k < 2 ? region.gapI : region.gapJ;
      const int m = Mod4(k == 0 ? node.i : k == 1 ? ni : k == 2 ? node.j : nj);
      // The step across a boundary between tiles is the wider one.
      const double extra = gap.after == m ? gap.extra : 0;
      // Where the lattice puts the point: beside two grid dots already
      // found, the step between them, which follows the local slant and
      // scale of the view (and crosses a boundary of the same kind); else
      // the step walked so far.
      Vec side{};
      int sides = 0;
      for (const std::int32_t o : {-1, 1}) {
        const std::int32_t oi = di[k] == 0 ? o : 0, oj = dj[k] == 0 ? o : 0;
        const GridNode* from = region.Find(node.i + oi, node.j + oj);
        const GridNode* to = region.Find(ni + oi, nj + oj);
        if (from == nullptr || to == nullptr) continue;
        side = side + (At(spots, to->spot) - At(spots, from->spot));
        ++sides;
      }
      const Vec predicted = at + (sides > 0 ? (1.0 / sides) * side : (1 + extra) * step);
      const std::int64_t q = index.Nearest(predicted, reach);
      Crossings& cross = crossings[k < 2 ? 0 : 1];
      if (q < 0) {
        // Nothing where a plain step leads: is there a grid dot where a
        // wider one would, along the step as far as a tile can be wider?
        if (gap.after >= 0) continue;
        const std::int64_t wide = index.Nearest(at + (1 + 0.5 * (kMinGapExtra + kMaxGapExtra)) * step, reach);
        if (wide < 0) continue;
        const Vec o = At(spots, wide) - at;
        const double along = Dot(o, step) / Dot(step, step) - 1;
        const double off = std::abs(Cross(step, o)) / Dot(step, step);
        if (along < kMinGapExtra || along > kMaxGapExtra || off > kGapOffAxis) continue;
        ++cross.wide[m];
        cross.extra[m].push_back(along);
        continue;
      }
      if (regionOf[static_cast<std::size_t>(q)] >= 0) continue;
      const Vec measured = At(spots, q) - at;
      Work next{static_cast<std::int32_t>(region.nodes.size()), w.a, w.b};
      // Follow the axis just walked half way to what was measured.
      const Vec plain = (1 / (1 + extra)) * measured;
      if (k == 0) next.a = 0.5 * (w.a + plain);
      if (k == 1) next.a = 0.5 * (w.a - plain);
      if (k == 2) next.b = 0.5 * (w.b + plain);
      if (k == 3) next.b = 0.5 * (w.b - plain);
      region.nodes.push_back({ni, nj, q});
      region.at(ni, nj) = next.node;
      regionOf[static_cast<std::size_t>(q)] = id;
      queue.push_back(next);
    }
  }
}

// The boundary of a wide layout along one axis. Where the wider step is
// longer than a plain step reaches, grid dots stood a wider step away again
// and again, and the region seldom crossed there (a key dot, which stands
// off its grid point towards the point before, is met once a tile): the
// region stops at its tile's edges and is grown again across. Where the
// plain steps crossed it, the steps across that boundary are longer than
// those across the other three, and the region is kept as it is; its
// lattice is fitted with that extra taken out.
struct FoundGap {
  TileGap gap;
  bool regrow = false;  // the region stopped at it
};
FoundGap GapOf(const GridRegion& region, const std::vector<Spot>& spots, int axis, Crossings& cross) {
  const auto step = [&](const GridNode& n, std::int32_t d) -> const GridNode* {
    return axis == 0 ? region.Find(n.i + d, n.j) : region.Find(n.i, n.j + d);
  };
  // Per boundary, the length of each step across it. A slant or a lens
  // changes the lengths across the region alike for all four boundaries.
  std::array<std::vector<double>, 4> lengths;
  for (const GridNode& n : region.nodes) {
    const GridNode* next = step(n, 1);
    if (next == nullptr) continue;
    const int m = Mod4(axis == 0 ? n.i : n.j);
    ++cross.plain[m];
    lengths[m].push_back(Length(At(spots, next->spot) - At(spots, n.spot)));
  }
  int best = 0;
  for (int m = 1; m < 4; ++m)
    if (cross.wide[m] > cross.wide[best]) best = m;
  if (cross.wide[best] >= kMinWideSteps && cross.wide[best] >= 2 * cross.plain[best]) {
    // The region holds a whole tile across: plain steps at the other three.
    for (int m = 0; m < 4; ++m)
      if (m != best && (3 * cross.wide[m] > cross.wide[best] || cross.plain[m] < kMinWideSteps)) return {};
    return {{best, MedianOf(cross.extra[best])}, true};
  }
  std::array<double, 4> median{};
  for (int m = 0; m < 4; ++m) {
    if (lengths[m].size() < static_cast<std::size_t>(kMinWideSteps)) return {};
    median[m] = MedianOf(lengths[m]);
  }
  best = 0;
  for (int m = 1; m < 4; ++m)
    if (median[m] > median[best]) best = m;
  double plain = 0;
  for (int m = 0; m < 4; ++m)
    if (m != best) plain += median[m] / 3;
  if (median[best] < (1 + kMinCrossedExtra) * plain) return {};
  for (int m = 0; m < 4; ++m)
    if (m != best && std::abs(median[m] - plain) > kMaxPlainExtra * plain) return {};
  return {{best, median[best] / plain - 1}, false};
}

}  // namespace

std::vector<GridRegion> FollowGrids(const std::vector<Spot>& spots, const SpotIndex& index, const GridAxes& axes,
                                    std::size_t minNodes) {
  std::vector<GridRegion> regions;
  if (!axes.found) return regions;
  std::vector<std::int32_t> regionOf(spots.size(), -1);
  std::vector<std::uint8_t> tried(spots.size(), 0);
  const double pitch = 0.5 * (Length(axes.a) + Length(axes.b));
  for (std::size_t seed = 0; seed < spots.size(); ++seed) {
    if (regionOf[seed] >= 0 || tried[seed]) continue;
    tried[seed] = 1;
    // A seed is a grid dot: seven of its eight neighbours stand where the
    // axes put them. An information dot rarely has that many.
    const Vec p = At(spots, static_cast<std::int64_t>(seed));
    int found = 0, missed = 0;
    for (const Vec o : {axes.a, -1 * axes.a, axes.b, -1 * axes.b, axes.a + axes.b, axes.a - axes.b, axes.b - axes.a,
                        -1 * (axes.a + axes.b)}) {
      if (index.AnyNearer(p + o, 0.18 * pitch)) {
        ++found;
      } else if (++missed > 1) {
        break;
      }
    }
    if (found < 7) continue;

    GridRegion region;
    region.a = axes.a;
    region.b = axes.b;
    const auto id = static_cast<std::int32_t>(regions.size());
    std::array<Crossings, 2> crossings;
    Grow(spots, index, static_cast<std::int64_t>(seed), id, regionOf, region, crossings);
    FoundGap gapI = GapOf(region, spots, 0, crossings[0]), gapJ = GapOf(region, spots, 1, crossings[1]);
    // A tile is as much wider one way as the other. A longer step that the
    // plain ones crossed on one axis alone is the code's own: information
    // dots run together with the grid dots beside them at the same places
    // of every tile, and pull their centres apart.
    const bool alike =
        gapI.gap.after >= 0 && gapJ.gap.after >= 0 && std::abs(gapI.gap.extra - gapJ.gap.extra) <= kMaxGapDifference;
    if (!alike) {
      if (!gapI.regrow) gapI = {};
      if (!gapJ.regrow) gapJ = {};
    }
    // A wide layout whose region stopped at its wider steps: grown again
    // from the same seed, across them.
    if (gapI.regrow || gapJ.regrow) {
      for (const GridNode& n : region.nodes) regionOf[static_cast<std::size_t>(n.spot)] = -1;
      GridRegion wide;
      wide.a = axes.a;
      wide.b = axes.b;
      wide.gapI = gapI.gap;
      wide.gapJ = gapJ.gap;
      std::array<Crossings, 2> again;
      Grow(spots, index, static_cast<std::int64_t>(seed), id, regionOf, wide, again);
      // Kept when it grew well past the tile it was; else the first.
      if (2 * wide.nodes.size() >= 3 * region.nodes.size()) {
        region = std::move(wide);
      } else {
        for (const GridNode& n : wide.nodes) regionOf[static_cast<std::size_t>(n.spot)] = -1;
        for (const GridNode& n : region.nodes) regionOf[static_cast<std::size_t>(n.spot)] = id;
      }
    }
    region.gapI = gapI.gap;
    region.gapJ = gapJ.gap;
    if (region.nodes.size() < minNodes) {
      for (const GridNode& n : region.nodes) {
        regionOf[static_cast<std::size_t>(n.spot)] = -1;
        tried[static_cast<std::size_t>(n.spot)] = 1;
      }
      continue;
    }
    region.minI = region.maxI = region.nodes[0].i;
    region.minJ = region.maxJ = region.nodes[0].j;
    for (const GridNode& n : region.nodes) {
      region.minI = std::min(region.minI, n.i);
      region.maxI = std::max(region.maxI, n.i);
      region.minJ = std::min(region.minJ, n.j);
      region.maxJ = std::max(region.maxJ, n.j);
    }
    // A code's grid fills its span; a long thin chain of spots that only
    // happen to line up does not, and would cost its whole span to read.
    const auto span = static_cast<std::int64_t>(region.maxI - region.minI + 1) * (region.maxJ - region.minJ + 1);
    if (span > 4 * static_cast<std::int64_t>(region.nodes.size()) + 64) continue;
    // The later stages look its points up many times: by their place in
    // its box, which holds a few times its nodes at most.
    region.box = LatticeBox<std::int32_t>(region.minI, region.maxI, region.minJ, region.maxJ);
    for (std::size_t k = 0; k < region.nodes.size(); ++k)
      region.box.Set(region.nodes[k].i, region.nodes[k].j, static_cast<std::int32_t>(k));
    region.at = {};
    region.whole = true;
    regions.push_back(std::move(region));
  }
  std::stable_sort(regions.begin(), regions.end(),
                   [](const GridRegion& x, const GridRegion& y) { return x.nodes.size() > y.nodes.size(); });
  return regions;
}

}  // namespace dotsmith::scan
