#include "render/BitmapWriter.h"

#include "platform/FileCompare.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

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

// A block of memory for stored rows, left uninitialised: every row that is
// written out is stored in full first, so zeroing it would only cost time
// (and, for a large image, touch megabytes twice).
struct RowStorage {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// The block of stored rows kept from one bitmap for the next, up to this size.
constexpr std::size_t kSpareStorageLimit = std::size_t{16} << 20;
RowStorage& SpareStorage() {
  thread_local RowStorage spare;
  return spare;
}

// Turns raster rows into the rows a bitmap file stores. Most pixels are
// either black ink or paper, so eight such pixels are packed to a byte that
// picks their 24 stored bytes from a table; any other pixel is one four-byte
// store whose last byte the next pixel overwrites (a library copy of three
// bytes costs several times as much).
class RowConverter {
 public:
  explicit RowConverter(const BitmapColours& colours) {
    for (std::size_t v = 0; v < wide_.size(); ++v) std::copy(colours[v].begin(), colours[v].end(), wide_[v].begin());
    for (std::size_t bits = 0; bits < eights_.size(); ++bits) {
      for (std::size_t i = 0; i < 8; ++i) {
        const auto& colour = colours[(bits >> (7 - i)) & 1 ? kWhite : kBlack];
        std::copy(colour.begin(), colour.end(), eights_[bits].begin() + static_cast<std::ptrdiff_t>(3 * i));
      }
    }
    gray_ = true;
    for (std::size_t v = 0; v < colours.size(); ++v) {
      for (const std::uint8_t c : colours[v]) gray_ = gray_ && c == v;
    }
  }

  // Stores `side` pixels into `out`, 3 * side bytes, writing nothing beyond.
  void Convert(const std::uint8_t* pixels, std::size_t side, std::uint8_t* out) const {
#if defined(__x86_64__)
    // Gray colours store each pixel's value three times: sixteen pixels at a
    // time by byte shuffles where the processor has them (nearly all do).
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (gray_ && shuffles) return ConvertGrayByShuffles(pixels, side, out);
#endif
    ConvertByTables(pixels, side, out);
  }

 private:
#if defined(__x86_64__)
  __attribute__((target("ssse3"))) void ConvertGrayByShuffles(const std::uint8_t* pixels, std::size_t side,
                                                              std::uint8_t* out) const {
    const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i third = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    std::size_t x = 0;
    for (; x + 16 <= side; x += 16) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
      std::uint8_t* at = out + 3 * x;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_shuffle_epi8(sixteen, first));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), _mm_shuffle_epi8(sixteen, second));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 32), _mm_shuffle_epi8(sixteen, third));
    }
    for (; x < side; ++x) Put(pixels, side, out, x);
  }
#endif

  void ConvertByTables(const std::uint8_t* pixels, std::size_t side, std::uint8_t* out) const {
    // Eight pixels of bare paper, most of a dot pattern, are stored from
    // registers.
    std::uint64_t paper[3];
    std::memcpy(paper, eights_[0xFF].data(), sizeof paper);
    std::size_t x = 0;
    for (; x + 8 <= side; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, pixels + x, 8);
      // Every byte 0x00 or 0xFF: each equals its high bit spread over it.
      constexpr std::uint64_t kHigh = 0x8080808080808080ull;
      if (eight == ~std::uint64_t{0}) {
        std::memcpy(out + 3 * x, paper, sizeof paper);
      } else if (const std::uint64_t high = (eight & kHigh) >> 7; eight == high * 0xFF) {
        // The eight high bits gathered into one byte, the first pixel's on top.
        const auto bits = static_cast<std::uint8_t>((high * 0x8040201008040201ull) >> 56);
        std::memcpy(out + 3 * x, eights_[bits].data(), 24);
      } else {
        for (std::size_t i = x; i < x + 8; ++i) Put(pixels, side, out, i);
      }
    }
    for (; x < side; ++x) Put(pixels, side, out, x);
  }

  void Put(const std::uint8_t* pixels, std::size_t side, std::uint8_t* out, std::size_t x) const {
    // The last pixel's store stays inside its row: the next row may be stored already.
    std::memcpy(out + 3 * x, wide_[pixels[x]].data(), x + 1 < side ? 4 : 3);
  }

  static_assert(kBlack == 0 && kWhite == 0xFF);
  std::array<std::array<std::uint8_t, 4>, 256> wide_{};
  std::array<std::array<std::uint8_t, 24>, 256> eights_{};
  bool gray_ = false;  // every value v stored as (v, v, v)
};

// The converter of the colours last asked for, made again only for others: a
// batch writes image after image in the same colours.
const RowConverter& ConverterFor(const BitmapColours& colours) {
  thread_local std::optional<BitmapColours> made;
  thread_local std::optional<RowConverter> converter;
  if (!made || *made != colours) {
    converter.emplace(colours);
    made = colours;
  }
  return *converter;
}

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
    const RowConverter& converter = ConverterFor(colours);
    // All stored rows in one block. A batch writes image after image, so
    // the block of the last image is taken over: fresh memory of this size
    // would be mapped and zeroed by the system for every image.
    const std::size_t rows = image.DistinctRows();
    storage_ = std::move(SpareStorage());
    if (storage_.size < rows * stride) {
      storage_.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(rows * stride);
      storage_.size = rows * stride;
    }
    std::vector<bool> stored(rows, false);
    const auto storedRow = [&](std::size_t id) {
      std::uint8_t* out = storage_.bytes.get() + id * stride;
      if (!stored[id]) {
        stored[id] = true;
        converter.Convert(image.RowData(id), side, out);
        std::fill(out + 3 * side, out + stride, std::uint8_t{0});  // padding
      }
      return out;
    };
    blocks_.reserve(side + 1);
    blocks_.push_back({header_.data(), header_.size()});
    for (std::int32_t y = image.Side() - 1; y >= 0; --y) blocks_.push_back({storedRow(image.RowIdOf(y)), stride});
  }
  BitmapBytes(const BitmapBytes&) = delete;
  BitmapBytes& operator=(const BitmapBytes&) = delete;
  ~BitmapBytes() {
    if (storage_.size <= kSpareStorageLimit) SpareStorage() = std::move(storage_);
  }

  std::span<const ByteBlock> Blocks() const { return blocks_; }

 private:
  std::array<std::uint8_t, kBitmapHeaderSize> header_;
  RowStorage storage_;
  std::vector<ByteBlock> blocks_;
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
