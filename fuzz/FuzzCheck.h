#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

// Small helpers shared by the fuzz targets.
namespace dotsmith::fuzz {

// Stops the run with a message when a property of the code under test fails;
// libFuzzer then keeps the input as a crash.
inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// What strtoll reads from `text` (up to its first NUL), in base 10.
inline long long ReferenceStrtoll(std::string_view text) {
  const std::string copy(text);
  return std::strtoll(copy.c_str(), nullptr, 10);
}

// The reference of the leading-number readers: strtoll clamped to 32 bits.
inline std::int64_t ReferenceLeadingNumber(std::string_view text) {
  constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
  constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
  const long long value = ReferenceStrtoll(text);
  return value < kMin ? kMin : value > kMax ? kMax : value;
}

// The reference of a dialog edit's number: strtoll, 0 when beyond 32 bits.
inline std::int32_t ReferenceDialogInt(std::string_view text) {
  const long long value = ReferenceStrtoll(text);
  const bool fits =
      value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
  return fits ? static_cast<std::int32_t>(value) : 0;
}

}  // namespace dotsmith::fuzz
