#include "render/BitmapWriter.h"

#include "platform/FileCompare.h"

#include <sys/uio.h>

#include <cerrno>

#include <vector>

namespace dotsmith {
namespace {

void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The file's bytes as blocks: the header, then every row bottom-up, pointing
// into the shared rows, so no full-size buffer is ever built.
std::vector<iovec> BitmapBlocks(const std::array<std::uint8_t, kBitmapHeaderSize>& header, const PatternImage& image) {
  std::vector<iovec> blocks;
  blocks.reserve(static_cast<std::size_t>(image.Side()) + 1);
  blocks.push_back({const_cast<std::uint8_t*>(header.data()), header.size()});
  for (std::int32_t y = image.Side() - 1; y >= 0; --y) {
    blocks.push_back({const_cast<std::uint8_t*>(image.Row(y)), image.Stride()});
  }
  return blocks;
}

}  // namespace

std::int32_t PixelsPerMetre(std::int32_t resolution) {
  return static_cast<std::int32_t>(std::int64_t{resolution} * 10000 / 254);
}

std::array<std::uint8_t, kBitmapHeaderSize> BitmapHeader(std::int32_t side, std::int32_t resolution) {
  const auto f = static_cast<std::uint32_t>(side);
  const auto imageSize = static_cast<std::uint32_t>(RowStride(f) * f);
  const auto ppm = static_cast<std::uint32_t>(PixelsPerMetre(resolution));
  constexpr std::uint32_t kColourCount = 16777216;
  std::array<std::uint8_t, kBitmapHeaderSize> h{};
  h[0] = 'B';
  h[1] = 'M';
  Put32(&h[2], static_cast<std::uint32_t>(kBitmapHeaderSize) + imageSize);
  Put32(&h[10], static_cast<std::uint32_t>(kBitmapHeaderSize));
  Put32(&h[14], 40);
  Put32(&h[18], f);
  Put32(&h[22], f);
  Put16(&h[26], 1);
  Put16(&h[28], 24);
  Put32(&h[30], 0);
  Put32(&h[34], imageSize);
  Put32(&h[38], ppm);
  Put32(&h[42], ppm);
  Put32(&h[46], kColourCount);
  Put32(&h[50], kColourCount);
  return h;
}

WriteOutcome WriteBitmapFile(const std::string& path, const PatternImage& image, std::int32_t resolution, int* error) {
  const auto header = BitmapHeader(image.Side(), resolution);
  AtomicFile file;
  WriteOutcome outcome = WriteOutcome::kOpenFailed;
  if (file.Open(path)) {
    file.WriteGathered(BitmapBlocks(header, image));
    outcome = file.Commit();
  }
  // Taken before the new file is cleaned up, which may set errno again.
  if (outcome != WriteOutcome::kOk && error != nullptr) *error = errno;
  return outcome;
}

bool BitmapFileHolds(const std::string& path, const PatternImage& image, std::int32_t resolution) {
  const auto header = BitmapHeader(image.Side(), resolution);
  return FileHolds(path, BitmapBlocks(header, image));
}

}  // namespace dotsmith
