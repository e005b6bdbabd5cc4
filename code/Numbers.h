#pragma once

#include <cstdint>
#include <string_view>

namespace dotsmith {

// A decimal number at the start of a text: leading white space, one optional
// sign, then digits up to the first other byte.
struct LeadingNumber {
  std::int64_t value = 0;  // clamped to the 32-bit range when `overflow`
  bool hasDigits = false;
  bool overflow = false;  // the digits stand for a value beyond 32 bits
};

LeadingNumber ScanLeadingNumber(std::string_view text);

// Reads a decimal number the way strtol with base 10 does: leading white space,
// one optional sign, digits up to the first non-digit; no digits give 0, and a
// value beyond 32 bits is clamped to the nearest end. Audio folder and file
// names and settings-file integers are read so.
std::int32_t ParseLeadingInt(std::string_view text);

}  // namespace dotsmith
