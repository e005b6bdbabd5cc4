#pragma once

#include <cstdint>

#include "render/PngWriter.h"

// What the PNG writing module offers the program: the encoder of 1-bit PNGs
// over libpng and zlib, which the program loads when it first writes a PNG,
// so that every other run starts without those libraries.
namespace dotsmith {

// One encoding, as EncodeBilevelPng takes it: `row(rows, y)` gives row y.
struct PngEncoding {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int32_t resolution = 0;
  int compressionLevel = 0;
  const std::uint8_t* (*row)(const void* rows, std::int64_t y) = nullptr;
  const void* rows = nullptr;
  PngOutput* out = nullptr;
};

// The module's one entry point: encodes `*encoding` as EncodeBilevelPng
// describes (without the final Flush); it lets no exception out.
using EncodeBilevelPngFunction = bool (*)(const PngEncoding* encoding);
inline constexpr char kPngWriteModule[] = "dotsmith-png-write.so";
inline constexpr char kEncodeBilevelPngSymbol[] = "dotsmith_encode_bilevel_png";

}  // namespace dotsmith
