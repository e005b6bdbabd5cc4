// Rendering and writing of one image, without process start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "print/ImageFormats.h"
#include "render/BitmapWriter.h"
#include "render/PatternRenderer.h"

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

}  // namespace
}  // namespace dotsmith

BENCHMARK_MAIN();
