/*
 * Scans a signed decimal number at the start of a text and clamps it to 32 bits; ParseLeadingInt
 * keeps just the value, so it cannot tell "0" from a text without digits.
 */
#include "code/Numbers.h"

#include <limits>

namespace dotsmith {

LeadingNumber ScanLeadingNumber(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  LeadingNumber result;
  std::int64_t magnitude = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    result.hasDigits = true;
    // Past kMax + 1 the value is out of range whatever follows; stop growing.
    if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (text[pos] - '0');
  }
  // The negative range reaches one further: "-2147483648" is kept as it is, while "2147483648"
  // sets `overflow` and becomes 2147483647.
  const std::int64_t limit = negative ? kMax + 1 : kMax;
  if (magnitude > limit) {
    result.overflow = true;
    magnitude = limit;
  }
  result.value = negative ? -magnitude : magnitude;
  return result;
}

std::int32_t ParseLeadingInt(std::string_view text) { return static_cast<std::int32_t>(ScanLeadingNumber(text).value); }

}  // namespace dotsmith
