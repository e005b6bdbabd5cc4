#include "render/BitmapWriter.h"

#include <sys/uio.h>

#include <algorithm>
#include <memory>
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

const BitmapColours& GrayBitmapColours() {
  static const BitmapColours colours = [] {
    BitmapColours gray{};
    for (std::size_t v = 0; v < gray.size(); ++v) gray[v].fill(static_cast<std::uint8_t>(v));
    return gray;
  }();
  return colours;
}

WriteOutcome WriteBitmapFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                             const BitmapColours& colours) {
  const auto header = BitmapHeader(image.Side(), resolution);
  const auto side = static_cast<std::size_t>(image.Side());
  const auto stride = static_cast<std::size_t>(RowStride(side));
  // Each distinct row is stored once, as the file holds it, on first use.
  std::vector<std::unique_ptr<std::uint8_t[]>> stored(image.DistinctRows());
  const auto storedRow = [&](std::size_t id) {
    if (!stored[id]) {
      stored[id] = std::make_unique<std::uint8_t[]>(stride);  // zeroed, padding included
      const std::uint8_t* pixels = image.RowData(id);
      std::uint8_t* out = stored[id].get();
      for (std::size_t x = 0; x < side; ++x) std::copy_n(colours[pixels[x]].data(), 3, out + 3 * x);
    }
    return stored[id].get();
  };
  // One gathered write: the header, then every row bottom-up, pointing into the
  // stored rows, so no full-size buffer is ever built.
  std::vector<iovec> blocks;
  blocks.reserve(side + 1);
  blocks.push_back({const_cast<std::uint8_t*>(header.data()), header.size()});
  for (std::int32_t y = image.Side() - 1; y >= 0; --y) blocks.push_back({storedRow(image.RowIdOf(y)), stride});
  AtomicFile file;
  if (!file.Open(path)) return WriteOutcome::kOpenFailed;
  file.WriteGathered(blocks);
  return file.Commit();
}

}  // namespace dotsmith
