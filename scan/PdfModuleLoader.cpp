#include <type_traits>

#include "scan/DecoderModule.h"
#include "scan/ImageDecoders.h"
#include "scan/PdfReadModule.h"

namespace dotsmith::decode {

Result DecodePdf(Bytes bytes, const Request& request) {
  static_assert(std::is_same_v<DecodePdfFunction, DecodeInModuleFunction>);
  return DecodeInModule("dotsmith-pdf-read.so", kDecodePdfSymbol, "PDF", bytes, request);
}

}  // namespace dotsmith::decode
