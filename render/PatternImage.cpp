/*
 * Keeps pixel rows in fixed blocks and lets image rows refer to them by number. A block is never
 * resized, so a row's pointer stays valid while later rows are added, even when the pointer tables
 * grow.
 */
#include "render/PatternImage.h"

#include <algorithm>
#include <cstring>

namespace dotsmith {
namespace {

// The bytes of a block of distinct rows, unless one row is longer.
constexpr std::size_t kRowBlockBytes = std::size_t{64} << 10;

}  // namespace

PatternImage::PatternImage(std::int32_t side) : side_(side) {
  ids_.assign(static_cast<std::size_t>(side), 0);
  AddRow();
}

std::size_t PatternImage::AddRow() {
  const std::size_t id = AddUnfilledRow();
  std::memset(rows_[id], kWhite, static_cast<std::size_t>(side_));
  return id;
}

std::size_t PatternImage::AddUnfilledRow() {
  // At least 1, or a side of 0 would divide by zero below.
  const std::size_t width = std::max<std::size_t>(static_cast<std::size_t>(side_), 1);
  const std::size_t perBlock = std::max<std::size_t>(kRowBlockBytes / width, 1);
  const std::size_t slot = rows_.size() % perBlock;
  // A side of 400 gives 65536 / 400 = 163 rows a block, so row 163 opens the second.
  if (slot == 0) blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(perBlock * width));
  rows_.push_back(blocks_.back().get() + slot * width);
  return rows_.size() - 1;
}

std::uint8_t* PatternImage::UnshareRow(std::int32_t y) {
  const std::size_t old = RowIdOf(y);
  const std::size_t fresh = AddUnfilledRow();
  std::memcpy(rows_[fresh], rows_[old], static_cast<std::size_t>(side_));
  AssignRow(y, fresh);
  return rows_[fresh];
}

}  // namespace dotsmith
