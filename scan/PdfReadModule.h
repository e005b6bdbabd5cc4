#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/ImageDecoders.h"
#include "scan/ImageFile.h"

// What the PDF reading module offers the program: a PDF file's pages rendered
// as decoded pages. The module holds the PDF renderer; the program loads it
// only when it reads a PDF, so that every other run starts without that
// renderer and the many libraries it needs.
namespace dotsmith::decode {

// Decodes the `size` bytes at `data` as `request` asks into `*result`.
using DecodePdfFunction = void (*)(const std::uint8_t* data, std::size_t size, const Request* request, Result* result);
inline constexpr char kDecodePdfSymbol[] = "dotsmith_decode_pdf";

// Describes the `size` bytes at `data`, a PDF file, into `*layout`.
using DescribePdfFunction = void (*)(const std::uint8_t* data, std::size_t size, PdfLayout* layout);
inline constexpr char kDescribePdfSymbol[] = "dotsmith_describe_pdf";

}  // namespace dotsmith::decode
