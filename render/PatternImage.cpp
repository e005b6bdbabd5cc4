#include "render/PatternImage.h"

#include <cstring>

namespace dotsmith {

PatternImage::PatternImage(std::int32_t side)
    : side_(side), stride_(static_cast<std::size_t>(RowStride(static_cast<std::uint64_t>(side)))) {
  ids_.assign(static_cast<std::size_t>(side), 0);
  AddRow();
}

std::size_t PatternImage::AddRow() {
  auto row = std::make_unique<std::uint8_t[]>(stride_ == 0 ? 1 : stride_);
  std::memset(row.get(), kWhite, 3 * static_cast<std::size_t>(side_));
  std::memset(row.get() + 3 * static_cast<std::size_t>(side_), 0, stride_ - 3 * static_cast<std::size_t>(side_));
  rows_.push_back(std::move(row));
  return rows_.size() - 1;
}

std::uint8_t* PatternImage::UnshareRow(std::int32_t y) {
  const std::size_t old = RowIdOf(y);
  const std::size_t fresh = AddRow();
  std::memcpy(rows_[fresh].get(), rows_[old].get(), stride_);
  AssignRow(y, fresh);
  return rows_[fresh].get();
}

}  // namespace dotsmith
