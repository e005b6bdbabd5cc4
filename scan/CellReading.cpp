#include "scan/CellReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

#include "code/TileLayout.h"
#include "scan/ReaderThresholds.h"
#include "scan/TileOrientation.h"

namespace dotsmith::scan {
namespace {

// The allowed direction of the cell nearest to the step (u, v), and the
// cosine of the angle between them; -1 for no step.
int NearestDirection(int cell, double u, double v, double& cosine) {
  const double length = std::sqrt(u * u + v * v);
  int value = -1;
  cosine = -2;
  if (length < 1e-9) return value;
  const int parity = kCellParity[static_cast<std::size_t>(cell)];
  // Odd values are the diagonals, a step of the square root of two.
  const double norm = parity ? length * std::sqrt(2.0) : length;
  // The largest projection gives the largest cosine: dividing by one
  // positive norm keeps their order. Of projections that divide to the same
  // cosine, the first direction is taken; only one within a thousandth of
  // the largest can.
  // The projections on the directions of the cell's parity, in the order of
  // their values (kDirections): up, right, down, left, or the diagonals
  // between them.
  static_assert(kDirections[0].dy == -1 && kDirections[2].dx == 1 && kDirections[4].dy == 1 &&
                kDirections[6].dx == -1 && kDirections[1].dx == 1 && kDirections[1].dy == -1 &&
                kDirections[3].dx == 1 && kDirections[3].dy == 1 && kDirections[5].dx == -1 && kDirections[5].dy == 1 &&
                kDirections[7].dx == -1 && kDirections[7].dy == -1);
  const std::array<double, 4> along =
      parity ? std::array<double, 4>{u - v, u + v, v - u, -(u + v)} : std::array<double, 4>{-v, u, v, -u};
  const double most = std::max(std::max(along[0], along[1]), std::max(along[2], along[3]));
  cosine = most / norm;
  for (std::size_t k = 0; k < 4; ++k) {
    if (along[k] == most || (along[k] > 0.999 * most && along[k] / norm == cosine)) {
      value = parity + 2 * static_cast<int>(k);
      break;
    }
  }
  return value;
}

}  // namespace

CellSamples SampleCells(const LatticeModel& model, const Orientation& o, const std::vector<Spot>& spots,
                        const SpotIndex& index) {
  const GridRegion& region = model.Region();
  // The tile frame as lattice steps: down is opposite to up, right a quarter
  // turn anticlockwise from down.
  const int downI = -o.upI, downJ = -o.upJ;
  const int rightI = downJ, rightJ = -downI;
  const double pitch = model.Pitch();
  const double medianArea = MedianGridDotArea(region, spots);
  const double maxArea = kMaxPlainDotArea * medianArea + 1;
  const double pairArea = kMaxPairArea * medianArea + 2;
  const double medianMass = MedianGridDotMass(region, spots);
  const double pairMass = kMinPairMassOfGridDot * medianMass;
  const double cosLimit = std::cos(kMaxAngle * kRadiansPerDegree);
  // The diagonal value that steps towards each corner of a cell: top left,
  // top right, bottom left, bottom right.
  constexpr std::array<int, 4> kCornerDiagonal = {7, 1, 5, 3};
  // A speck with a fraction of a dot's ink (the ringing of JPEG blocks) is
  // no information dot, nor a rival to one.
  const double minMass = kMinDotMassOfGridDot * medianMass;

  CellSamples out;
  const auto firstTile = [](int lo, int phase) { return lo - 4 - ((((lo - 4 - phase) % 4) + 4) % 4); };
  const int i0 = firstTile(region.minI, o.phaseI), j0 = firstTile(region.minJ, o.phaseJ);
  // Room for a sample of every cell of every tile, made once: a vector that
  // grows by doubling touches fresh memory at each step.
  const auto tiles = static_cast<std::size_t>((region.maxI + 4 - i0) / 4 + 1) *
                     static_cast<std::size_t>((region.maxJ + 4 - j0) / 4 + 1);
  out.samples.reserve(tiles * kCellCount);
  int tile = 0;
  for (int tj = j0; tj <= region.maxJ + 4; tj += 4) {
    for (int ti = i0; ti <= region.maxI + 4; ti += 4, ++tile) {
      // The tile's 5 x 5 grid points, each the corner of up to four cells.
      // A corner's place is its grid dot's where one was found and fits,
      // otherwise the fitted lattice's.
      std::array<Vec, 25> corner{};
      std::array<bool, 25> found{}, plain{};
      for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) {
          const auto at = static_cast<std::size_t>(5 * r + c);
          const int ci = ti + c * rightI + r * downI, cj = tj + c * rightJ + r * downJ;
          const Spot* dot = model.GridDot(ci, cj);
          corner[at] = dot != nullptr ? Vec{dot->x, dot->y} : model.Predict(ci, cj);
          found[at] = dot != nullptr;
          plain[at] = dot != nullptr && dot->area <= maxArea;
        }
      for (int k = 0; k < kCellCount; ++k) {
        const int c = CellColumn(k), r = CellRow(k);
        const auto at = static_cast<std::size_t>(5 * r + c);
        const bool m00 = found[at], m10 = found[at + 1], m01 = found[at + 5], m11 = found[at + 6];
        Vec p00 = corner[at], p10 = corner[at + 1], p01 = corner[at + 5], p11 = corner[at + 6];
        const int measured = int{m00} + m10 + m01 + m11;
        if (measured < 2) continue;
        // One corner without its grid dot (the key dot's, or one lost) lies
        // where the other three put it: the fitted lattice is uniform, and
        // misses the last column's and row's wider cells. A spot of dots run
        // together at one of the three has its centre off the grid point,
        // and two such spots on either side of the missing corner placed it
        // twice as far off, and the cell's centre as far as one of them: the
        // cell read a neighbouring value in every tile. Where the three,
        // placed by the plain grid dots about them, put the corner elsewhere,
        // the cell is not read.
        bool pulled = false;
        if (measured == 3) {
          const auto place = [&](int dc, int dr) {
            const auto other = static_cast<std::size_t>(5 * (r + dr) + c + dc);
            return plain[other] ? corner[other]
                                : model.PlacedByPlainDots(ti + (c + dc) * rightI + (r + dr) * downI,
                                                          tj + (c + dc) * rightJ + (r + dr) * downJ, maxArea);
          };
          Vec placed{};
          if (!m00) {
            p00 = p10 + p01 - p11;
            placed = place(1, 0) + place(0, 1) - place(1, 1);
          }
          if (!m10) {
            p10 = p00 + p11 - p01;
            placed = place(0, 0) + place(1, 1) - place(0, 1);
          }
          if (!m01) {
            p01 = p00 + p11 - p10;
            placed = place(0, 0) + place(1, 1) - place(1, 0);
          }
          if (!m11) {
            p11 = p10 + p01 - p00;
            placed = place(1, 0) + place(0, 1) - place(0, 0);
          }
          const Vec missing = !m00 ? p00 : !m10 ? p10 : !m01 ? p01 : p11;
          pulled = Length(placed - missing) > kMaxCornerPull * pitch;
        }
        const Vec centre = 0.25 * (p00 + p10 + p01 + p11);
        const Vec ex = 0.5 * ((p10 - p00) + (p11 - p01));
        const Vec ey = 0.5 * ((p01 - p00) + (p11 - p10));
        double best = 1e9, second = 1e9, bu = 0, bv = 0;
        bool foreign = false;  // ink that is no dot lies in the cell
        bool merged = false;   // a spot of dots run together lies in the cell or at a corner of it
        index.ForEachWithin(centre, (0.5 * std::sqrt(2.0) + kMergedAtCorner) * pitch, [&](std::int64_t q, double) {
          double u = 0, v = 0;
          const Spot& spot = spots[static_cast<std::size_t>(q)];
          if (!Solve(ex, ey, SpotAt(spots, q) - centre, u, v) || spot.mass < minMass) return;
          const double cu = std::abs(u) - 0.5, cv = std::abs(v) - 0.5;
          if (spot.area > maxArea && ((cu < 0 && cv < 0) || cu * cu + cv * cv <= kMergedAtCorner * kMergedAtCorner))
            merged = true;
          // Two dots of one size run together, with the ink of two: the
          // cell's information dot and the dot nearest it at one of the
          // cell's corners (at a tile's origin its key dot, elsewhere a grid
          // dot, towards which only a diagonal step leads). Their spot's
          // centre lies midway, inside the cell's square however near the
          // corner; the information dot lies as far beyond it as the
          // corner's dot lies before it.
          if (spot.area > maxArea && spot.area <= pairArea && spot.mass >= pairMass &&
              std::max(std::abs(u), std::abs(v)) < 0.5) {
            Vec partner{};
            double nearest = 1e18;
            int towards = -1;  // the diagonal value towards the partner, when it is a grid dot
            for (int end = 0; end < 4; ++end) {
              const int cc = c + (end & 1), cr = r + (end >> 1);  // the corner, in the tile
              const int ci = ti + cc * rightI + cr * downI, cj = tj + cc * rightJ + cr * downJ;
              const bool origin = ((ci - o.phaseI) & 3) == 0 && ((cj - o.phaseJ) & 3) == 0;
              const Vec dot =
                  origin ? model.Predict(ci - o.keyShift * downI, cj - o.keyShift * downJ) : model.Predict(ci, cj);
              const Vec d = dot - SpotAt(spots, q);
              if (d.x * d.x + d.y * d.y < nearest) {
                nearest = d.x * d.x + d.y * d.y;
                partner = dot;
                towards = origin ? -1 : kCornerDiagonal[static_cast<std::size_t>(end)];
              }
            }
            double cosine = 0;
            if (Solve(ex, ey, 2.0 * SpotAt(spots, q) - partner - centre, u, v) &&
                std::max(std::abs(u), std::abs(v)) <= kCellHalfSide &&
                (towards < 0 || (NearestDirection(k, u, v, cosine) == towards && cosine >= cosLimit))) {
              if (KeepTwoBest(u * u + v * v, best, second, std::less<>{})) {
                bu = u;
                bv = v;
              }
              return;
            }
          }
          if (std::max(std::abs(u), std::abs(v)) > kCellHalfSide) return;
          // Other ink, or more than two dots run together, is no
          // information dot: its centre lies between them.
          if (spot.area > maxArea) {
            if (std::sqrt(u * u + v * v) < kRivalDistance) best = second = 0;
            foreign = true;
            return;
          }
          if (KeepTwoBest(u * u + v * v, best, second, std::less<>{})) {
            bu = u;
            bv = v;
          }
        });
        if (measured >= 3 && !foreign) ++out.open[static_cast<std::size_t>(k)];
        if (pulled) continue;
        if (best > 1e8 && merged) out.merged.push_back({tile, k, centre, ex, ey});
        if (best > 1e8 || second < kRivalDistance * kRivalDistance) continue;
        out.samples.push_back({tile, k, bu, bv, centre, Length(ex), Length(ey)});
      }
    }
  }
  return out;
}

// Classify each dot by the allowed direction nearest to its step. A cell
// centre that is not the middle of its square (an odd pitch: the centre
// lies half a printer pixel up and left of it) shifts every step alike;
// that shift and the typical step length are learnt from the readings
// themselves, a few rounds over the confident ones.
CellSteps ClassifyCells(const std::vector<CellSample>& samples) {
  CellSteps out;
  const double cosLimit = std::cos(kMaxAngle * kRadiansPerDegree);
  // The last column and the last row of cells are wider when a tile is a
  // printer pixel or more wider than four pitches, and their centres lie
  // further from their dots: they have a shift of their own, the common one
  // and their part measured on the grid.
  std::array<double, 2> shiftU{}, shiftV{};
  const auto groupU = [](int cell) { return CellColumn(cell) == 3 ? 1 : 0; };
  const auto groupV = [](int cell) { return CellRow(cell) == 3 ? 1 : 0; };
  // How much further off the wide cells' centres lie, in parts of their
  // side: half their extra width, measured on the grid dots themselves.
  const auto wideOffset = [&samples](bool alongU) {
    std::array<std::vector<double>, 2> sides;
    for (const CellSample& r : samples)
      sides[alongU ? (CellColumn(r.cell) == 3) : (CellRow(r.cell) == 3)].push_back(alongU ? r.width : r.height);
    if (sides[0].empty() || sides[1].empty()) return 0.0;
    const double narrow = MedianOf(sides[0]), wide = MedianOf(sides[1]);
    return std::clamp((wide - narrow) / (2 * wide), 0.0, kMaxWideCellOffset);
  };
  const double wideU = wideOffset(true), wideV = wideOffset(false);
  const auto setShift = [&](double u, double v) {
    shiftU = {u, u - wideU};
    shiftV = {v, v - wideV};
  };
  const auto shifted = [&](const CellSample& r, double& u, double& v) {
    u = r.u - shiftU[static_cast<std::size_t>(groupU(r.cell))];
    v = r.v - shiftV[static_cast<std::size_t>(groupV(r.cell))];
  };
  // The typical step before any shift is learnt: the median distance of a
  // dot from its cell centre, a diagonal counted along one axis.
  const double rawStep = [&samples] {
    std::vector<double> rawSizes;
    rawSizes.reserve(samples.size());
    for (const CellSample& r : samples) {
      const double length = std::sqrt(r.u * r.u + r.v * r.v);
      rawSizes.push_back(kCellParity[static_cast<std::size_t>(r.cell)] ? length / std::sqrt(2.0) : length);
    }
    return rawSizes.empty() ? 0 : MedianOf(rawSizes);
  }();
  // A first guess of the shift, common to all cells: the one under which
  // most dots point clearly in an allowed direction. It is looked for only
  // as far as a layout can shift a centre: half a printer pixel, which is at
  // most half a step. A larger shift makes every dot point to one side, and
  // then most of them point clearly in one of the directions on that side.
  const double reachOfShift = std::min(kMaxShiftSearch, kMaxShiftOfStep * rawStep);
  {
    const std::size_t stride = std::max<std::size_t>(1, samples.size() / kShiftSearchSample);
    const double clear = std::cos(kClearAngle * kRadiansPerDegree);
    const std::size_t looked = (samples.size() + stride - 1) / stride;
    // On a grid of shifts a fiftieth of a pitch apart, then finer around
    // the best; ties go to the smaller shift. A shift whose count cannot
    // reach the best one's, even with every dot left, is not counted on.
    const auto search = [&](double centreU, double centreV, double spacing, int reach) {
      int bestCount = -1;
      double bestNorm = 0, bestU = centreU, bestV = centreV;
      for (int iu = -reach; iu <= reach; ++iu)
        for (int iv = -reach; iv <= reach; ++iv) {
          const double su = centreU + spacing * iu, sv = centreV + spacing * iv;
          int count = 0;
          std::size_t left = looked;
          setShift(su, sv);
          for (std::size_t n = 0; n < samples.size(); n += stride, --left) {
            if (count + static_cast<std::int64_t>(left) < bestCount) break;
            double cosine = 0;
            double u = 0, v = 0;
            shifted(samples[n], u, v);
            NearestDirection(samples[n].cell, u, v, cosine);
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
  // The rounds' vectors are let go before the readings are made.
  {
    // The dots that point clearly in an allowed direction in a round, by
    // sample, with their direction.
    std::vector<std::pair<const CellSample*, Direction>> confidentDots;
    confidentDots.reserve(samples.size());
    std::vector<double> steps, restU, restV;
    steps.reserve(samples.size());
    restU.reserve(samples.size());
    restV.reserve(samples.size());
    for (int round = 0; round < 4 && !samples.empty(); ++round) {
      const double confident = std::cos((round == 0 ? kFirstConfidentAngle : kClearAngle) * kRadiansPerDegree);
      confidentDots.clear();
      steps.clear();
      for (const CellSample& r : samples) {
        double cosine = 0, u = 0, v = 0;
        shifted(r, u, v);
        const int value = NearestDirection(r.cell, u, v, cosine);
        if (value < 0 || cosine < confident) continue;
        const Direction d = kDirections[static_cast<std::size_t>(value)];
        confidentDots.emplace_back(&r, d);
        steps.push_back((u * d.dx + v * d.dy) / (d.dx * d.dx + d.dy * d.dy));
      }
      if (steps.size() < kMinConfidentDots) break;
      out.step = MedianOf(steps);
      // What is left of each step is the common shift, the wide cells' own
      // part taken off.
      restU.clear();
      restV.clear();
      for (const auto& [r, d] : confidentDots) {
        restU.push_back(r->u - out.step * d.dx + (groupU(r->cell) ? wideU : 0));
        restV.push_back(r->v - out.step * d.dy + (groupV(r->cell) ? wideV : 0));
      }
      if (restU.size() < 3) continue;
      // Bounded by what a layout can produce: half a printer pixel, and a step
      // is one printer pixel at least.
      const double bound = kMaxShiftOfStep * out.step;
      setShift(std::clamp(MedianOf(restU), -bound, bound), std::clamp(MedianOf(restV), -bound, bound));
    }
  }
  out.reads.reserve(samples.size());
  for (const CellSample& r : samples) {
    double cosine = 0, u = 0, v = 0;
    shifted(r, u, v);
    const int value = NearestDirection(r.cell, u, v, cosine);
    if (value < 0 || cosine < cosLimit) continue;
    const double length = std::sqrt(u * u + v * v);
    const double size = kCellParity[static_cast<std::size_t>(r.cell)] ? length / std::sqrt(2.0) : length;
    out.reads.push_back({r.tile, r.cell, value, size, r.at});
  }
  out.shiftU = shiftU[0];
  out.shiftV = shiftV[0];
  out.wideU = wideU;
  out.wideV = wideV;
  return out;
}

void ReadMergedCells(const GrayImage& page, const std::vector<MergedCell>& merged, CellSteps& steps) {
  if (steps.step < kMinStep) return;
  // The page's level about a point: five samples half a pixel apart, for
  // the noise.
  const auto level = [&page](Vec p) {
    double sum = 0;
    const Vec around[5] = {{0, 0}, {0.5, 0}, {-0.5, 0}, {0, 0.5}, {0, -0.5}};
    for (const Vec& d : around) {
      const double l = Sample(page, p + d);
      if (l < 0) return -1.0;
      sum += l;
    }
    return sum / 5;
  };
  for (const MergedCell& r : merged) {
    const double su = steps.shiftU - (CellColumn(r.cell) == 3 ? steps.wideU : 0);
    const double sv = steps.shiftV - (CellRow(r.cell) == 3 ? steps.wideV : 0);
    const double white = level(r.at + su * r.ex + sv * r.ey);
    if (white < 0) continue;
    double darkest = 0, second = 0;
    int value = -1;
    bool inside = true;
    for (int x = kCellParity[static_cast<std::size_t>(r.cell)]; x < 8 && inside; x += 2) {
      const Direction d = kDirections[static_cast<std::size_t>(x)];
      const double l = level(r.at + (su + steps.step * d.dx) * r.ex + (sv + steps.step * d.dy) * r.ey);
      inside = l >= 0;
      if (KeepTwoBest(white - l, darkest, second, std::greater<>{})) value = x;
    }
    if (!inside || value < 0 || darkest < kMinMergedDarkness || darkest < kMergedDarkerThan * std::max(0.0, second))
      continue;
    steps.reads.push_back({r.tile, r.cell, value, steps.step, r.at});
  }
}

RegionReading VoteCells(CellSteps steps, const std::array<int, kCellCount>& open) {
  RegionReading result;
  if (steps.reads.empty()) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "no information dot could be read";
    return result;
  }
  // Every information dot of a code steps the same distance: readings far
  // from the typical step are some other spot.
  const double typical = steps.step;
  if (typical < kMinStep) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "the information dots do not stand off their cell centres";
    return result;
  }
  std::vector<CellRead>& reads = steps.reads;
  std::array<std::array<int, 8>, kCellCount> votes{};
  std::erase_if(reads, [typical](const CellRead& r) {
    return r.size < kMinStepOfTypical * typical || r.size > kMaxStepOfTypical * typical + kStepSlack;
  });
  for (const CellRead& r : reads) ++votes[static_cast<std::size_t>(r.cell)][static_cast<std::size_t>(r.value)];
  // A cell read in far fewer tiles than the others is one whose dot is
  // mostly hidden or run together with another: the few readings it has
  // are not enough, however they agree.
  std::array<int, kCellCount> totals{};
  for (int k = 0; k < kCellCount; ++k)
    for (int x : votes[static_cast<std::size_t>(k)]) totals[static_cast<std::size_t>(k)] += x;
  std::array<int, kCellCount> sorted = totals;
  std::nth_element(sorted.begin(), sorted.begin() + kCellCount / 2, sorted.end());
  const int minSupport = std::max(1, (sorted[kCellCount / 2] + kSupportShare - 1) / kSupportShare);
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
    // Nor is a value read in under the same part of the places where the
    // cell itself lies open: the places that gave none say its dots are
    // placed too loosely to read, and a lone blurred spot or two of a thin
    // region can point the wrong way alike.
    const bool tooFew = first < minSupport || kSupportShare * first < open[static_cast<std::size_t>(k)];
    if (tooFew || first < kVoteMargin * second) {
      result.failure = ReadFailure::kUncertain;
      result.detail = tooFew ? "cell " + std::to_string(k) + " could not be read"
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
    const double across =
        (steps.shiftU * d.dx + steps.shiftV * d.dy) / std::sqrt(static_cast<double>(d.dx * d.dx + d.dy * d.dy));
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
  // under the code number or the frame it ought not. And the tiles must be
  // many: in a small view a misread that a layout repeats in every tile
  // reads alike too.
  const bool checksumOk = ChecksumHolds(cells);
  bool unanimous = agreeTiles == static_cast<int>(tiles.size()) && agreeTiles >= kMinTilesForWrongChecksum;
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

}  // namespace dotsmith::scan
