// Bitmap files: uncompressed 1-, 4-, 8-, 24- and 32-bit images, bottom-up or
// top-down, with the 40-byte info header or one of its longer successors. The
// header's colour count is read only where a palette needs it (24-bit files of
// this system state 16777216 there).
#include <algorithm>
#include <array>

#include "scan/ImageDecoders.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace dotsmith::decode {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
// The file header, the longest info header read and a palette of 256 entries.
constexpr std::uint64_t kMostHeadBytes = kFileHeaderSize + 1024 + 256 * 4;
// Bytes of pixel rows read from the file at once.
constexpr std::uint64_t kRowBatchBytes = 64 * 1024;

std::uint32_t Get16(Bytes b, std::size_t at) { return b[at] | std::uint32_t{b[at + 1]} << 8; }
std::uint32_t Get32(Bytes b, std::size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// The samples a pixel of each palette entry comes out as, by sample: the
// first (gray, or red) of every entry, then the second, then the third.
using EntrySamples = std::array<std::array<std::uint8_t, 256>, 3>;

// The `width` pixels of a stored row of `bits` a pixel into `out`, as
// `kChannels` samples each: the samples of the palette entry that the pixel's
// bits name, or its blue, green and red.
template <int kChannels, bool kPalette>
void ReadRow(const std::uint8_t* row, std::int32_t width, std::uint32_t bits, const EntrySamples& entrySamples,
             std::uint8_t* out) {
  const std::size_t bytesPerPixel = bits / 8;
  const std::uint32_t mask = (1u << std::min<std::uint32_t>(bits, 8)) - 1;
  // The entries are looked up in a copy beside the loop: looked up where the
  // caller keeps them, palette pixels read at half the speed.
  EntrySamples entries{};
  if constexpr (kPalette) entries = entrySamples;
  for (std::int32_t x = 0; x < width; ++x) {
    std::uint8_t* pixel = out + static_cast<std::size_t>(x) * kChannels;
    if constexpr (kPalette) {
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      const std::size_t entry = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
      for (std::size_t c = 0; c < kChannels; ++c) pixel[c] = entries[c][entry];
    } else {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
      StorePixel(pixel, 0, kChannels, p[2], p[1], p[0]);
    }
  }
}

// The same for 24- and 32-bit rows read as gray, `kBytes` a pixel: one
// mixing of red, green and blue for every pixel, which gives a gray pixel's
// own level back (the weights sum to one), so that the loop has no branch.
template <std::size_t kBytes>
void ReadGrayRow(const std::uint8_t* row, std::int32_t width, std::uint32_t, const EntrySamples&, std::uint8_t* out) {
  for (std::int32_t x = 0; x < width; ++x) {
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * kBytes;
    out[x] = Luminance(p[2], p[1], p[0]);
  }
}

#if defined(__x86_64__)
// The same for 24-bit rows, sixteen pixels at a time by byte shuffles where
// the processor has them (nearly all do): sixteen gray pixels, the most of
// a page of this system's, are their blue bytes; others are mixed one by one.
__attribute__((target("ssse3"))) void ReadGrayRowByShuffles(const std::uint8_t* row, std::int32_t width,
                                                            std::uint32_t bits, const EntrySamples& entries,
                                                            std::uint8_t* out) {
  // The bytes of one channel out of each of the three loads of 16 bytes,
  // -1 leaving a byte zero: pixel k's blue is byte 3k of the 48.
  const auto plane = [](int channel, int part) {
    alignas(16) std::int8_t at[16];
    for (int k = 0; k < 16; ++k) {
      const int byte = 3 * k + channel - 16 * part;
      at[k] = static_cast<std::int8_t>(byte >= 0 && byte < 16 ? byte : -1);
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(at));
  };
  __m128i pick[3][3];
  for (int c = 0; c < 3; ++c)
    for (int part = 0; part < 3; ++part) pick[c][part] = plane(c, part);
  std::int32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
    const __m128i load[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
    __m128i channel[3];
    for (int c = 0; c < 3; ++c)
      channel[c] =
          _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(load[0], pick[c][0]), _mm_shuffle_epi8(load[1], pick[c][1])),
                       _mm_shuffle_epi8(load[2], pick[c][2]));
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(channel[0], channel[1]), _mm_cmpeq_epi8(channel[1], channel[2]));
    if (_mm_movemask_epi8(same) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), channel[0]);
    } else {
      ReadGrayRow<3>(p, 16, bits, entries, out + x);
    }
  }
  ReadGrayRow<3>(row + static_cast<std::size_t>(x) * 3, width - x, bits, entries, out + x);
}
#endif

// The row loop for 24-bit rows read as gray.
using RowReader = void (*)(const std::uint8_t*, std::int32_t, std::uint32_t, const EntrySamples&, std::uint8_t*);
RowReader GrayRowReader24() {
#if defined(__x86_64__)
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) return ReadGrayRowByShuffles;
#endif
  return ReadGrayRow<3>;
}

}  // namespace

Result DecodeBmp(ByteSource& source, const Request& request) {
  // Headers, masks and palette lie in the first bytes; the rows are read one
  // at a time where they lie, so the file is never held whole.
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kMostHeadBytes)));
  if (!source.Read(0, head)) return Failure(LoadError::kOpen, "the BMP file cannot be read");
  const Bytes bytes(head);
  const std::uint64_t fileSize = source.Size();
  if (bytes.size() < kFileHeaderSize + 16) return Failure(LoadError::kDamaged, "the BMP header is cut short");
  const std::uint32_t dataOffset = Get32(bytes, 10);
  const std::uint32_t infoSize = Get32(bytes, 14);
  if (infoSize < 40 || infoSize > 1024 || bytes.size() < kFileHeaderSize + infoSize) {
    return infoSize == 12 ? Failure(LoadError::kUnsupported, "BMP files with the 12-byte core header are not read")
                          : Failure(LoadError::kDamaged, "the BMP info header is cut short or damaged");
  }
  const auto width = static_cast<std::int32_t>(Get32(bytes, 18));
  const auto rawHeight = static_cast<std::int32_t>(Get32(bytes, 22));
  const std::uint32_t bits = Get16(bytes, 28);
  const std::uint32_t compression = Get32(bytes, 30);
  const std::uint32_t pixelsPerMetre = Get32(bytes, 38);
  const std::uint32_t colourCount = Get32(bytes, 46);

  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -std::int64_t{rawHeight} : rawHeight;
  if (const std::string problem = SizeProblem(width, height, 0, request); !problem.empty()) {
    return Failure(width <= 0 || height <= 0 ? LoadError::kDamaged : LoadError::kTooLarge, problem);
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    return Failure(LoadError::kUnsupported, "BMP files with " + std::to_string(bits) + " bits a pixel are not read");
  }
  // 32-bit files with bit fields are read when their masks, right after the
  // 40 bytes of the info header, are the usual BGRX ones.
  const bool usualMasks = bytes.size() >= 66 && Get32(bytes, 54) == 0x00FF0000 && Get32(bytes, 58) == 0x0000FF00 &&
                          Get32(bytes, 62) == 0x000000FF;
  if (compression != kRgb && !(compression == kBitFields && bits == 32 && usualMasks)) {
    return Failure(LoadError::kUnsupported,
                   "compressed BMP files are not read (compression " + std::to_string(compression) + ")");
  }

  const auto channels = static_cast<std::size_t>(request.channels);
  // Each palette entry's samples (its gray, or its red, green and blue) made
  // once, then copied for every pixel of that entry; entries the file does
  // not hold are black.
  EntrySamples entrySamples{};
  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    const std::uint32_t entries = colourCount == 0 || colourCount > most ? most : colourCount;
    const std::size_t at = kFileHeaderSize + infoSize;
    if (bytes.size() < at + std::size_t{entries} * 4)
      return Failure(LoadError::kDamaged, "the BMP palette is cut short");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t p = at + std::size_t{i} * 4;
      std::uint8_t samples[3];
      StorePixel(samples, 0, request.channels, bytes[p + 2], bytes[p + 1], bytes[p]);
      for (std::size_t c = 0; c < channels; ++c) entrySamples[c][i] = samples[c];
    }
  }

  const std::uint64_t stride = (std::uint64_t{bits} * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
  if (dataOffset > fileSize || (fileSize - dataOffset) / stride < static_cast<std::uint64_t>(height)) {
    return Failure(LoadError::kDamaged, "the BMP pixel data is cut short: " + std::to_string(height) + " rows of " +
                                            std::to_string(stride) + " bytes do not fit the file");
  }

  Result result;
  Page& page = result.pages.emplace_back();
  page.width = width;
  page.height = static_cast<std::int32_t>(height);
  page.dpi = pixelsPerMetre > 0 ? DpiOfPixelsPerMetre(pixelsPerMetre) : 0;
  page.samples.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels);
  // The one row loop, made for the pixel kind and the sample count.
  const RowReader readRow = bits <= 8               ? (request.channels == 1 ? ReadRow<1, true> : ReadRow<3, true>)
                            : request.channels != 1 ? ReadRow<3, false>
                            : bits == 24            ? GrayRowReader24()
                                                    : ReadGrayRow<4>;
  // The rows are read in the order the file stores them, many at a time,
  // so that a file is read straight through rather than a row per read.
  const auto batch = static_cast<std::int64_t>(std::max<std::uint64_t>(1, kRowBatchBytes / stride));
  std::vector<std::uint8_t> stored(static_cast<std::size_t>(stride) *
                                   static_cast<std::size_t>(std::min<std::int64_t>(batch, height)));
  for (std::int64_t first = 0; first < height; first += batch) {
    const std::int64_t rows = std::min<std::int64_t>(batch, height - first);
    const std::span<std::uint8_t> chunk(stored.data(),
                                        static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride));
    if (!source.Read(dataOffset + static_cast<std::uint64_t>(first) * stride, chunk)) {
      return Failure(LoadError::kOpen, "the BMP file cannot be read");
    }
    for (std::int64_t k = 0; k < rows; ++k) {
      const std::int64_t storedRow = first + k;
      const std::int64_t y = topDown ? storedRow : height - 1 - storedRow;
      std::uint8_t* out =
          page.samples.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * channels;
      readRow(chunk.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(stride), width, bits, entrySamples,
              out);
    }
  }
  return result;
}

Result DecodeBmp(Bytes bytes, const Request& request) {
  MemorySource source(bytes);
  return DecodeBmp(source, request);
}

}  // namespace dotsmith::decode
