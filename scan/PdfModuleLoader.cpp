#include "platform/LoadableModule.h"
#include "scan/ImageDecoders.h"
#include "scan/PdfReadModule.h"

namespace dotsmith::decode {

Result DecodePdf(Bytes bytes, const Request& request) {
  static std::string failure;
  static const DecodePdfFunction decode = [] {
    return reinterpret_cast<DecodePdfFunction>(
        LoadProgramModuleSymbol("dotsmith-pdf-read.so", kDecodePdfSymbol, failure));
  }();
  if (decode == nullptr) return Failure(LoadError::kUnsupported, "PDF files cannot be read here: " + failure);
  Result result;
  decode(bytes.data(), bytes.size(), &request, &result);
  return result;
}

}  // namespace dotsmith::decode
