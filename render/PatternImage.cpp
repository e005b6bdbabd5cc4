#include "render/PatternImage.h"

#include <cstring>

namespace dotsmith {

PatternImage::PatternImage(std::int32_t side) : side_(side) {
  ids_.assign(static_cast<std::size_t>(side), 0);
  AddRow();
}

std::size_t PatternImage::AddRow() {
  const std::size_t id = AddUnfilledRow();
  std::memset(rows_[id].get(), kWhite, static_cast<std::size_t>(side_));
  return id;
}

std::size_t PatternImage::AddUnfilledRow() {
  const auto width = static_cast<std::size_t>(side_);
  rows_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(width == 0 ? 1 : width));
  return rows_.size() - 1;
}

std::uint8_t* PatternImage::UnshareRow(std::int32_t y) {
  const std::size_t old = RowIdOf(y);
  const std::size_t fresh = AddUnfilledRow();
  std::memcpy(rows_[fresh].get(), rows_[old].get(), static_cast<std::size_t>(side_));
  AssignRow(y, fresh);
  return rows_[fresh].get();
}

}  // namespace dotsmith
