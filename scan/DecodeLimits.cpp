/*
 * Wraps decoding failures as results, holds image sizes to the side and pixel limits, and copies
 * byte ranges from memory within bounds.
 */
#include "scan/ImageDecoders.h"

#include <algorithm>

// Shared by the decoders of the program and by those of the PDF reading
// module, which is built from this file too.
namespace dotsmith {

namespace decode {

Result Failure(LoadError error, std::string detail) {
  Result result;
  result.error = error;
  result.detail = std::move(detail);
  return result;
}

std::string SizeProblem(std::int64_t width, std::int64_t height, std::int64_t pixelsSoFar, const Request& request) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) return "the image claims " + size;
  // The sides are tested first, so the product is formed only for sides within kMaxLoadSide. With
  // maxPixels 100 and 40 pixels so far, 10 x 6 passes and 10 x 7 is refused.
  if (width > kMaxLoadSide || height > kMaxLoadSide || width * height > request.maxPixels - pixelsSoFar) {
    return "the image claims " + size + (pixelsSoFar > 0 ? " after " + std::to_string(pixelsSoFar) : "") +
           "; at most " + std::to_string(request.maxPixels) + " pixels in all and " + std::to_string(kMaxLoadSide) +
           " a side are read";
  }
  return {};
}

bool MemorySource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // The offset is tested first, so the unsigned subtraction cannot wrap: of 10 bytes, offset 8 can
  // give 2 but not 3.
  if (offset > bytes_.size() || bytes_.size() - offset < out.size()) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

std::int64_t PixelsSoFar(const Result& result) {
  std::int64_t pixels = 0;
  for (const Page& page : result.pages) pixels += std::int64_t{page.width} * page.height;
  return pixels;
}

}  // namespace decode

}  // namespace dotsmith
