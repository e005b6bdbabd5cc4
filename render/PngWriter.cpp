#include "render/PngWriter.h"

#include "platform/FileCompare.h"
#include "platform/LoadableModule.h"
#include "render/BitPacking.h"
#include "render/PngEncoderModule.h"

#include <zlib.h>

#include <vector>

namespace dotsmith {
namespace {

// The module's encoder, loaded on the first call; a module that cannot be
// loaded is not looked for again. nullptr, with the loader's words in
// `failure`, without it.
EncodeBilevelPngFunction PngEncoder(std::string& failure) {
  struct Loaded {
    EncodeBilevelPngFunction encode = nullptr;
    std::string failure;
  };
  static const Loaded loaded = [] {
    Loaded module;
    module.encode = reinterpret_cast<EncodeBilevelPngFunction>(
        LoadProgramModuleSymbol(kPngWriteModule, kEncodeBilevelPngSymbol, module.failure));
    return module;
  }();
  failure = loaded.failure;
  return loaded.encode;
}

// The encoded bytes, gathered in memory.
class StringOutput final : public PngOutput {
 public:
  explicit StringOutput(std::string& bytes) : bytes_(bytes) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    bytes_.append(reinterpret_cast<const char*>(data), size);
    return true;
  }

 private:
  std::string& bytes_;
};

// The rows packed eight pixels to a byte, each distinct row once: a set bit
// is white.
std::vector<std::vector<std::uint8_t>> PackedRows(const PatternImage& image) {
  const auto side = static_cast<std::size_t>(image.Side());
  std::vector<std::vector<std::uint8_t>> packed(image.DistinctRows());
  for (std::size_t id = 0; id < packed.size(); ++id) {
    packed[id].resize((side + 7) / 8);
    PackBilevelRow(image.RowData(id), side, packed[id].data());
  }
  return packed;
}

}  // namespace

std::string PngWritingFailure() {
  std::string failure;
  return PngEncoder(failure) != nullptr ? std::string() : "PNG files cannot be written here: " + failure;
}

bool EncodeBilevelPng(std::int64_t width, std::int64_t height, std::int32_t resolution, int compressionLevel,
                      const std::function<const std::uint8_t*(std::int64_t)>& row, PngOutput& out) {
  std::string failure;
  const EncodeBilevelPngFunction encode = PngEncoder(failure);
  if (encode == nullptr) return false;
  PngEncoding encoding;
  encoding.width = width;
  encoding.height = height;
  encoding.resolution = resolution;
  encoding.compressionLevel = compressionLevel;
  encoding.row = [](const void* rows, std::int64_t y) {
    return (*static_cast<const std::function<const std::uint8_t*(std::int64_t)>*>(rows))(y);
  };
  encoding.rows = &row;
  encoding.out = &out;
  return encode(&encoding) && out.Flush();
}

bool EncodePngFile(const PatternImage& image, std::int32_t resolution, std::string& bytes) {
  const std::vector<std::vector<std::uint8_t>> rows = PackedRows(image);
  StringOutput out(bytes);
  const auto row = [&](std::int64_t y) -> const std::uint8_t* {
    return rows[image.RowIdOf(static_cast<std::int32_t>(y))].data();
  };
  // The fastest level: a large pattern compresses in a fraction of the time
  // and still shrinks a thousandfold.
  return EncodeBilevelPng(image.Side(), image.Side(), resolution, Z_BEST_SPEED, row, out);
}

WriteOutcome WritePngFile(const std::string& path, const PatternImage& image, std::int32_t resolution, int* error) {
  std::string bytes;
  if (!EncodePngFile(image, resolution, bytes)) return WriteOutcome::kWriteFailed;
  AtomicFile file;
  WriteOutcome outcome = WriteOutcome::kOpenFailed;
  if (file.Open(path)) {
    file.Write(bytes);
    outcome = file.Commit();
  }
  if (error != nullptr) *error = file.ErrorNumber();
  return outcome;
}

bool PngFileHolds(const std::string& path, const PatternImage& image, std::int32_t resolution) {
  std::string bytes;
  if (!EncodePngFile(image, resolution, bytes)) return false;
  return FileHolds(path, bytes);
}

}  // namespace dotsmith
