#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scan/GrayImage.h"

namespace dotsmith::scan {

// The rows FindSpots reads: the page's own, or the page smoothed by a box
// mean of side `side` (odd), rounding to the nearest level, with the edge
// rows and columns repeated beyond the page. A smoothed row is made when it
// is asked for, from the column sums of the rows about it, which follow the
// row asked for: rows asked for in order cost a few additions a pixel, and
// no smoothed copy of the page is ever held.
class RowSource {
 public:
  RowSource(const GrayImage& page, std::int32_t side);

  // Row y, valid until the next call.
  const std::uint8_t* Row(std::int32_t y);

  // Whether the rows given stay as they are (the page's own).
  bool Staying() const { return side_ <= 1; }

  // The pixels of the box of `width` x `height` from (x0, y0), all on the
  // page, row by row: summed along x once for its rows and those about
  // them, then down.
  void Box(std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height,
           std::vector<std::uint8_t>& out) const;

 private:
  const std::uint8_t* PageRow(std::int32_t y) const {
    return page_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_);
  }

  const GrayImage& page_;
  std::int32_t w_, h_, side_, r_;
  std::int32_t current_ = -1;
  std::vector<std::uint16_t> columns_;  // column sums, with r_ beyond each end
  std::vector<std::uint32_t> sums_;     // box sums along the row
  std::vector<std::uint8_t> row_;
  std::vector<std::uint8_t> mean_;
  std::uint32_t divisor_ = 0;  // the rounded mean is ((sum + area / 2) * divisor_) >> divisorShift_
  int divisorShift_ = 0;
};

// The rows the dot finder reads through a Gaussian: the binomial filter of
// order n (n + 1 taps each way, sigma sqrt(n) / 2), on the page's levels
// looked up in `levels` (linear light, or as stored), rounding to the
// nearest level, with the edge rows and columns repeated beyond the page.
// No filtered copy of the page is held: a row is made when it is asked for.
//
// The binomial filter of order n is n sums of neighbouring pairs, and so it
// is made, two at a time: along a row, each page row in turn, then down the
// columns, where the sums of each even order are kept for the last two rows
// taken in. A row asked for below the last, within n + 1 rows, takes in only
// the rows between; any other starts again from the n + 1 rows about it. The
// sums are of whole numbers and never overflow, so every row is exactly the
// weighted sum of the taps, rounded.
class GaussianRows {
 public:
  GaussianRows(const GrayImage& page, std::int32_t order, const std::array<std::uint8_t, 256>& levels);

  // Row y, valid until the next call.
  const std::uint8_t* Row(std::int32_t y);

  // The rows given do not stay: each is overwritten by the next.
  static bool Staying() { return false; }

  // The pixels of the box of `width` x `height` from (x0, y0), all on the
  // page, row by row, however the rows were asked for: filtered along x
  // once for its rows and those about them, then down.
  void Box(std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height,
           std::vector<std::uint8_t>& out) const;

 private:
  const std::uint8_t* PageRow(std::int32_t y) const {
    return page_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_);
  }
  // Page row y filtered along x, into along_.
  void Along(std::int32_t y);
  // Takes along_ in as row k, below the rows taken in so far; sum holds the
  // full filter of the rows it now ends.
  template <class Sum>
  void TakeIn(std::vector<Sum>& pairs, std::vector<Sum>& sum, std::int32_t k);
  template <class Sum>
  void BoxIn(std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height,
             std::vector<std::uint8_t>& out) const;
  template <class Sum>
  const std::uint8_t* RowFrom(std::vector<Sum>& pairs, std::vector<Sum>& sum, std::int32_t y);

  const GrayImage& page_;
  const std::array<std::uint8_t, 256>& levels_;
  std::int32_t w_, h_, r_, order_;
  std::int32_t current_ = -1;
  std::int32_t last_ = 0;  // the last row taken in, while taken_ is true
  bool taken_ = false;
  std::vector<std::uint32_t> taps_;  // binomial coefficients, for Box
  std::vector<std::uint32_t> along_;
  // The sums of the even orders 0 to n - 2, two rows of each, in 32 bits
  // while the full sum fits them (order 12 and below), else in 64.
  std::vector<std::uint32_t> pairs32_, sum32_;
  std::vector<std::uint64_t> pairs64_, sum64_;
  std::vector<std::uint8_t> row_;
};

}  // namespace dotsmith::scan
