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

}  // namespace dotsmith
