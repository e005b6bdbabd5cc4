#pragma once

#include <cstdint>
#include <optional>

namespace dotsmith {

// The fields that place the dots of a tile: what a printer profile holds and
// what image creation reads from the layout fields.
struct DotLayout {
  std::int32_t resolution = 0;
  std::int32_t dotSize = 0;
  std::int32_t keyDotOffset = 0;
  std::int32_t infoDotOffset = 0;
  bool operator==(const DotLayout&) const = default;
};

// The fields of a layout, in the order in which they are checked.
enum class LayoutField { kResolution, kDotSize, kKeyDotOffset, kInfoDotOffset };

// The first field of `layout` that image creation refuses, nullopt when it
// takes them all: a resolution whose grid leaves no room for a key dot (below
// 100 dpi), a dot size other than 1 or 2, a key dot other than 1 to H pixels
// off its grid point (H: half the grid pitch), an information dot less than
// 1 pixel off its cell centre.
std::optional<LayoutField> FirstUnusableField(const DotLayout& layout);

}  // namespace dotsmith
