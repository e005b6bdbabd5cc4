// Code strings as `decode` reads them.
#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "fuzz/FuzzCheck.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

// Check aborts on the first property that fails, so each step below may rely on the ones before
// it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const ParsedCodeString parsed = ParseCodeString(text);
  if (parsed.error != CodeStringError::kNone) {
    // A length error is exempt because its position need not lie inside the text: for empty input
    // no position could.
    Check(parsed.error == CodeStringError::kLength || parsed.position < text.size(), "error position inside text");
    return 0;
  }
  // Comparing with the input itself means each set of values has a single accepted spelling.
  Check(FormatCodeString(parsed.values) == text, "a read code string formats back to itself");
  for (int cell = 0; cell < kCellCount; ++cell) {
    const std::int32_t value = parsed.values[static_cast<std::size_t>(cell)];
    // The low bit must equal the cell's parity: where that is 1, only 1, 3, 5 and 7 pass.
    Check(value >= 0 && value <= 7 && (value & 1) == kCellParity[static_cast<std::size_t>(cell)], "cell value");
  }
  const int checksum = ComputeChecksum(parsed.values);
  Check(checksum >= 0 && checksum <= 3, "checksum digit");

  // Decoding ignores cell 15; encoding the decoded numbers gives cells 0-14 back.
  const DecodedAudioNumber decoded = DecodeAudioNumber(parsed.values);
  Check(decoded.folderNumber >= 0 && decoded.folderNumber < kFolderModulus, "folder range");
  Check(decoded.fileNumber >= 0 && decoded.fileNumber <= kMaxFileNumber, "file range");
  const CellValues again = CellValuesOfEncoded(EncodeAudioNumber(decoded.folderNumber, decoded.fileNumber));
  for (int cell = 0; cell < kChecksumCell; ++cell) {
    Check(again[static_cast<std::size_t>(cell)] == parsed.values[static_cast<std::size_t>(cell)], "decode round trip");
  }
  // Compared with the computed checksum, not the parsed cell 15, which may hold a wrong one.
  Check(again[kChecksumCell] == CellValue(kChecksumCell, checksum), "checksum of the re-encoded code");
  return 0;
}
