/*
 * Tests a layout field by field, in LayoutField's order, and returns at the first failure.
 */
#include "commands/DotLayout.h"

#include "render/PatternRenderer.h"

namespace dotsmith {

std::optional<LayoutField> FirstUnusableField(const DotLayout& layout) {
  const std::int64_t halfPitch = TileGeometryOf(layout.resolution).halfPitch;
  if (halfPitch < 1) return LayoutField::kResolution;
  if (layout.dotSize != 1 && layout.dotSize != 2) return LayoutField::kDotSize;
  // halfPitch is at least 1 by now, so the range is never empty.
  if (layout.keyDotOffset < 1 || layout.keyDotOffset > halfPitch) return LayoutField::kKeyDotOffset;
  if (layout.infoDotOffset < 1) return LayoutField::kInfoDotOffset;
  return std::nullopt;
}

}  // namespace dotsmith
