#include "render/PatternImage.h"

#include <cstring>

namespace dotsmith {

PatternImage::PatternImage(std::int32_t side) : side_(side) {
  ids_.assign(static_cast<std::size_t>(side), 0);
  AddRow();
}

std::size_t PatternImage::AddRow() {
  const auto width = static_cast<std::size_t>(side_);
  auto row = std::make_unique<std::uint8_t[]>(width == 0 ? 1 : width);
  std::memset(row.get(), kWhite, width);
  rows_.push_back(std::move(row));
  return rows_.size() - 1;
}

std::uint8_t* PatternImage::UnshareRow(std::int32_t y) {
  const std::size_t old = RowIdOf(y);
  const std::size_t fresh = AddRow();
  std::memcpy(rows_[fresh].get(), rows_[old].get(), static_cast<std::size_t>(side_));
  AssignRow(y, fresh);
  return rows_[fresh].get();
}

}  // namespace dotsmith
