// Pages as the code reader sees them: any size, any pixels, any resolution.
#include "fuzz/FuzzCheck.h"
#include "scan/CodeReader.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

namespace {

void CheckOutcome(const ReadOutcome& o) {
  if (o.codes.empty()) {
    Check(o.failure != ReadFailure::kNone, "no code comes with a failure");
    Check(!o.detail.empty(), "a failure says why");
    return;
  }
  Check(o.failure == ReadFailure::kNone, "a code comes without a failure");
  for (const CodeReading& c : o.codes) {
    for (int cell = 0; cell < kCellCount; ++cell) {
      const std::int32_t v = c.cells[static_cast<std::size_t>(cell)];
      Check(v >= 0 && v <= 7 && (v & 1) == kCellParity[static_cast<std::size_t>(cell)], "cell value of its parity");
    }
    Check(c.checksumOk == ChecksumHolds(c.cells), "checksum flag");
    Check(c.tiles >= 1, "a code is read from a tile at least");
  }
}

}  // namespace

// The first byte sets the width (8 to 263 pixels), the second the stated
// resolution (0, or 300 to 1200 dpi); the rest are the pixels, row by row.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  GrayImage page;
  page.width = 8 + data[0];
  page.dpi = data[1] == 0 ? 0 : 300 + (data[1] % 10) * 100;
  page.height = static_cast<std::int32_t>((size - 2) / static_cast<std::size_t>(page.width));
  page.pixels.assign(data + 2, data + 2 + static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
  CheckOutcome(ReadCode(page));
  CheckOutcome(ReadAllCodes(page));
  return 0;
}
