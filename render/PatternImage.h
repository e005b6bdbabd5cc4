#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The F x F pattern raster, one byte per pixel: kBlack for a printer dot,
// kWhite for bare paper, whatever file format it is later written in. A dot
// pattern is periodic, so rows with the same content are held once and
// shared: an image of N x N tiles keeps only its tile's T distinct rows plus
// the rows that the frame and the code number change, whatever N is.
namespace dotsmith {

inline constexpr std::uint8_t kWhite = 255;
inline constexpr std::uint8_t kBlack = 0;

class PatternImage {
 public:
  PatternImage() = default;

  // An image of side x side pixels whose rows all share distinct row 0, white.
  // Throws std::bad_alloc when memory cannot be had.
  explicit PatternImage(std::int32_t side);

  std::int32_t Side() const { return side_; }

  // The code string of the code the image shows; empty for a picture that is no code.
  const std::string& Code() const { return code_; }
  void SetCode(std::string code) { code_ = std::move(code); }

  // Row y (0 = top): Side() bytes, one per pixel.
  const std::uint8_t* Row(std::int32_t y) const { return RowData(RowIdOf(y)); }

  // True when pixel (x, y) is black. Coordinates must lie inside the image.
  bool IsBlack(std::int32_t x, std::int32_t y) const { return Row(y)[static_cast<std::size_t>(x)] == kBlack; }

  // Adds a new distinct row (white) and returns its number.
  std::size_t AddRow();
  // As AddRow, but leaves the row's pixels unset: for a caller that sets
  // every one of them.
  std::size_t AddUnfilledRow();
  std::uint8_t* MutableRowData(std::size_t rowId) { return rows_[rowId]; }
  const std::uint8_t* RowData(std::size_t rowId) const { return rows_[rowId]; }
  std::size_t DistinctRows() const { return rows_.size(); }

  // Makes image row y use distinct row `rowId`.
  void AssignRow(std::int32_t y, std::size_t rowId) {
    ids_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(rowId);
  }
  std::size_t RowIdOf(std::int32_t y) const { return ids_[static_cast<std::size_t>(y)]; }

  // Gives image row y a new distinct row holding a copy of its current content,
  // so that drawing into it changes no other image row, and returns it.
  std::uint8_t* UnshareRow(std::int32_t y);

  // Sets pixel x of a stored row black; x must lie inside the row.
  static void SetBlack(std::uint8_t* row, std::int32_t x) { row[static_cast<std::size_t>(x)] = kBlack; }

 private:
  std::int32_t side_ = 0;
  std::string code_;
  // Distinct rows are stored side by side in blocks of some tens of
  // kilobytes, so that an image's rows take a few allocations, not one each.
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::vector<std::uint8_t*> rows_;  // into blocks_
  std::vector<std::uint32_t> ids_;
};

// An image of side x side pixels whose every row is its own, pixel (x, y)
// set to pixelAt(x, y): for pictures that are no repeated pattern.
template <typename PixelAt>
PatternImage ImageOfPixels(std::int32_t side, PixelAt pixelAt) {
  PatternImage image(side);
  for (std::int32_t y = 0; y < side; ++y) {
    const std::size_t id = image.AddRow();
    image.AssignRow(y, id);
    std::uint8_t* row = image.MutableRowData(id);
    for (std::int32_t x = 0; x < side; ++x) row[x] = pixelAt(x, y);
  }
  return image;
}

}  // namespace dotsmith
