#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/ImageDecoders.h"

// The image readers that live in modules of their own, one per format whose
// library (with the many libraries it needs in turn) only reading such a file
// calls for: the program loads a module when it first reads its format, so
// that every other run starts without them.
namespace dotsmith::decode {

// What each reading module offers: decodes the `size` bytes at `data` as
// `request` asks into `*result`, failures included; it lets no exception out.
using DecodeInModuleFunction = void (*)(const std::uint8_t* data, std::size_t size, const Request* request,
                                        Result* result);

inline constexpr char kPngModule[] = "dotsmith-png-read.so";
inline constexpr char kDecodePngSymbol[] = "dotsmith_decode_png";
inline constexpr char kJpegModule[] = "dotsmith-jpeg-read.so";
inline constexpr char kDecodeJpegSymbol[] = "dotsmith_decode_jpeg";
inline constexpr char kTiffModule[] = "dotsmith-tiff-read.so";
inline constexpr char kDecodeTiffSymbol[] = "dotsmith_decode_tiff";

// Decodes through the function `symbol` of the program's module `fileName`,
// loaded on the first call. When the module cannot be loaded, the failure
// says that `formatName` files cannot be read here, and why.
Result DecodeInModule(const char* fileName, const char* symbol, const char* formatName, Bytes bytes,
                      const Request& request);

}  // namespace dotsmith::decode
