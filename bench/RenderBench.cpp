// Rendering, writing and reading of one image, without process start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print/ImageFormats.h"
#include "render/BitmapWriter.h"
#include "render/PatternRenderer.h"
#include "scan/ImageFile.h"

namespace dotsmith {
namespace {

PatternSettings Settings(std::int32_t resolution, std::int32_t count) {
  PatternSettings s = PatternSettingsFor(TileGeometryOf(resolution), count);
  s.keyDotOffset = 2;
  s.infoDotOffset = 2;
  s.cellValues = BuildCellValues(kInitialDigits, 1);
  s.drawFrame = true;
  return s;
}

void BM_RenderPattern(benchmark::State& state) {
  const PatternSettings s =
      Settings(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(RenderPattern(s, nullptr));
}
BENCHMARK(BM_RenderPattern)->Args({500, 16})->Args({1200, 100});

void BM_WriteBitmapFile(benchmark::State& state) {
  const PatternImage image = RenderPattern(Settings(500, 16), nullptr);
  const std::string path = "/tmp/dotsmith-bench-" + std::to_string(::getpid()) + ".bmp";
  for (auto _ : state) benchmark::DoNotOptimize(WriteBitmapFile(path, image, 500));
  ::unlink(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1228854);
}
BENCHMARK(BM_WriteBitmapFile);

// The default image in each format of the format table, in table order.
void BM_WriteImageFile(benchmark::State& state) {
  const ImageFormat& format = ImageFormats()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(format.name));
  const PatternImage image = RenderPattern(Settings(500, 16), nullptr);
  const std::string path = "/tmp/dotsmith-bench-" + std::to_string(::getpid()) + std::string(format.extension);
  for (auto _ : state) benchmark::DoNotOptimize(format.write(path, image, 500, nullptr));
  ::unlink(path.c_str());
}
BENCHMARK(BM_WriteImageFile)->DenseRange(0, 2);

// Our own image of 1920 x 1920 pixels as a bitmap file of 24 bits a pixel
// (as written) or of 8 (a palette of 256 grays, each pixel its own gray).
std::vector<std::uint8_t> OwnBitmapBytes(int bits) {
  const PatternImage image = RenderPattern(Settings(1200, 20), nullptr);
  const std::string path = "/tmp/dotsmith-bench-" + std::to_string(::getpid()) + ".bmp";
  WriteBitmapFile(path, image, 1200);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ::unlink(path.c_str());
  if (bits == 24) return bytes;
  const auto side = static_cast<std::size_t>(image.Side());
  const std::size_t stride = (side + 3) / 4 * 4, offset = kBitmapHeaderSize + 1024;
  std::vector<std::uint8_t> palette(offset + stride * side, 0);
  std::memcpy(palette.data(), bytes.data(), kBitmapHeaderSize);
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) palette[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put32(2, static_cast<std::uint32_t>(palette.size()));
  put32(10, static_cast<std::uint32_t>(offset));
  palette[28] = 8;
  put32(34, static_cast<std::uint32_t>(stride * side));
  put32(46, 256);
  for (std::uint32_t i = 0; i < 256; ++i) put32(kBitmapHeaderSize + 4 * i, i * 0x010101u);
  for (std::size_t y = 0; y < side; ++y) {
    std::memcpy(&palette[offset + stride * (side - 1 - y)], image.Row(static_cast<std::int32_t>(y)), side);
  }
  return palette;
}

// Reading a bitmap file in gray (range 1) or colour (3), 24 bits a pixel
// (range 0 = 24) or 8; against a copy of the file's bytes, the least that
// touches each of them once.
void BM_ReadBitmap(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = OwnBitmapBytes(static_cast<int>(state.range(0)));
  const bool gray = state.range(1) == 1;
  for (auto _ : state) {
    if (gray) {
      benchmark::DoNotOptimize(LoadGrayPages(bytes));
    } else {
      benchmark::DoNotOptimize(LoadColorImage(bytes));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadBitmap)->Args({24, 1})->Args({24, 3})->Args({8, 1})->Args({8, 3});

void BM_CopyBitmapBytes(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = OwnBitmapBytes(24);
  for (auto _ : state) {
    std::vector<std::uint8_t> copy = bytes;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyBitmapBytes);

}  // namespace
}  // namespace dotsmith

BENCHMARK_MAIN();
