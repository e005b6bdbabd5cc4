#include "scan/DotFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/SmoothedRows.h"

namespace dotsmith::scan {
namespace {

constexpr std::int32_t kBlock = 16;  // side of a block of the white-level map
// Dark runs held at most: some 32 bytes each, so a page of noise is given
// up at about a quarter of a gigabyte. A page full of dots has far fewer.
constexpr std::size_t kMaxRuns = 8'000'000;
// What a page and the runs and spots found on it may take together: a large
// page leaves less room for them, a page of 268 megapixels some 180 MB, so
// that reading it stays within half a gigabyte.
constexpr std::size_t kPageAndSpotsBytes = std::size_t{448} << 20;
constexpr std::size_t kMinSpotsBytes = std::size_t{64} << 20;
constexpr double kMinDarkness = 0.15;           // a dot pixel is at least this much darker than its white
constexpr std::int32_t kMaxGaussianOrder = 16;  // sigma 2 pixels

bool Valid(const GrayImage& page) {
  return page.width > 0 && page.height > 0 &&
         page.pixels.size() >= static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
}

// The levels as stored.
const std::array<std::uint8_t, 256>& IdentityLevels() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t v = 0; v < t.size(); ++v) t[v] = static_cast<std::uint8_t>(v);
    return t;
  }();
  return table;
}

// The levels of a page stored gamma-encoded (gamma 2.2, as scanners and
// cameras store them) in linear light, to the nearest level.
const std::array<std::uint8_t, 256>& LinearLevels() {
  static const std::array<std::uint8_t, 256> table = [] {
    constexpr double kEncodingGamma = 2.2;
    std::array<std::uint8_t, 256> t{};
    for (std::size_t v = 0; v < t.size(); ++v)
      t[v] = static_cast<std::uint8_t>(std::lround(255 * std::pow(static_cast<double>(v) / 255, kEncodingGamma)));
    return t;
  }();
  return table;
}

// Noise in gray levels from the median difference between pixels `step`
// apart along a row; the dots are few, so the median sees the background.
template <class Rows>
double EstimateNoise(Rows& rows, std::int32_t w, std::int32_t h, std::int32_t step) {
  std::array<std::uint64_t, 256> histogram{};
  std::uint64_t total = 0;
  const std::int32_t rowStep = std::max(1, h / 128);
  for (std::int32_t y = 0; y < h; y += rowStep) {
    const std::uint8_t* row = rows.Row(y);
    for (std::int32_t x = step; x < w; ++x) {
      ++histogram[static_cast<std::size_t>(std::abs(int{row[x]} - int{row[x - step]}))];
      ++total;
    }
  }
  if (total == 0) return 0;
  std::uint64_t seen = 0;
  for (std::size_t v = 0; v < histogram.size(); ++v) {
    seen += histogram[v];
    if (2 * seen >= total) return static_cast<double>(v) / 0.954;
  }
  return 0;
}

// The white level of every block: the upper quartile of its pixels, then the
// largest of it and its eight neighbours, so that a block under text or a
// frame line takes the white beside it.
struct WhiteMap {
  std::int32_t columns = 0, rows = 0;
  std::vector<float> level;
  float At(std::int32_t bx, std::int32_t by) const {
    bx = std::clamp(bx, 0, columns - 1);
    by = std::clamp(by, 0, rows - 1);
    return level[static_cast<std::size_t>(by) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(bx)];
  }
};

// The white map measured block row by block row as the rows come, for the
// rows of the page to be read as soon as the white about them is known: a
// block row's levels are final once the quartiles of the block rows beside
// it are.
class WhiteMeasure {
 public:
  WhiteMeasure(std::int32_t w, std::int32_t h) : w_(w), h_(h) {
    map_.columns = (w + kBlock - 1) / kBlock;
    map_.rows = (h + kBlock - 1) / kBlock;
    const auto cells = static_cast<std::size_t>(map_.columns) * static_cast<std::size_t>(map_.rows);
    quartile_.resize(cells);
    map_.level.resize(cells);
    samples_.resize(static_cast<std::size_t>(kBlock / 2) * static_cast<std::size_t>((w + 1) / 2));
    rowWhite_.resize(static_cast<std::size_t>(map_.rows));
  }

  // Makes the levels of every block row up to `by` final, reading the rows
  // their quartiles need, in order.
  template <class Rows>
  void UpTo(Rows& rows, std::int32_t by) {
    by = std::min(by, map_.rows - 1);
    while (final_ <= by) {
      const std::int32_t needed = std::min(final_ + 1, map_.rows - 1);
      while (measured_ <= needed) Quartiles(rows, measured_++);
      Levels(final_++);
    }
  }

  const WhiteMap& Map() const { return map_; }
  // The largest white of a final block row.
  float RowWhite(std::int32_t by) const { return rowWhite_[static_cast<std::size_t>(by)]; }

 private:
  // The quartile of every block of block row by.
  template <class Rows>
  void Quartiles(Rows& rows, std::int32_t by) {
    const auto columns = static_cast<std::size_t>(map_.columns);
    const std::int32_t w = w_;
    const auto half = static_cast<std::size_t>((w + 1) / 2);
    const std::int32_t y0 = by * kBlock, y1 = std::min(h_, (by + 1) * kBlock);
    // Every other pixel of every other row is enough for a quartile.
    const int sampledRows = (y1 - y0 + 1) / 2;
    for (int j = 0; j < sampledRows; ++j) {
      const std::uint8_t* row = rows.Row(y0 + 2 * j);
      std::uint8_t* out = samples_.data() + static_cast<std::size_t>(j) * half;
      for (std::size_t i = 0; i < half; ++i) out[i] = row[2 * i];
    }
    // Every block of the row holds as many samples as its width and height
    // give. The quartile is the level that a quarter of them reach or pass:
    // the lightest, where as many share it (as on a clean white), else
    // counted out from the top.
    for (std::size_t bx = 0; bx < columns; ++bx) {
      const std::size_t i0 = bx * kBlock / 2, i1 = std::min(half, i0 + kBlock / 2);
      const int count = sampledRows * static_cast<int>(i1 - i0);
      std::uint8_t lightest = 0;
      int atLightest = 0;
#if defined(__SSE2__)
      if (i1 - i0 == 8) {
        // A block's eight samples of a row at a time.
        const auto at = [&](int j) {
          return _mm_loadl_epi64(
              reinterpret_cast<const __m128i*>(samples_.data() + static_cast<std::size_t>(j) * half + i0));
        };
        __m128i most = _mm_setzero_si128();
        for (int j = 0; j < sampledRows; ++j) most = _mm_max_epu8(most, at(j));
        most = _mm_max_epu8(most, _mm_srli_epi64(most, 32));
        most = _mm_max_epu8(most, _mm_srli_epi64(most, 16));
        most = _mm_max_epu8(most, _mm_srli_epi64(most, 8));
        lightest = static_cast<std::uint8_t>(_mm_cvtsi128_si32(most));
        // Each sample at the lightest counts one in its byte (a compare
        // gives -1), eight rows at most; the bytes summed.
        const __m128i level = _mm_set1_epi8(static_cast<char>(lightest));
        __m128i counts = _mm_setzero_si128();
        for (int j = 0; j < sampledRows; ++j) counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(at(j), level));
        atLightest = _mm_cvtsi128_si32(_mm_sad_epu8(_mm_move_epi64(counts), _mm_setzero_si128()));
      } else
#endif
      {
        for (int j = 0; j < sampledRows; ++j) {
          const std::uint8_t* in = samples_.data() + static_cast<std::size_t>(j) * half;
          for (std::size_t i = i0; i < i1; ++i) lightest = std::max(lightest, in[i]);
        }
        for (int j = 0; j < sampledRows; ++j) {
          const std::uint8_t* in = samples_.data() + static_cast<std::size_t>(j) * half;
          for (std::size_t i = i0; i < i1; ++i) atLightest += in[i] == lightest;
        }
      }
      int v = lightest;
      if (4 * atLightest < count) {
        std::array<int, 256> hist{};
        for (int j = 0; j < sampledRows; ++j) {
          const std::uint8_t* in = samples_.data() + static_cast<std::size_t>(j) * half;
          for (std::size_t i = i0; i < i1; ++i) ++hist[in[i]];
        }
        int seen = 0;
        for (v = 255; v > 0; --v) {
          seen += hist[static_cast<std::size_t>(v)];
          if (4 * seen >= count) break;
        }
      }
      quartile_[static_cast<std::size_t>(by) * columns + bx] = static_cast<float>(v);
    }
  }

  // The levels of block row by: the largest quartile of each block and its
  // eight neighbours.
  void Levels(std::int32_t by) {
    const auto columns = static_cast<std::size_t>(map_.columns);
    float& rowWhite = rowWhite_[static_cast<std::size_t>(by)];
    for (std::int32_t bx = 0; bx < map_.columns; ++bx) {
      float best = 0;
      for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
          const std::int32_t x = bx + dx, y = by + dy;
          if (x < 0 || y < 0 || x >= map_.columns || y >= map_.rows) continue;
          best = std::max(best, quartile_[static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x)]);
        }
      map_.level[static_cast<std::size_t>(by) * columns + static_cast<std::size_t>(bx)] = best;
      rowWhite = std::max(rowWhite, best);
    }
  }

  std::int32_t w_, h_;
  WhiteMap map_;
  std::vector<float> quartile_, rowWhite_;
  std::vector<std::uint8_t> samples_;      // the samples of a block row: 8 rows of every other pixel
  std::int32_t measured_ = 0, final_ = 0;  // the next block row to measure, and to make final
};

// The rows of `rows` made once each, in order, and held for reading again
// while they are among the last kHeld made (unless `rows` gives rows that
// stay, the page's own): the white map reads rows some three block rows
// ahead of the rows the spots are found in.
template <class Rows>
class HeldRows {
 public:
  static constexpr std::int32_t kHeld = 64;
  HeldRows(Rows& rows, std::int32_t w, bool staying) : rows_(rows), w_(static_cast<std::size_t>(w)), copy_(!staying) {
    if (copy_) held_.resize(w_ * kHeld);
  }

  // Row y, which is at most kHeld rows above the last one asked for.
  const std::uint8_t* Row(std::int32_t y) {
    if (!copy_) return rows_.Row(y);
    for (; next_ <= y; ++next_) std::memcpy(Slot(next_), rows_.Row(next_), w_);
    return Slot(y);
  }

 private:
  std::uint8_t* Slot(std::int32_t y) { return held_.data() + static_cast<std::size_t>(y % kHeld) * w_; }

  Rows& rows_;
  std::size_t w_;
  bool copy_;
  std::vector<std::uint8_t> held_;
  std::int32_t next_ = 0;
};

// The white level between two block centres a and b of a row, at pixel x of
// block column bx: pixel centres lie half a pixel past the block centre.
constexpr std::int32_t kHalfBlock = kBlock / 2;
float WhiteBetween(float a, float b, std::int32_t x, std::int32_t bx) {
  // Between two equal levels every step is nought: the level itself.
  if (a == b) return a;
  const float step = (b - a) / kBlock;
  return a + step * (static_cast<float>(x - (bx * kBlock + kHalfBlock)) + 0.5f);
}

// The white level along row y, interpolated between block centres: linearly
// along the row, from the two block rows around it. Left of the first centre
// and right of the last the level is flat.
class WhiteLine {
 public:
  void Set(const WhiteMap& map, std::int32_t y) {
    const double fy = (y + 0.5) / kBlock - 0.5;
    const auto by = static_cast<std::int32_t>(std::floor(fy));
    const auto ty = static_cast<float>(fy - by);
    column_.resize(static_cast<std::size_t>(map.columns));
    for (std::int32_t bx = 0; bx < map.columns; ++bx)
      column_[static_cast<std::size_t>(bx)] = map.At(bx, by) * (1 - ty) + map.At(bx, by + 1) * ty;
  }
  float At(std::int32_t x) const {
    if (x < kHalfBlock) return column_[0];
    const std::int32_t bx = (x - kHalfBlock) / kBlock;
    const auto last = static_cast<std::int32_t>(column_.size()) - 1;
    return WhiteBetween(column_[static_cast<std::size_t>(bx)],
                        column_[static_cast<std::size_t>(std::min(bx + 1, last))], x, bx);
  }

 private:
  std::vector<float> column_;
};

// The same levels for the pixels x0 to x1 - 1 of row y alone, as WhiteLine
// gives them, with only the block columns they need: for the few pixels
// about one spot.
void WhiteSpan(const WhiteMap& map, std::int32_t y, std::int32_t x0, std::int32_t x1, std::vector<float>& out) {
  const double fy = (y + 0.5) / kBlock - 0.5;
  const auto by = static_cast<std::int32_t>(std::floor(fy));
  const auto ty = static_cast<float>(fy - by);
  const auto column = [&](std::int32_t bx) { return map.At(bx, by) * (1 - ty) + map.At(bx, by + 1) * ty; };
  out.resize(static_cast<std::size_t>(x1 - x0));
  for (std::int32_t x = x0; x < x1; ++x) {
    float v = column(0);
    if (x >= kHalfBlock) {
      const std::int32_t bx = (x - kHalfBlock) / kBlock;
      v = WhiteBetween(column(bx), column(std::min(bx + 1, map.columns - 1)), x, bx);
    }
    out[static_cast<std::size_t>(x - x0)] = v;
  }
}

// A dark run of one row: its pixels' darkness, summed, and their
// darkness-weighted centre, summed.
struct Run {
  std::int32_t x0, x1, y;
  std::uint32_t part;  // the part of a spot it was joined into (see OpenSpots)
  float weight, wx, wy, peak;
};
constexpr std::uint32_t kNone = UINT32_MAX;

// A spot: its runs' totals, its area and its bounds.
struct Component {
  double weight = 0, wx = 0, wy = 0;
  std::int32_t area = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  float peak = 0;
};

// The spots of a page whose rows are given one after the other, from the
// top: a spot is the runs that touch side by side from row to row. A spot is
// complete once a row adds nothing to it; from time to time the complete
// spots are summed, each over its runs in their order on the page, and
// their runs let go, so that only the runs of spots that may still grow
// are held. `Order` lists the spots in the order of their first runs: they
// are what joining every run of the page at once and summing spot by spot
// gives, to the last bit.
class OpenSpots {
 public:
  // Room for as many runs as a page may make, reserved once, so that the
  // runs are never held twice while their vector grows.
  explicit OpenSpots(std::size_t maxRuns) { runs_.reserve(maxRuns); }

  // Runs are added left to right, a row at a time; each row is then ended.
  void Add(const Run& run) { runs_.push_back(run); }

  // Joins the row's runs with those of the row above, and takes the spots
  // the row does not reach as complete. False when that makes more than
  // `maxSpots` spots.
  bool EndRow(std::int32_t y, std::size_t maxSpots, std::vector<Component>& out) {
    const std::size_t begin = rowBegin_, end = runs_.size();
    std::size_t p = previousBegin_;
    for (std::size_t i = begin; i < end; ++i) {
      // The runs of the row above that touch it side by side.
      while (p < previousEnd_ && runs_[p].x1 <= runs_[i].x0) ++p;
      std::uint32_t mine = kNone;
      for (std::size_t q = p; q < previousEnd_ && runs_[q].x0 < runs_[i].x1; ++q) {
        const std::uint32_t other = Find(runs_[q].part);
        if (mine == kNone) {
          mine = other;
        } else if (other != mine) {
          parts_[other].parent = mine;
          parts_[mine].slot = std::min(parts_[mine].slot, parts_[other].slot);
        }
      }
      if (mine == kNone) mine = NewPart();
      runs_[i].part = mine;
      parts_[mine].row = y;
    }
    for (std::size_t q = previousBegin_; q < previousEnd_; ++q) {
      Part& part = parts_[Find(runs_[q].part)];
      if (part.row == y || part.complete) continue;
      part.complete = true;
      if (++complete_ > maxSpots) return false;
    }
    previousBegin_ = begin;
    previousEnd_ = rowBegin_ = end;
    // Summed when the runs held have doubled since they were last.
    if (runs_.size() >= 2 * held_ + kFewRuns) Sum(out);
    return true;
  }

  // Takes the spots the last row reached as complete, and sums them all.
  bool Finish(std::int32_t h, std::size_t maxSpots, std::vector<Component>& out) {
    if (!EndRow(h, maxSpots, out)) return false;
    Sum(out);
    return true;
  }

  // Once finished: the places of the spots in `out`, in the order of their
  // first runs on the page.
  std::vector<std::uint32_t> Order() {
    std::vector<std::uint32_t> order = std::move(slots_);
    order.erase(std::remove(order.begin(), order.end(), kNone), order.end());
    return order;
  }

 private:
  static constexpr std::size_t kFewRuns = 1024;
  struct Part {
    std::uint32_t parent = 0;  // itself, or the part it was joined into
    std::int32_t row = 0;      // the last row that reached it
    // Its place in `slots_`. Parts are made in the order of their first
    // runs, and a spot's first run is that of the first part made of those
    // joined into it.
    std::uint32_t slot = 0;
    std::uint32_t out = kNone;  // its spot's place in the output, once summed
    bool complete = false;
  };

  std::uint32_t NewPart() {
    const auto part = static_cast<std::uint32_t>(parts_.size());
    parts_.push_back({part, 0, static_cast<std::uint32_t>(slots_.size())});
    slots_.push_back(kNone);
    return part;
  }
  std::uint32_t Find(std::uint32_t part) {
    while (parts_[part].parent != part) {
      parts_[part].parent = parts_[parts_[part].parent].parent;
      part = parts_[part].parent;
    }
    return part;
  }
  // Sums the complete spots over their runs, in their order on the page,
  // each started by its first run, and keeps the other runs in order, with
  // the parts they belong to alone.
  void Sum(std::vector<Component>& out) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      Run run = runs_[i];
      run.part = Find(run.part);
      Part& part = parts_[run.part];
      if (!part.complete) {
        runs_[kept++] = run;
        continue;
      }
      if (part.out == kNone) {
        part.out = static_cast<std::uint32_t>(out.size());
        slots_[part.slot] = part.out;
        out.push_back({0, 0, 0, 0, run.x0, run.x1, run.y, run.y, 0});
      }
      Component& c = out[part.out];
      c.weight += run.weight;
      c.peak = std::max(c.peak, run.peak);
      c.wx += run.wx;
      c.wy += run.wy;
      c.area += run.x1 - run.x0;
      c.x0 = std::min(c.x0, run.x0);
      c.x1 = std::max(c.x1, run.x1);
      c.y0 = std::min(c.y0, run.y);
      c.y1 = std::max(c.y1, run.y);
    }
    // The runs kept end with the last row's, all of them.
    const std::size_t lastRow = previousEnd_ - previousBegin_;
    runs_.resize(kept);
    previousBegin_ = kept - lastRow;
    previousEnd_ = rowBegin_ = held_ = kept;
    // The parts of the runs kept, renumbered; the others are done with.
    renumber_.assign(parts_.size(), kNone);
    fresh_.clear();
    for (Run& run : runs_) {
      std::uint32_t& to = renumber_[run.part];
      if (to == kNone) {
        to = static_cast<std::uint32_t>(fresh_.size());
        fresh_.push_back(parts_[run.part]);
        fresh_.back().parent = to;
      }
      run.part = to;
    }
    parts_.swap(fresh_);
  }

  std::vector<Run> runs_;  // of the spots not summed yet, in their order on the page
  std::size_t previousBegin_ = 0, previousEnd_ = 0, rowBegin_ = 0;
  std::size_t held_ = 0;  // runs kept when they were last summed
  std::vector<Part> parts_, fresh_;
  std::vector<std::uint32_t> renumber_;
  // Per part made, in order: the place of its spot in the output, or kNone
  // (not summed yet, or joined into a part made before it).
  std::vector<std::uint32_t> slots_;
  std::size_t complete_ = 0;  // spots complete so far
};

}  // namespace

double PageNoise(const GrayImage& page) {
  if (!Valid(page)) return 0;
  RowSource rows(page, 1);
  return EstimateNoise(rows, page.width, page.height, 1);
}

namespace {

// The spots of the page read through `rows`: dark below a share
// `minDarkness` of the white and `noiseFloor` levels under it. The noise of
// `rows` is measured unless `knownNoise` (not negative) gives it.
template <class Rows>
SpotField FindSpotsIn(const GrayImage& page, Rows& rows, std::int32_t noiseStep, double noiseFactor, double minDarkness,
                      int share, double knownNoise = -1) {
  SpotField field;
  const std::int32_t w = page.width, h = page.height;
  field.noise = knownNoise >= 0 ? knownNoise : EstimateNoise(rows, w, h, noiseStep);
  // The rows are made once, for the white map and then for the spots.
  HeldRows<Rows> held(rows, w, rows.Staying());
  WhiteMeasure measure(w, h);
  const WhiteMap& white = measure.Map();
  const double noiseFloor = noiseFactor * field.noise;

  // Two thirds of the room for the runs (and an index entry each, as when
  // every run of the page was held: 36 bytes), a third for the spots they
  // join into. A page of more runs, or more spots, is covered in specks.
  constexpr std::size_t kBytesPerRun = 36;
  const std::size_t pageBytes = page.pixels.size();
  const std::size_t room = std::max(kMinSpotsBytes, kPageAndSpotsBytes - std::min(kPageAndSpotsBytes, pageBytes)) /
                           static_cast<std::size_t>(std::max(1, share));
  const std::size_t maxRuns = std::min(kMaxRuns, room / 3 * 2 / kBytesPerRun);
  const std::size_t maxSpots = std::min(kMaxSpots, room / 3 / sizeof(Component));
  // The spots are reserved once, so the vector never holds two copies while
  // it grows; no row has more runs than every other pixel.
  std::vector<Component> components;
  components.reserve(std::min(maxSpots + 1, static_cast<std::size_t>(h) * static_cast<std::size_t>((w + 1) / 2)));
  OpenSpots open(std::min(maxRuns, static_cast<std::size_t>(h) * static_cast<std::size_t>((w + 1) / 2)));
  std::size_t runs = 0;
  WhiteLine whiteRow;
  // The limits are stored eight at a time: room for a last partial eight.
  std::vector<std::uint8_t> isDark(static_cast<std::size_t>(w)), limits(static_cast<std::size_t>(w) + 8);
  // A pixel is dark below its threshold: a fixed share under its white, and
  // at least the noise floor under it. Where the white itself is dark (a
  // black area) nothing is. The limit grows with the white.
  const auto limitOf = [&](float l) {
    const float t = std::min(l * static_cast<float>(1 - minDarkness), l - static_cast<float>(noiseFloor));
    // A level below the threshold, in whole levels: v < t is v < ceil(t).
    const float c = std::min(t, 255.0f);
    const auto whole = static_cast<int>(c);
    return l < 16 || t <= 0 ? 0 : whole + (c > static_cast<float>(whole));
  };
  const auto tooMany = [&] {
    field.tooMany = true;
    return field;
  };
  for (std::int32_t y = 0; y < h; ++y) {
    // Row y's whites lie between those of the two block rows about it, so
    // no pixel of it lighter than the limit of their largest white is dark.
    const auto by = static_cast<std::int32_t>(std::floor((y + 0.5) / kBlock - 0.5));
    measure.UpTo(held, by + 1);
    const std::uint8_t* pixels = held.Row(y);
    const float rowWhite = std::max(measure.RowWhite(std::clamp(by, 0, white.rows - 1)),
                                    measure.RowWhite(std::clamp(by + 1, 0, white.rows - 1)));
    std::uint8_t darkest = 255;
    for (std::int32_t x = 0; x < w; ++x) darkest = std::min(darkest, pixels[x]);
    if (darkest < limitOf(rowWhite)) {
      whiteRow.Set(white, y);
      // The white changes slowly, so one threshold serves eight pixels; and
      // the white is often the same from eight to eight, its limit with it.
      float lastWhite = -1;
      std::uint8_t limit = 0;
      for (std::int32_t x0 = 0; x0 < w; x0 += 8) {
        const std::int32_t x1 = std::min(w, x0 + 8);
        const float l = whiteRow.At((x0 + x1) / 2);
        if (l != lastWhite) {
          lastWhite = l;
          limit = static_cast<std::uint8_t>(limitOf(l));
        }
        const std::uint64_t eight = limit * std::uint64_t{0x0101010101010101};
        std::memcpy(limits.data() + x0, &eight, sizeof eight);
      }
      for (std::int32_t x = 0; x < w; ++x)
        isDark[static_cast<std::size_t>(x)] = pixels[x] < limits[static_cast<std::size_t>(x)];
      for (std::int32_t x = 0; x < w;) {
        const void* next = std::memchr(isDark.data() + x, 1, static_cast<std::size_t>(w - x));
        if (next == nullptr) break;
        x = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(next) - isDark.data());
        Run run{x, x, y, 0, 0, 0, 0, 0};
        while (x < w && isDark[static_cast<std::size_t>(x)]) {
          const float l = whiteRow.At(x);
          const double dark = (l - pixels[x]) / l;
          run.weight += static_cast<float>(dark);
          run.peak = std::max(run.peak, static_cast<float>(dark));
          run.wx += static_cast<float>(dark * (x + 0.5));
          run.wy += static_cast<float>(dark * (y + 0.5));
          ++x;
        }
        run.x1 = x;
        if (runs >= maxRuns) return tooMany();
        ++runs;
        open.Add(run);
      }
    }
    if (!open.EndRow(y, maxSpots, components)) return tooMany();
  }
  if (!open.Finish(h, maxSpots, components)) return tooMany();
  // The spots are taken in the order of their first runs on the page.
  std::vector<std::uint32_t> byFirst = open.Order();
  open = OpenSpots(0);

  measure.UpTo(held, white.rows - 1);
  if (components.empty()) return field;
  const auto spot = [&](std::size_t n) -> Component& { return components[byFirst[n]]; };

  // A dot is about as large as the typical spot; text strokes and frame lines
  // are far larger.
  std::vector<std::int32_t> areas;
  areas.reserve(components.size());
  for (const Component& c : components) areas.push_back(c.area);
  const auto middle = areas.begin() + static_cast<std::ptrdiff_t>(areas.size() / 2);
  std::nth_element(areas.begin(), middle, areas.end());
  const double typical = std::max(1, *middle);
  // Dots that blur or ink has run together hold more than one dark core:
  // a larger spot is cut again at half its own darkness, which parts them.
  const std::size_t joined = components.size();
  std::vector<std::uint8_t> box;
  for (std::size_t n = 0; n < joined; ++n) {
    const Component c = spot(n);
    if (c.area <= 1.5 * typical || c.area > 30 * typical + 50) continue;
    const std::int32_t bw = c.x1 - c.x0, bh = c.y1 - c.y0 + 1;
    std::vector<float> dark(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh), 0);
    std::vector<float> levels;
    rows.Box(c.x0, c.y0, bw, bh, box);
    for (std::int32_t y = 0; y < bh; ++y) {
      WhiteSpan(white, c.y0 + y, c.x0, c.x1, levels);
      for (std::int32_t x = 0; x < bw; ++x) {
        const float l = levels[static_cast<std::size_t>(x)];
        const std::size_t at = static_cast<std::size_t>(y * bw + x);
        if (l >= 16) dark[at] = (l - box[at]) / l;
      }
    }
    const float cut = 0.5f * c.peak;
    std::vector<std::int32_t> label(dark.size(), -1), stack;
    std::vector<Component> parts;
    for (std::size_t start = 0; start < dark.size(); ++start) {
      if (dark[start] < cut || label[start] >= 0) continue;
      Component part;
      part.x0 = part.x1 = c.x0 + static_cast<std::int32_t>(start) % bw;
      part.y0 = part.y1 = c.y0 + static_cast<std::int32_t>(start) / bw;
      label[start] = static_cast<std::int32_t>(parts.size());
      stack.assign(1, static_cast<std::int32_t>(start));
      while (!stack.empty()) {
        const std::int32_t at = stack.back();
        stack.pop_back();
        const std::int32_t x = at % bw, y = at / bw;
        const float d = dark[static_cast<std::size_t>(at)];
        part.weight += d;
        part.wx += d * (c.x0 + x + 0.5);
        part.wy += d * (c.y0 + y + 0.5);
        ++part.area;
        part.x0 = std::min(part.x0, c.x0 + x);
        part.x1 = std::max(part.x1, c.x0 + x + 1);
        part.y0 = std::min(part.y0, c.y0 + y);
        part.y1 = std::max(part.y1, c.y0 + y);
        part.peak = std::max(part.peak, d);
        const std::int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= bw || ny[k] >= bh) continue;
          const std::int32_t next = ny[k] * bw + nx[k];
          if (dark[static_cast<std::size_t>(next)] < cut || label[static_cast<std::size_t>(next)] >= 0) continue;
          label[static_cast<std::size_t>(next)] = label[start];
          stack.push_back(next);
        }
      }
      // Specks that noise leaves above the cut are no dot.
      if (part.area >= std::max(2.0, 0.25 * typical)) parts.push_back(part);
    }
    if (parts.size() < 2) continue;
    spot(n) = parts[0];
    for (std::size_t k = 1; k < parts.size(); ++k) {
      byFirst.push_back(static_cast<std::uint32_t>(components.size()));
      components.push_back(parts[k]);
    }
  }

  const double maxArea = 4 * typical + 6;
  const double maxSide = 2.5 * std::sqrt(typical) + 4;
  field.spots.reserve(components.size());
  for (std::size_t n = 0; n < byFirst.size(); ++n) {
    const Component& c = spot(n);
    if (c.area > maxArea || c.x1 - c.x0 > maxSide || c.y1 - c.y0 + 1 > maxSide || c.weight <= 0) continue;
    field.spots.push_back({c.wx / c.weight, c.wy / c.weight, c.weight, c.area});
  }
  return field;
}

}  // namespace

SpotField FindSpots(const GrayImage& page, const SpotFilter& filter, int share, double pageNoise) {
  if (!Valid(page)) return {};
  const std::array<std::uint8_t, 256>& levels = filter.linear ? LinearLevels() : IdentityLevels();
  // Every threshold lies below 94 % of full white, and a mean is never
  // darker than its darkest pixel: a page with no pixel below that holds no
  // spot at any smoothing.
  constexpr std::uint8_t kNeverDark = 240;
  if (levels[*std::min_element(page.pixels.begin(), page.pixels.end())] >= kNeverDark) return {};
  if (filter.order > 0 || filter.linear) {
    const std::int32_t order = std::clamp(filter.order & ~1, 0, kMaxGaussianOrder);
    GaussianRows rows(page, order, levels);
    // The noise left after the filter, measured between pixels whose taps
    // share nothing; the threshold keeps clear of it, and a faint dot is
    // told from the white by that alone.
    return order > 0 ? FindSpotsIn(page, rows, order + 1, filter.noiseFactor, filter.minDarkness, share)
                     : FindSpotsIn(page, rows, 1, 4, kMinDarkness, share);
  }
  const std::int32_t side = std::max(1, filter.box | 1);
  RowSource rows(page, side);
  // The threshold keeps clear of the noise left after smoothing (measured
  // between pixels a box apart, whose boxes share nothing): four times its
  // level on a page seen as it is, three and a half on a smoothed one,
  // whose dots are fainter.
  return side > 1 ? FindSpotsIn(page, rows, side, 3.5, 0.06, share)
                  : FindSpotsIn(page, rows, 1, 4, kMinDarkness, share, pageNoise);
}

namespace {

// The white about pixel (cx, cy) in linear light: the median level of the
// ring of pixels `ring` from it, which lies on the page. `levels` is room
// for the ring's levels.
double RingWhite(const GrayImage& page, std::int32_t cx, std::int32_t cy, std::int32_t ring, std::vector<int>& levels) {
  const std::array<std::uint8_t, 256>& linear = LinearLevels();
  levels.clear();
  for (std::int32_t d = -ring; d <= ring; ++d) {
    levels.push_back(linear[page.At(cx + d, cy - ring)]);
    levels.push_back(linear[page.At(cx + d, cy + ring)]);
    if (d != -ring && d != ring) {
      levels.push_back(linear[page.At(cx - ring, cy + d)]);
      levels.push_back(linear[page.At(cx + ring, cy + d)]);
    }
  }
  std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
  return levels[levels.size() / 2];
}

// Calls visit(ink) for a sample of the spots (500 at most), where ink(half)
// is the ink of the square of half side `half` about the pixel of the
// spot's centre, summed in linear light against the white of the ring of
// pixels `ring` from it (its median), in pixels of full black. Spots too
// near the page's edge for the ring, or on a white too dark to tell ink
// from, are left out.
template <class Visit>
void AboutSpots(const GrayImage& page, const std::vector<Spot>& spots, std::int32_t ring, Visit visit) {
  if (!Valid(page) || spots.empty()) return;
  const std::array<std::uint8_t, 256>& linear = LinearLevels();
  const std::size_t step = std::max<std::size_t>(1, spots.size() / 500);
  std::vector<int> levels;
  for (std::size_t i = 0; i < spots.size(); i += step) {
    const auto cx = static_cast<std::int32_t>(std::floor(spots[i].x));
    const auto cy = static_cast<std::int32_t>(std::floor(spots[i].y));
    if (cx < ring || cy < ring || cx >= page.width - ring || cy >= page.height - ring) continue;
    const double white = RingWhite(page, cx, cy, ring, levels);
    if (white < 16) continue;
    visit([&](std::int32_t half) {
      double sum = 0;
      for (std::int32_t dy = -half; dy <= half; ++dy)
        for (std::int32_t dx = -half; dx <= half; ++dx) sum += (white - linear[page.At(cx + dx, cy + dy)]) / white;
      return sum;
    });
  }
}

}  // namespace

double MedianInk(const GrayImage& page, const std::vector<Spot>& spots) {
  std::vector<double> inks;
  AboutSpots(page, spots, 3, [&](const auto& ink) { inks.push_back(ink(2)); });
  if (inks.empty()) return 0;
  std::nth_element(inks.begin(), inks.begin() + static_cast<std::ptrdiff_t>(inks.size() / 2), inks.end());
  return inks[inks.size() / 2];
}

double CoreShare(const GrayImage& page, const std::vector<Spot>& spots) {
  double core = 0, all = 0;
  AboutSpots(page, spots, 4, [&](const auto& ink) {
    core += ink(1);
    all += ink(3);
  });
  return all > 0 ? core / all : 1;
}

InkCentre FindInkCentre(const GrayImage& page, double x, double y, double sigma, double maxMove,
                        std::vector<int>& levels) {
  InkCentre out;
  constexpr std::int32_t kRing = 4, kHalf = 3;
  const auto cx = static_cast<std::int32_t>(std::floor(x));
  const auto cy = static_cast<std::int32_t>(std::floor(y));
  if (!Valid(page) || cx < kRing || cy < kRing || cx >= page.width - kRing || cy >= page.height - kRing) return out;
  const double white = RingWhite(page, cx, cy, kRing, levels);
  if (white < 16) return out;
  const std::array<std::uint8_t, 256>& linear = LinearLevels();
  const double twoSigma2 = 2 * sigma * sigma;
  double px = x, py = y;
  // The window moves by less each round as it nears the centre; ten rounds
  // bring it within a few hundredths of a pixel.
  for (int round = 0; round < 10; ++round) {
    const auto wx = static_cast<std::int32_t>(std::floor(px)), wy = static_cast<std::int32_t>(std::floor(py));
    if (wx < kHalf || wy < kHalf || wx >= page.width - kHalf || wy >= page.height - kHalf) return out;
    double sum = 0, sx = 0, sy = 0;
    for (std::int32_t dy = -kHalf; dy <= kHalf; ++dy)
      for (std::int32_t dx = -kHalf; dx <= kHalf; ++dx) {
        const double ux = wx + dx + 0.5 - px, uy = wy + dy + 0.5 - py;
        const double ink =
            std::exp(-(ux * ux + uy * uy) / twoSigma2) * (white - linear[page.At(wx + dx, wy + dy)]) / white;
        sum += ink;
        sx += ink * ux;
        sy += ink * uy;
      }
    if (sum <= 0) return out;
    const double mx = std::clamp(sx / sum, -1.0, 1.0), my = std::clamp(sy / sum, -1.0, 1.0);
    px += mx;
    py += my;
    if (std::hypot(px - x, py - y) > maxMove) return out;
    if (mx * mx + my * my < 1e-4) break;
  }
  out.x = px;
  out.y = py;
  out.found = true;
  return out;
}

std::vector<Spot> PlaceByInk(const GrayImage& page, const std::vector<Spot>& spots, double sigma, double maxMove) {
  std::vector<Spot> placed = spots;
  std::vector<int> levels;
  for (Spot& spot : placed) {
    const InkCentre c = FindInkCentre(page, spot.x, spot.y, sigma, maxMove, levels);
    if (!c.found) continue;
    spot.x = c.x;
    spot.y = c.y;
  }
  return placed;
}

}  // namespace dotsmith::scan
