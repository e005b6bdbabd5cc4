#include "render/BitmapWriter.h"

#include "platform/FileCompare.h"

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

namespace {

// The bytes of a bitmap file as gathered blocks: the header, then every row
// bottom-up, pointing into rows stored once each as the file holds them, so
// no full-size buffer is ever built. The blocks point into the object, which
// therefore stays where it was made.
class BitmapBytes {
 public:
  BitmapBytes(const PatternImage& image, std::int32_t resolution, const BitmapColours& colours)
      : header_(BitmapHeader(image.Side(), resolution)) {
    const auto side = static_cast<std::size_t>(image.Side());
    const auto stride = static_cast<std::size_t>(RowStride(side));
    stored_.resize(image.DistinctRows());
    const auto storedRow = [&](std::size_t id) {
      if (!stored_[id]) {
        stored_[id] = std::make_unique<std::uint8_t[]>(stride);  // zeroed, padding included
        const std::uint8_t* pixels = image.RowData(id);
        std::uint8_t* out = stored_[id].get();
        for (std::size_t x = 0; x < side; ++x) std::copy_n(colours[pixels[x]].data(), 3, out + 3 * x);
      }
      return stored_[id].get();
    };
    blocks_.reserve(side + 1);
    blocks_.push_back({header_.data(), header_.size()});
    for (std::int32_t y = image.Side() - 1; y >= 0; --y) blocks_.push_back({storedRow(image.RowIdOf(y)), stride});
  }
  BitmapBytes(const BitmapBytes&) = delete;
  BitmapBytes& operator=(const BitmapBytes&) = delete;

  std::span<const iovec> Blocks() const { return blocks_; }

 private:
  std::array<std::uint8_t, kBitmapHeaderSize> header_;
  std::vector<std::unique_ptr<std::uint8_t[]>> stored_;
  std::vector<iovec> blocks_;
};

}  // namespace

WriteOutcome WriteBitmapFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                             const BitmapColours& colours, int* error) {
  const BitmapBytes bytes(image, resolution, colours);
  AtomicFile file;
  WriteOutcome outcome = WriteOutcome::kOpenFailed;
  if (file.Open(path)) {
    file.WriteGathered(bytes.Blocks());
    outcome = file.Commit();
  }
  if (error != nullptr) *error = file.ErrorNumber();
  return outcome;
}

bool BitmapFileHolds(const std::string& path, const PatternImage& image, std::int32_t resolution,
                     const BitmapColours& colours) {
  const BitmapBytes bytes(image, resolution, colours);
  return FileHolds(path, bytes.Blocks());
}

}  // namespace dotsmith
