// One image decoder, chosen when building (DOTSMITH_FUZZ_DECODER): the input
// is a whole file of that format, handed to its decoder in gray and in colour
// under a small pixel limit, so that each run explores one format and no
// input takes much memory. Whatever comes back must be a consistent page or
// a failure with a reason.
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "scan/ImageDecoders.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

namespace {

constexpr std::int64_t kFuzzMaxPixels = std::int64_t{1} << 20;

void CheckResult(const decode::Result& result, const decode::Request& request) {
  if (result.error != LoadError::kNone) {
    Check(!result.detail.empty(), "a failure says why");
    return;
  }
  Check(!result.pages.empty(), "a success has a page");
  Check(request.allPages || result.pages.size() == 1, "the first page alone when asked");
  std::int64_t pixels = 0;
  for (const decode::Page& page : result.pages) {
    Check(page.width > 0 && page.height > 0, "a page has pixels");
    const std::int64_t count = std::int64_t{page.width} * page.height;
    Check(page.samples.size() == static_cast<std::size_t>(count * request.channels), "the samples fill the page");
    pixels += count;
  }
  Check(pixels <= request.maxPixels, "the pixel limit holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const decode::Bytes bytes(data, size);
  for (const int channels : {1, 3}) {
    const decode::Request request{channels, channels == 1, kFuzzMaxPixels};
    CheckResult(decode::DOTSMITH_FUZZ_DECODER(bytes, request), request);
  }
  return 0;
}
