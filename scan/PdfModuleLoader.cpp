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

PdfLayout DescribePdf(Bytes bytes) {
  static std::string failure;
  static const DescribePdfFunction describe = [] {
    return reinterpret_cast<DescribePdfFunction>(
        LoadProgramModuleSymbol("dotsmith-pdf-read.so", kDescribePdfSymbol, failure));
  }();
  PdfLayout layout;
  layout.type = ImageFileType::kPdf;
  if (describe == nullptr) {
    layout.error = LoadError::kUnsupported;
    layout.detail = "PDF files cannot be read here: " + failure;
    return layout;
  }
  describe(bytes.data(), bytes.size(), &layout);
  return layout;
}

}  // namespace dotsmith::decode
