#include "scan/CodeReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <unordered_map>

#include "code/TileLayout.h"
#include "scan/CellReading.h"
#include "scan/DotFinder.h"
#include "scan/GridFinder.h"
#include "scan/LatticeModel.h"
#include "scan/ReaderThresholds.h"
#include "scan/TileOrientation.h"

namespace dotsmith {
namespace {

using scan::GridNode;
using scan::GridRegion;
using scan::RegionReading;
using scan::Spot;
using scan::Vec;
using namespace scan;  // the thresholds

constexpr const char* kOneTileDetail =
    "the image holds one tile of the code at most; reading it needs at least two tiles each way";

// The wider steps of a wide layout lie between tiles, after the last column
// and the last row of each: where the key dots put the tiles, they must lie
// at the same boundaries of the lattice. `pageWide`: some region of the page
// shows a wider step.
bool GapsAgree(const GridRegion& region, const scan::Orientation& o, bool pageWide) {
  const int downI = -o.upI, downJ = -o.upJ;
  const int rightI = downJ, rightJ = -downI;
  const auto agrees = [](const scan::TileGap& gap, int phase, int along) {
    if (gap.after < 0) return true;
    // Where a tile's points run up the lattice index, the wider step
    // follows its fourth point; where they run down, the point before the
    // wider step (the lower index) is the origin of the next tile down.
    const int expected = along > 0 ? (phase + 3) % 4 : phase;
    return gap.after == expected;
  };
  // A tile is as wide as it is tall, and every tile of a page is laid out
  // alike: a wider step found along one axis, or in one region, is there
  // along the other axis and in every region too, and any five points in a
  // row span one. A region that does not show it along an axis it spans
  // five points of has that axis's wider cells placed as plain ones.
  const bool wideI = region.gapI.after >= 0, wideJ = region.gapJ.after >= 0;
  if (pageWide || wideI || wideJ) {
    if (!wideI && region.maxI - region.minI >= 4) return false;
    if (!wideJ && region.maxJ - region.minJ >= 4) return false;
  }
  return agrees(region.gapI, o.phaseI, rightI + downI) && agrees(region.gapJ, o.phaseJ, rightJ + downJ);
}

// The share of a region's steps, from a grid dot to the next along either
// axis, with a dot midway. A lattice through every second grid point of a
// code has one at nearly every step: the grid dot it passes over. A code's
// own lattice has one at half its steps at most, where an information dot
// steps as far as it can towards the line between two grid dots; each cell
// has one dot, and a tile as many cells as twice its steps.
double ShareOfStepsWithADotMidway(const GridRegion& region, const std::vector<Spot>& spots,
                                  const scan::SpotIndex& index, double pitch) {
  const double minMass = kMinDotMassOfGridDot * scan::MedianGridDotMass(region, spots);
  const double radius = kMidwayDot * pitch;
  int steps = 0, midway = 0;
  // A few hundred steps tell the share well enough.
  const std::size_t stride = std::max<std::size_t>(1, region.nodes.size() / kMidwayNodes);
  for (std::size_t k = 0; k < region.nodes.size(); k += stride) {
    const GridNode& n = region.nodes[k];
    const Vec from = scan::SpotAt(spots, n.spot);
    for (int axis = 0; axis < 2; ++axis) {
      const std::int32_t* next = region.NodeAt(n.i + (axis == 0), n.j + (axis == 1));
      if (next == nullptr) continue;
      const Vec at = 0.5 * (from + scan::SpotAt(spots, region.nodes[static_cast<std::size_t>(*next)].spot));
      bool found = false;
      index.ForEachWithin(at, radius, [&](std::int64_t q, double) {
        found = spots[static_cast<std::size_t>(q)].mass >= minMass;
        return !found;
      });
      ++steps;
      midway += found;
    }
  }
  return steps > 0 ? static_cast<double>(midway) / steps : 0;
}

// Places whose dots ran together are read from the page only where the
// capture did not blur the dots far (see kMinCoreShareToReadMerged). Where
// it blurred them over more than a pixel (`blurred`), the key dots' shift is
// also told by the ink about the grid points, and a lattice with more than
// one bare phase is not read. Spots `placed` by their ink (see PlaceByInk)
// give the lattice and the cells but not the key dots' shift: one drawn
// onto a neighbouring dot's ink showed a shift twice the key dots', at
// another phase, and read another code whose checksum held.
RegionReading ReadRegion(const GrayImage& page, const GridRegion& region, const std::vector<Spot>& spots,
                         const scan::SpotIndex& index, bool sharp, bool pageWide, bool blurred = false,
                         bool placed = false) {
  RegionReading result;
  const scan::LatticeModel model(region, spots);
  // Grid dots lie on their lattice; a region followed along the information
  // dots of neighbouring cells does not, and holds no code of its own.
  if (model.TypicalResidual() > scan::kMaxTypicalResidual) {
    result.failure = ReadFailure::kNoGrid;
    result.detail = "the dots lie on no regular grid";
    return result;
  }
  scan::Orientation o = scan::FindOrientation(page, model, spots, index, [&](const scan::Orientation& byDots) {
    return !(blurred && byDots.barePhases > 1) && (placed || (blurred && !byDots.found && !byDots.doubtful));
  });
  if (blurred && o.barePhases > 1) o.found = false;
  if (!o.found || !GapsAgree(region, o, pageWide)) {
    result.failure = ReadFailure::kUncertain;
    result.detail = "the key dots that give the code's orientation cannot be told apart";
    return result;
  }
  // The samples are let go once classified and the places whose dots ran
  // together read, before the vote.
  scan::CellSteps steps;
  std::array<int, kCellCount> open{};
  {
    const scan::CellSamples samples = scan::SampleCells(model, o, spots, index);
    steps = scan::ClassifyCells(samples.samples);
    if (sharp) scan::ReadMergedCells(page, samples.merged, steps);
    open = samples.open;
  }
  result = scan::VoteCells(std::move(steps), open);
  // Nor does a lattice through every second grid point of a code, which
  // passes over a grid dot at nearly every step. (Looked at only where a
  // code was read: most regions are refused sooner.)
  if (result.read && ShareOfStepsWithADotMidway(region, spots, index, model.Pitch()) > kMaxMidwayShare) {
    result = RegionReading{};
    result.failure = ReadFailure::kNoGrid;
    result.detail = "the dots lie on no regular grid";
  }
  return result;
}

struct PageReading {
  std::vector<RegionReading> regions;
  ReadFailure failure = ReadFailure::kNone;
  std::string detail;
  // The look found a grid whose dots the capture blurred over more than a
  // pixel (see DotsBlurred).
  bool blurred = false;
};

// A region no wider than one tile and the first grid points of the next,
// either way.
bool OneTileAtMost(const GridRegion& region) { return region.maxI - region.minI < 5 && region.maxJ - region.minJ < 5; }

bool AnyRead(const PageReading& page) {
  return std::any_of(page.regions.begin(), page.regions.end(), [](const RegionReading& r) { return r.read; });
}

// How a look sees the page, and which of its grids it may read.
struct Look {
  scan::SpotFilter filter;
  // A look only for dots that the capture blurred (see DotsBlurred).
  bool blurredOnly = false;
};

PageReading ReadGrids(const GrayImage& page, const std::vector<Spot>& spots, const scan::SpotIndex& index,
                      const scan::GridAxes& axes, const Look& look, double spacing);

// Whether the capture blurred the dots over more than a pixel: then a dot's
// centre is where its blur puts it, wherever the dot lay among the pixels.
bool DotsBlurred(const GrayImage& page, const std::vector<Spot>& gridDots) {
  return scan::CoreShare(page, gridDots) <= kMaxBlurredCoreShare;
}

// The least ink a look's grid dots hold where their places can be trusted.
// A Gaussian wider than a sharp dot of less than a pixel's ink spreads it
// into the dots beside it and places it too loosely to read: through the
// smaller Gaussians a dot holds a pixel of ink at least, but in the looks
// for blurred dots alone, whose dots the capture placed by its blur. (Seen
// through sigma 0.7, faint dots of half a pixel that the scan blurred still
// read as another code.)
constexpr std::int32_t kWideGaussianOrder = 8;
constexpr double kMinInkThroughSmallGaussian = 1.0;
double LeastInkFor(const Look& look) {
  const bool small = look.filter.order > 0 && look.filter.order < kWideGaussianOrder;
  return small && !look.blurredOnly ? kMinInkThroughSmallGaussian : kMinInk;
}

// The spots a look found and what it read of them. A look is read by its
// spots, its least ink and whether it reads blurred dots alone: a later look
// that finds the very same spots (a page of black and white alone shows the
// same spots as stored and in linear light) reads them alike.
struct SeenSpots {
  std::vector<Spot> spots;
  bool blurredOnly = false;
  double leastInk = 0;
  PageReading reading;
};

// Bit for bit, so that nothing the reading does with a spot can tell them
// apart.
bool SameSpots(const std::vector<Spot>& x, const std::vector<Spot>& y) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [&](const Spot& p, const Spot& q) {
    return bits(p.x) == bits(q.x) && bits(p.y) == bits(q.y) && bits(p.mass) == bits(q.mass) && p.area == q.area;
  });
}

PageReading ReadSpots(const GrayImage& page, const Look& look, const scan::SpotField& field);

// `seen`: what an earlier look found and read. `keep`: where this look's
// spots are kept for later looks.
PageReading ReadPageWith(const GrayImage& page, const Look& look, int share = 1, double pageNoise = -1,
                         const SeenSpots* seen = nullptr, SeenSpots* keep = nullptr) {
  scan::SpotField field = scan::FindSpots(page, look.filter, share, pageNoise);
  if (seen != nullptr && !field.tooMany && seen->blurredOnly == look.blurredOnly &&
      seen->leastInk == LeastInkFor(look) && SameSpots(seen->spots, field.spots)) {
    return seen->reading;
  }
  PageReading out = ReadSpots(page, look, field);
  if (keep != nullptr && !field.tooMany) {
    keep->spots = std::move(field.spots);
    keep->blurredOnly = look.blurredOnly;
    keep->leastInk = LeastInkFor(look);
  }
  return out;
}

PageReading ReadSpots(const GrayImage& page, const Look& look, const scan::SpotField& field) {
  PageReading out;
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
  // The spacing from an index of cells about a spot each, which is let go
  // before the index of cells the spacing gives is made.
  const double spacing = [&] {
    const scan::SpotIndex coarse(field.spots, std::sqrt(static_cast<double>(page.width) * page.height /
                                                        static_cast<double>(field.spots.size())));
    return scan::SpotSpacing(field.spots, coarse);
  }();
  const scan::SpotIndex index(field.spots, std::max(1.0, spacing));
  // A print at its true size has a pitch of one fiftieth of an inch, at
  // every printer resolution.
  const double expectedPitch = page.dpi > 0 ? page.dpi / 50 : 0;
  // Whether a lattice's pitch is the one a print at its true size has (or
  // nothing says which that is).
  const auto trueSize = [expectedPitch](const scan::GridAxes& axes) {
    const double length = 0.5 * (scan::Length(axes.a) + scan::Length(axes.b));
    return expectedPitch <= 0 || std::abs(length - expectedPitch) <= kPitchTolerance * expectedPitch;
  };
  const scan::GridAxes axes = scan::FindAxes(field.spots, index, spacing, expectedPitch);
  // Blurred dots run together with the dots beside them, and a look for
  // them also finds lattices through the runs, such as the diagonals of the
  // grid: it reads only the lattice of a print at its true size.
  if (!look.blurredOnly || trueSize(axes)) {
    out = ReadGrids(page, field.spots, index, axes, look, spacing);
    if (AnyRead(out)) return out;
  } else {
    out.failure = ReadFailure::kNoGrid;
    out.detail = "the dots form no dot-code grid";
  }
  // The lattice the 45-degree check did not take, when it is the one a
  // print at its true size has.
  if (axes.found) {
    scan::GridAxes other = axes;
    other.a = axes.otherA;
    other.b = axes.otherB;
    if (trueSize(other)) {
      PageReading turned = ReadGrids(page, field.spots, index, other, look, spacing);
      if (AnyRead(turned)) return turned;
    }
  }
  if (expectedPitch <= 0 || look.blurredOnly) return out;
  // A resampled image often keeps the resolution its original stated, and
  // then the pitch is not where that resolution puts it: the axes are looked
  // for again without it, and read again when they come out otherwise.
  const scan::GridAxes free = scan::FindAxes(field.spots, index, spacing, 0);
  if (!free.found ||
      (axes.found && std::abs(scan::Length(free.a) - scan::Length(axes.a)) < 0.05 * scan::Length(axes.a))) {
    return out;
  }
  PageReading again = ReadGrids(page, field.spots, index, free, look, spacing);
  return AnyRead(again) ? again : out;
}

PageReading ReadGrids(const GrayImage& page, const std::vector<Spot>& spots, const scan::SpotIndex& index,
                      const scan::GridAxes& axes, const Look& look, double spacing) {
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
  const auto gridDotsOf = [&] {
    std::vector<Spot> dots;
    dots.reserve(regions[0].nodes.size());
    for (const GridNode& n : regions[0].nodes) dots.push_back(spots[static_cast<std::size_t>(n.spot)]);
    return dots;
  };
  std::vector<Spot> gridDots = gridDotsOf();
  // Whether the dots are blurred is worked out only where it matters: for a
  // look that reads blurred dots alone, and for a page that no look read.
  std::optional<bool> blurred;
  const auto isBlurred = [&] {
    if (!blurred) {
      if (gridDots.empty()) gridDots = gridDotsOf();
      blurred = DotsBlurred(page, gridDots);
    }
    return *blurred;
  };
  if (look.blurredOnly && !isBlurred()) {
    out.failure = ReadFailure::kNoGrid;
    out.detail = "the dots form no dot-code grid";
    return out;
  }
  const double ink = scan::MedianInk(page, gridDots);
  if (ink < LeastInkFor(look)) {
    out.failure = ReadFailure::kTooFine;
    out.detail = "the dots are smaller than the page's pixels; scan the print at a finer resolution";
    out.blurred = ink >= kMinInk && isBlurred();
    return out;
  }
  const bool pageWide = std::any_of(regions.begin(), regions.end(),
                                    [](const GridRegion& r) { return r.gapI.after >= 0 || r.gapJ.after >= 0; });
  const bool sharp = scan::CoreShare(page, gridDots) > kMinCoreShareToReadMerged;
  // The grid dots are let go while the regions are read (and gathered again
  // should the blur be asked for after).
  gridDots = std::vector<Spot>();
  for (const GridRegion& region : regions)
    out.regions.push_back(ReadRegion(page, region, spots, index, sharp, pageWide));
  // A blurred capture's regions are read again as such, and then with every
  // spot placed by its ink: the blur of the dots beside a dot pulls the
  // centre that a threshold gives it.
  if (!AnyRead(out) && isBlurred()) {
    const auto readAgain = [&](const std::vector<Spot>& again, const scan::SpotIndex& againIndex, bool placed) {
      for (std::size_t k = 0; k < regions.size(); ++k) {
        RegionReading r = ReadRegion(page, regions[k], again, againIndex, sharp, pageWide, true, placed);
        if (r.read) out.regions[k] = std::move(r);
      }
    };
    readAgain(spots, index, false);
    if (!AnyRead(out)) {
      const std::vector<Spot> placed = scan::PlaceByInk(page, spots, kSpotInkSigma, kMaxSpotInkMove);
      readAgain(placed, scan::SpotIndex(placed, std::max(1.0, spacing)), true);
    }
  }
  // One tile holds one key dot and one reading of each cell: no vote across
  // tiles can catch a misread there, so such a view is refused as such.
  if (!AnyRead(out) && OneTileAtMost(regions[0])) out.regions[0].detail = kOneTileDetail;
  if (!AnyRead(out)) out.blurred = isBlurred();
  return out;
}

// How a page is looked at for its dots, in turn, until a look reads a code.
// A clean page first as it is, then smoothed by small boxes, for blurred or
// larger dots; then in linear light, as it is and through Gaussians of sigma
// 0.7 and 1.4 pixels, matched to dots of a pixel or two and of two to three
// after the blur: a faint dot, which gamma encoding lifts towards the white,
// stands out of the noise the filter leaves. (Through the smaller one, dots
// of less than a pixel's ink are not read; see LeastInkFor.) A noisy
// page is smoothed first, by ever larger boxes; last it is seen as it is,
// since small dots close together (a print at a low resolution seen at its
// own) make a fine texture that looks like noise, and any box runs them
// together.
const std::vector<Look>& LooksAt(bool noisy) {
  static const std::vector<Look> clean = {
      {{}},
      {{.box = 3}},
      {{.box = 5}},
      {{.linear = true}},
      {{.linear = true, .order = 2}},
      {{.linear = true, .order = 8}},
  };
  static const std::vector<Look> noise = {{{.box = 3}}, {{.box = 5}}, {{.box = 7}}, {{}}};
  return noisy ? noise : clean;
}

// A photo stores its levels gamma-encoded, which lifts the darks: a noisy
// page on which no look found any dot is looked at in linear light too.
const std::vector<Look>& LooksInLinearLight() {
  static const std::vector<Look> looks = {{{.linear = true}}, {{.linear = true, .order = 8}}};
  return looks;
}

// A clean page on which some look found a grid of blurred dots, and none
// read it, is looked at through the Gaussians between those above (sigma 1
// and 1.2 pixels), nearer the blur of its dots; their grids are read only
// where the dots are blurred, and then down to the least ink of the wide
// Gaussian. Sharp dots under a pixel, seen through them, run into the dots
// beside them and can read as another code.
const std::vector<Look>& LooksAtBlurredDots() {
  static const std::vector<Look> looks = {{{.linear = true, .order = 4}, true}, {{.linear = true, .order = 6}, true}};
  return looks;
}

// Pages from this many pixels on (an A4 page at 600 dpi has 35 million) are
// read by several threads.
constexpr std::int64_t kSideBySidePixels = std::int64_t{16} << 20;

// A reading of some region, and one whose checksum holds.
bool ReadsWithChecksum(const PageReading& page) {
  return std::any_of(page.regions.begin(), page.regions.end(),
                     [](const RegionReading& r) { return r.read && r.code.checksumOk; });
}

PageReading ReadPage(const GrayImage& page) {
  if (page.width <= 0 || page.height <= 0 ||
      page.pixels.size() < static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height)) {
    PageReading out;
    out.failure = ReadFailure::kNoDots;
    out.detail = "the page holds no pixels";
    return out;
  }
  const double noise = scan::PageNoise(page);
  const bool noisy = noise >= 12;
  const std::vector<Look>& looks = LooksAt(noisy);
  // The first look's spots are kept for the looks after it (not on a noisy
  // page, whose first look smooths it and whose later looks find other
  // spots).
  SeenSpots seen;
  PageReading first = ReadPageWith(page, looks[0], 1, noise, nullptr, noisy ? nullptr : &seen);
  if (ReadsWithChecksum(first)) return first;
  const SeenSpots* earlier = nullptr;
  if (!seen.spots.empty()) {
    seen.reading = first;
    earlier = &seen;
  }
  // A reading whose checksum fails is kept while the other looks may give
  // one that holds: every cell read alike in every tile is what a look that
  // misplaced the dots the same way everywhere gives too.
  std::optional<PageReading> failing;
  bool blurred = first.blurred;
  if (AnyRead(first)) failing = std::move(first);
  // A reading that saw one tile says best why none was read.
  const auto oneTile = [](const PageReading& r) {
    return r.detail == kOneTileDetail || (!r.regions.empty() && r.regions[0].detail == kOneTileDetail);
  };
  bool sawDots = failing || first.failure != ReadFailure::kNoDots;
  // On a large page the other looks are taken side by side, each with its
  // share of the memory for spots, and their readings taken in order: the
  // first that reads wins, as if they had been taken one after the other. A
  // small page is read faster than threads start.
  const bool sideBySide = std::int64_t{page.width} * page.height >= kSideBySidePixels;
  const auto readAll = [&](const std::vector<Look>& all, std::size_t from) -> std::optional<PageReading> {
    const int share = sideBySide ? static_cast<int>(all.size() - from) : 1;
    std::vector<std::future<PageReading>> readings;
    for (std::size_t i = from; i < all.size(); ++i) {
      const Look& look = all[i];
      readings.push_back(
          std::async(sideBySide ? std::launch::async : std::launch::deferred,
                     [&page, &look, share, earlier] { return ReadPageWith(page, look, share, -1, earlier); }));
    }
    for (std::future<PageReading>& reading : readings) {
      PageReading next = reading.get();
      if (ReadsWithChecksum(next)) return next;
      sawDots = sawDots || next.failure != ReadFailure::kNoDots;
      blurred = blurred || next.blurred;
      // A look that found dots says better why none was read than one
      // that found none.
      if (AnyRead(next)) {
        if (!failing) failing = std::move(next);
      } else if ((oneTile(next) && !oneTile(first)) ||
                 (first.failure == ReadFailure::kNoDots && next.failure != ReadFailure::kNoDots)) {
        first = std::move(next);
      }
    }
    return std::nullopt;
  };
  if (std::optional<PageReading> read = readAll(looks, 1)) return std::move(*read);
  earlier = nullptr;
  seen.spots = std::vector<Spot>();
  if (noisy && !sawDots) {
    if (std::optional<PageReading> read = readAll(LooksInLinearLight(), 0)) return std::move(*read);
  }
  if (!noisy && blurred) {
    if (std::optional<PageReading> read = readAll(LooksAtBlurredDots(), 0)) return std::move(*read);
  }
  if (failing) return std::move(*failing);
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
  outcome.otherCodes = static_cast<int>(codes.size()) - 1;
  return outcome;
}

ReadOutcome ReadAllCodes(const GrayImage& page) {
  const PageReading reading = ReadPage(page);
  std::vector<CodeReading> codes;
  for (const Supported& c : Distinct(reading)) codes.push_back(c.code);
  if (codes.empty()) return Failed(reading);
  // Reading order: rows from the top, each from the left; codes whose centres
  // lie within a twentieth of the page's height of a row's first share its row.
  std::sort(codes.begin(), codes.end(),
            [](const CodeReading& x, const CodeReading& y) { return x.centreY < y.centreY; });
  const double rowTolerance = kRowTolerance * page.height;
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
  for (const RegionReading& r : reading.regions) {
    if (r.read) outcome.areas.push_back(r.code);
  }
  return outcome;
}

}  // namespace dotsmith
