#include "scan/SmoothedRows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dotsmith::scan {

namespace {

// The full sum of order n is at most 255 * 4^n, with half of 4^n added to
// round: within 32 bits up to order 12.
constexpr std::int32_t kMaxOrderIn32Bits = 12;

// `order` (even) sums of neighbouring pairs over a[0] to a[n - 1], two at a
// time: after the k-th, a[i] is the binomial sum of order k over a[i] to
// a[i + k] as they were.
[[gnu::always_inline]] inline void PairSumsIn(std::uint32_t* a, std::int32_t n, std::int32_t order) {
  for (std::int32_t k = 2; k <= order; k += 2) {
    const std::int32_t end = n - k;
    for (std::int32_t i = 0; i < end; ++i) a[i] += 2 * a[i + 1] + a[i + 2];
  }
}

// Takes a row filtered along x in below the rows taken in, two orders at a
// time: the sum of order k + 2 ending at the new row is that of order k
// ending there, twice that ending at the row before and that ending two rows
// before. `pairs` holds two rows of each even order below n, ending at the
// two rows taken in last, the older in row `parity` of the two (the parity
// of the new row's number), where the new row's takes its place; `sum` is
// left with order n, ending at the new row.
template <class Sum>
[[gnu::always_inline]] inline void TakeInRowIn(const std::uint32_t* __restrict along, Sum* __restrict pairs,
                                               Sum* __restrict sum, std::size_t w, std::int32_t order,
                                               std::int32_t parity) {
  for (std::size_t x = 0; x < w; ++x) sum[x] = along[x];
  for (std::int32_t k = 0; k < order; k += 2) {
    Sum* __restrict older = pairs + static_cast<std::size_t>(k + parity) * w;
    const Sum* __restrict before = pairs + static_cast<std::size_t>(k + 1 - parity) * w;
    for (std::size_t x = 0; x < w; ++x) {
      const Sum s = sum[x];
      sum[x] = s + 2 * before[x] + older[x];
      older[x] = s;
    }
  }
}

// The full sums of order n, rounded to levels.
template <class Sum>
[[gnu::always_inline]] inline void RoundRowIn(const Sum* __restrict sum, std::uint8_t* __restrict out, std::size_t w,
                                              std::int32_t order) {
  const Sum half = Sum{1} << (2 * order) >> 1;
  const int shift = 2 * order;
  for (std::size_t x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>((sum[x] + half) >> shift);
}

// The same loops built for the processor's widest vectors, where it has
// them (chosen once, as the gray bitmap reading chooses its own).
void PairSumsPlain(std::uint32_t* a, std::int32_t n, std::int32_t order) { PairSumsIn(a, n, order); }
template <class Sum>
void TakeInRowPlain(const std::uint32_t* along, Sum* pairs, Sum* sum, std::size_t w, std::int32_t order,
                    std::int32_t parity) {
  TakeInRowIn(along, pairs, sum, w, order, parity);
}
template <class Sum>
void RoundRowPlain(const Sum* sum, std::uint8_t* out, std::size_t w, std::int32_t order) {
  RoundRowIn(sum, out, w, order);
}
#if defined(__x86_64__)
template <class Sum>
__attribute__((target("avx2"))) void RoundRowWide(const Sum* sum, std::uint8_t* out, std::size_t w,
                                                  std::int32_t order) {
  RoundRowIn(sum, out, w, order);
}
__attribute__((target("avx2"))) void PairSumsWide(std::uint32_t* a, std::int32_t n, std::int32_t order) {
  PairSumsIn(a, n, order);
}
template <class Sum>
__attribute__((target("avx2"))) void TakeInRowWide(const std::uint32_t* along, Sum* pairs, Sum* sum, std::size_t w,
                                                   std::int32_t order, std::int32_t parity) {
  TakeInRowIn(along, pairs, sum, w, order, parity);
}
// In 32 bits, eight columns at a time through every order, the sum held in
// a register: the same sums as TakeInRowIn.
template <>
__attribute__((target("avx2"))) void TakeInRowWide(const std::uint32_t* along, std::uint32_t* pairs, std::uint32_t* sum,
                                                   std::size_t w, std::int32_t order, std::int32_t parity) {
  std::size_t x = 0;
  for (; x + 8 <= w; x += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(along + x));
    for (std::int32_t k = 0; k < order; k += 2) {
      auto* older = reinterpret_cast<__m256i*>(pairs + static_cast<std::size_t>(k + parity) * w + x);
      const auto* before = reinterpret_cast<const __m256i*>(pairs + static_cast<std::size_t>(k + 1 - parity) * w + x);
      const __m256i o = _mm256_loadu_si256(older), b = _mm256_loadu_si256(before);
      _mm256_storeu_si256(older, s);
      s = _mm256_add_epi32(_mm256_add_epi32(s, _mm256_slli_epi32(b, 1)), o);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sum + x), s);
  }
  for (; x < w; ++x) {
    std::uint32_t s = along[x];
    for (std::int32_t k = 0; k < order; k += 2) {
      std::uint32_t& older = pairs[static_cast<std::size_t>(k + parity) * w + x];
      const std::uint32_t before = pairs[static_cast<std::size_t>(k + 1 - parity) * w + x];
      const std::uint32_t next = s + 2 * before + older;
      older = s;
      s = next;
    }
    sum[x] = s;
  }
}
bool Wide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

void PairSums(std::uint32_t* a, std::int32_t n, std::int32_t order) {
#if defined(__x86_64__)
  if (Wide()) return PairSumsWide(a, n, order);
#endif
  PairSumsPlain(a, n, order);
}

template <class Sum>
void TakeInRow(const std::uint32_t* along, Sum* pairs, Sum* sum, std::size_t w, std::int32_t order,
               std::int32_t parity) {
#if defined(__x86_64__)
  if (Wide()) return TakeInRowWide(along, pairs, sum, w, order, parity);
#endif
  TakeInRowPlain(along, pairs, sum, w, order, parity);
}

template <class Sum>
void RoundRow(const Sum* sum, std::uint8_t* out, std::size_t w, std::int32_t order) {
#if defined(__x86_64__)
  if (Wide()) return RoundRowWide(sum, out, w, order);
#endif
  RoundRowPlain(sum, out, w, order);
}

// A box's column sums moved down a row: the row that leaves taken out, the
// row that enters added.
[[gnu::always_inline]] inline void MoveColumnsIn(std::uint16_t* __restrict columns, const std::uint8_t* __restrict out,
                                                 const std::uint8_t* __restrict in, std::size_t w) {
  for (std::size_t x = 0; x < w; ++x) columns[x] = static_cast<std::uint16_t>(columns[x] - out[x] + in[x]);
}

// The rounded box means along a row from its padded column sums: the sum
// of the 2 r + 1 about each pixel, divided by the area as a product and a
// shift.
[[gnu::always_inline]] inline void BoxMeansIn(const std::uint16_t* __restrict padded, std::uint32_t* __restrict sums,
                                              std::uint8_t* __restrict out, std::size_t w, std::int32_t r,
                                              std::uint32_t half, std::uint32_t factor, int shift) {
  for (std::size_t x = 0; x < w; ++x) sums[x] = padded[x];
  for (std::int32_t k = 1; k <= 2 * r; ++k) {
    const std::uint16_t* from = padded + k;
    for (std::size_t x = 0; x < w; ++x) sums[x] += from[x];
  }
  for (std::size_t x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(((sums[x] + half) * factor) >> shift);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void MoveColumnsWide(std::uint16_t* columns, const std::uint8_t* out,
                                                     const std::uint8_t* in, std::size_t w) {
  MoveColumnsIn(columns, out, in, w);
}
__attribute__((target("avx2"))) void BoxMeansWide(const std::uint16_t* padded, std::uint32_t* sums, std::uint8_t* out,
                                                  std::size_t w, std::int32_t r, std::uint32_t half,
                                                  std::uint32_t factor, int shift) {
  BoxMeansIn(padded, sums, out, w, r, half, factor, shift);
}
#endif

void MoveColumns(std::uint16_t* columns, const std::uint8_t* out, const std::uint8_t* in, std::size_t w) {
#if defined(__x86_64__)
  if (Wide()) return MoveColumnsWide(columns, out, in, w);
#endif
  MoveColumnsIn(columns, out, in, w);
}

void BoxMeans(const std::uint16_t* padded, std::uint32_t* sums, std::uint8_t* out, std::size_t w, std::int32_t r,
              std::uint32_t half, std::uint32_t factor, int shift) {
#if defined(__x86_64__)
  if (Wide()) return BoxMeansWide(padded, sums, out, w, r, half, factor, shift);
#endif
  BoxMeansIn(padded, sums, out, w, r, half, factor, shift);
}

}  // namespace

RowSource::RowSource(const GrayImage& page, std::int32_t side)
    : page_(page), w_(page.width), h_(page.height), side_(side), r_(side / 2) {
  if (side_ > 1) {
    columns_.resize(static_cast<std::size_t>(w_ + 2 * r_));
    sums_.resize(static_cast<std::size_t>(w_));
    row_.resize(static_cast<std::size_t>(w_));
    // The rounded mean of every sum a box can have, looked up rather than
    // divided for each pixel.
    const int area = side_ * side_;
    mean_.resize(static_cast<std::size_t>(255 * area + 1));
    for (std::size_t sum = 0; sum < mean_.size(); ++sum) {
      mean_[sum] = static_cast<std::uint8_t>((static_cast<int>(sum) + area / 2) / area);
    }
    // In a row the rounded mean is a product and a shift, a division by
    // the area: a factor below 2^16 that gives every mean a box can have
    // exactly, where there is one (as for sides 3, 5 and 7).
    const std::uint32_t most = 255 * static_cast<std::uint32_t>(area) + static_cast<std::uint32_t>(area / 2);
    for (int shift = 16; shift < 24 && divisor_ == 0 && most < 65536; ++shift) {
      const std::uint32_t factor =
          ((std::uint32_t{1} << shift) + static_cast<std::uint32_t>(area) - 1) / static_cast<std::uint32_t>(area);
      if (factor >= 65536) break;
      bool exact = true;
      for (std::uint32_t n = 0; n <= most && exact; ++n)
        exact = (n * factor) >> shift == n / static_cast<std::uint32_t>(area);
      if (exact) {
        divisor_ = factor;
        divisorShift_ = shift;
      }
    }
  }
}

const std::uint8_t* RowSource::Row(std::int32_t y) {
  if (side_ <= 1) return PageRow(y);
  if (y == current_) return row_.data();
  std::uint16_t* columns = columns_.data() + r_;
  const auto w = static_cast<std::size_t>(w_);
  if (current_ < 0 || y < current_ || y - current_ > side_) {
    // Column sums over the rows about y, from scratch.
    std::fill(columns, columns + w, 0);
    for (std::int32_t k = -r_; k <= r_; ++k) {
      const std::uint8_t* row = PageRow(std::clamp(y + k, 0, h_ - 1));
      for (std::size_t x = 0; x < w; ++x) columns[x] = static_cast<std::uint16_t>(columns[x] + row[x]);
    }
  } else {
    // Moved down: the row that leaves the box out, the row that enters in.
    for (std::int32_t next = current_ + 1; next <= y; ++next)
      MoveColumns(columns, PageRow(std::clamp(next - 1 - r_, 0, h_ - 1)), PageRow(std::clamp(next + r_, 0, h_ - 1)), w);
  }
  current_ = y;
  // Along the row: the sum of the 2 r + 1 column sums about each pixel,
  // the end columns repeated beyond the row.
  const std::int32_t r = r_;
  std::uint16_t* padded = columns_.data();
  std::fill(padded, padded + r, columns[0]);
  std::fill(columns + w, columns + w + static_cast<std::size_t>(r), columns[w - 1]);
  std::uint32_t* sums = sums_.data();
  std::uint8_t* out = row_.data();
  if (divisor_ != 0) {
    BoxMeans(padded, sums, out, w, r, static_cast<std::uint32_t>(side_ * side_ / 2), divisor_, divisorShift_);
  } else {
    std::copy(padded, padded + w, sums);
    for (std::int32_t k = 1; k <= 2 * r; ++k) {
      const std::uint16_t* from = padded + k;
      for (std::size_t x = 0; x < w; ++x) sums[x] += from[x];
    }
    const std::uint8_t* mean = mean_.data();
    for (std::size_t x = 0; x < w; ++x) out[x] = mean[sums[x]];
  }
  return out;
}

void RowSource::Box(std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height,
                    std::vector<std::uint8_t>& out) const {
  const auto bw = static_cast<std::size_t>(width);
  out.resize(bw * static_cast<std::size_t>(height));
  if (side_ <= 1) {
    for (std::int32_t y = 0; y < height; ++y)
      std::memcpy(out.data() + static_cast<std::size_t>(y) * bw, PageRow(y0 + y) + x0, bw);
    return;
  }
  const std::int32_t span = height + 2 * r_;
  std::vector<int> along(bw * static_cast<std::size_t>(span));
  for (std::int32_t j = 0; j < span; ++j) {
    const std::uint8_t* row = PageRow(std::clamp(y0 - r_ + j, 0, h_ - 1));
    for (std::int32_t x = 0; x < width; ++x) {
      int sum = 0;
      for (std::int32_t dx = -r_; dx <= r_; ++dx) sum += row[std::clamp(x0 + x + dx, 0, w_ - 1)];
      along[static_cast<std::size_t>(j) * bw + static_cast<std::size_t>(x)] = sum;
    }
  }
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      int sum = 0;
      for (std::int32_t k = 0; k < side_; ++k)
        sum += along[static_cast<std::size_t>(y + k) * bw + static_cast<std::size_t>(x)];
      out[static_cast<std::size_t>(y) * bw + static_cast<std::size_t>(x)] = mean_[static_cast<std::size_t>(sum)];
    }
  }
}

GaussianRows::GaussianRows(const GrayImage& page, std::int32_t order, const std::array<std::uint8_t, 256>& levels)
    : page_(page), levels_(levels), w_(page.width), h_(page.height), r_(order / 2), order_(2 * (order / 2)) {
  taps_.assign(1, 1);
  for (std::int32_t k = 0; k < order_; ++k) {
    std::vector<std::uint32_t> next(taps_.size() + 1, 0);
    for (std::size_t i = 0; i < taps_.size(); ++i) {
      next[i] += taps_[i];
      next[i + 1] += taps_[i];
    }
    taps_.swap(next);
  }
  const auto w = static_cast<std::size_t>(w_);
  along_.resize(w + 2 * static_cast<std::size_t>(r_));
  if (order_ <= kMaxOrderIn32Bits) {
    pairs32_.resize(w * static_cast<std::size_t>(order_));
    sum32_.resize(w);
  } else {
    pairs64_.resize(w * static_cast<std::size_t>(order_));
    sum64_.resize(w);
  }
  row_.resize(w);
}

void GaussianRows::Along(std::int32_t y) {
  const std::uint8_t* row = PageRow(y);
  const std::uint8_t* levels = levels_.data();
  const std::int32_t w = w_, r = r_;
  std::uint32_t* a = along_.data();
  const std::uint32_t edge0 = levels[row[0]], edge1 = levels[row[w - 1]];
  for (std::int32_t i = 0; i < r; ++i) {
    a[i] = edge0;
    a[r + w + i] = edge1;
  }
  // Sixteen pixels of full white at a time, as most of a clean page is, the
  // rest looked up one by one.
  const std::uint32_t white = levels[255];
  std::int32_t x = 0;
  for (; x + 16 <= w; x += 16) {
    std::uint64_t eight[2];
    std::memcpy(eight, row + x, sizeof eight);
    if ((eight[0] & eight[1]) == ~std::uint64_t{0}) {
      for (std::int32_t k = 0; k < 16; ++k) a[r + x + k] = white;
    } else {
      for (std::int32_t k = 0; k < 16; ++k) a[r + x + k] = levels[row[x + k]];
    }
  }
  for (; x < w; ++x) a[r + x] = levels[row[x]];
  PairSums(a, w + order_, order_);
}

template <class Sum>
void GaussianRows::TakeIn(std::vector<Sum>& pairs, std::vector<Sum>& sum, std::int32_t k) {
  TakeInRow(along_.data(), pairs.data(), sum.data(), static_cast<std::size_t>(w_), order_, k & 1);
}

template <class Sum>
const std::uint8_t* GaussianRows::RowFrom(std::vector<Sum>& pairs, std::vector<Sum>& sum, std::int32_t y) {
  // Row y ends with the rows of y + r; it needs the n + 1 rows from y - r.
  const std::int32_t end = y + r_;
  // Taken in afresh, n + 1 rows wash out whatever the pair sums held: the
  // full sum of order n reaches back n rows, no further.
  std::int32_t from = end - order_;
  if (taken_ && last_ < end && end - last_ <= order_ + 1) from = last_ + 1;
  for (std::int32_t k = from; k <= end; ++k) {
    Along(std::clamp(k, 0, h_ - 1));
    TakeIn(pairs, sum, k);
  }
  taken_ = true;
  last_ = end;
  RoundRow(sum.data(), row_.data(), static_cast<std::size_t>(w_), order_);
  return row_.data();
}

const std::uint8_t* GaussianRows::Row(std::int32_t y) {
  if (y == current_) return row_.data();
  current_ = y;
  return order_ <= kMaxOrderIn32Bits ? RowFrom(pairs32_, sum32_, y) : RowFrom(pairs64_, sum64_, y);
}

template <class Sum>
void GaussianRows::BoxIn(std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height,
                         std::vector<std::uint8_t>& out) const {
  const auto bw = static_cast<std::size_t>(width);
  const std::size_t padded = bw + 2 * static_cast<std::size_t>(r_);
  const std::int32_t span = height + 2 * r_;
  // The rows of the box and r_ each side of it, filtered along x.
  std::vector<std::uint32_t> along(padded * static_cast<std::size_t>(span));
  for (std::int32_t j = 0; j < span; ++j) {
    const std::uint8_t* row = PageRow(std::clamp(y0 - r_ + j, 0, h_ - 1));
    std::uint32_t* a = along.data() + static_cast<std::size_t>(j) * padded;
    for (std::size_t i = 0; i < padded; ++i)
      a[i] = levels_[row[std::clamp(x0 - r_ + static_cast<std::int32_t>(i), 0, w_ - 1)]];
    PairSums(a, static_cast<std::int32_t>(padded), order_);
  }
  // Then down, column by column.
  out.resize(bw * static_cast<std::size_t>(height));
  const Sum half = Sum{1} << (2 * order_) >> 1;
  std::vector<Sum> sum(bw);
  for (std::int32_t y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), half);
    for (std::int32_t k = 0; k <= 2 * r_; ++k) {
      const Sum tap = taps_[static_cast<std::size_t>(k)];
      const std::uint32_t* a = along.data() + static_cast<std::size_t>(y + k) * padded;
      for (std::size_t x = 0; x < bw; ++x) sum[x] += tap * a[x];
    }
    for (std::size_t x = 0; x < bw; ++x)
      out[static_cast<std::size_t>(y) * bw + x] = static_cast<std::uint8_t>(sum[x] >> (2 * order_));
  }
}

void GaussianRows::Box(std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height,
                       std::vector<std::uint8_t>& out) const {
  if (order_ <= kMaxOrderIn32Bits) {
    BoxIn<std::uint32_t>(x0, y0, width, height, out);
  } else {
    BoxIn<std::uint64_t>(x0, y0, width, height, out);
  }
}

}  // namespace dotsmith::scan
