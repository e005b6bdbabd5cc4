/*
 * Computes the checksum of a dot code and converts between cell values, digits and the code
 * string. BuildCellValues and ParseCodeString both produce cell values in cell order, which
 * ComputeChecksum and FormatCodeString take. Parsing checks form and parity but not the checksum,
 * so a caller that needs that must test it separately.
 */
#include "code/DotCode.h"

namespace dotsmith {
namespace {

constexpr int SwapOneThree(int d) { return (d == 1) ? 3 : (d == 3) ? 1 : d; }
constexpr int SwapZeroTwo(int d) { return (d == 0) ? 2 : (d == 2) ? 0 : d; }

constexpr int DigitOf(std::int32_t value) { return (value / 2) & 3; }

}  // namespace

// With kInitialDigits, a = 3, b = 1, c = 3, dd = 2 and e = 2, so x = 3. Then y = 4 ^ 0 ^ 2 = 6,
// and (6 - 1) & 3 gives 1, the last of those digits.
int ComputeChecksum(const CellValues& values) {
  std::array<int, kCellCount> d{};
  for (int i = 0; i < kChecksumCell; ++i) d[i] = DigitOf(values[i]);
  const int a = SwapZeroTwo(d[13] ^ d[9]);
  const int b = d[6] ^ SwapOneThree(d[2]);
  const int c = d[10] ^ SwapOneThree(d[14]);
  const int dd = d[3] ^ SwapZeroTwo(d[7]);
  const int e = SwapOneThree(d[11]);
  const int x = d[12] ^ d[8] ^ d[5] ^ d[1] ^ e ^ dd ^ c ^ b ^ a;
  // The + 1 is an ordinary addition: 3 + 1 sets bit 2, which the exclusive-ors keep.
  const int y = (x + 1) ^ d[4] ^ d[0];
  return (y - 1) & 3;
}

std::string FormatCodeString(const CellValues& values) {
  std::string text;
  text.reserve(kCodeStringLength);
  for (std::size_t j = 0; j < kCodeStringOrder.size(); ++j) {
    if (j > 0 && j % 4 == 0) text.push_back('-');
    text.push_back(static_cast<char>('0' + (values[kCodeStringOrder[j]] & 7)));
  }
  return text;
}

CellValues BuildCellValues(const CellDigits& digits, int checksumDigit) {
  CellValues values{};
  for (int i = 0; i < kChecksumCell; ++i) values[i] = CellValue(i, digits[i]);
  values[kChecksumCell] = CellValue(kChecksumCell, checksumDigit);
  return values;
}

ParsedCodeString ParseCodeString(std::string_view text) {
  ParsedCodeString result;
  if (text.size() != kCodeStringLength) {
    result.error = CodeStringError::kLength;
    return result;
  }
  // The length check above keeps each index below in range. `pos` runs ahead of `j` by one for
  // each dash passed, at characters 4, 9 and 14.
  std::size_t pos = 0;
  for (std::size_t j = 0; j < kCodeStringOrder.size(); ++j, ++pos) {
    if (j > 0 && j % 4 == 0) {
      if (text[pos] != '-') {
        result.error = CodeStringError::kSeparator;
        result.position = pos;
        return result;
      }
      ++pos;
    }
    const char ch = text[pos];
    if (ch < '0' || ch > '7') {
      result.error = CodeStringError::kValue;
      result.position = pos;
      return result;
    }
    const auto cell = static_cast<std::size_t>(kCodeStringOrder[j]);
    const int value = ch - '0';
    if ((value & 1) != kCellParity[cell]) {
      result.error = CodeStringError::kParity;
      result.position = pos;
      return result;
    }
    // Values are stored as they are accepted, so after an error the array is only partly filled
    // and `error` must be checked first.
    result.values[cell] = value;
  }
  return result;
}

}  // namespace dotsmith
