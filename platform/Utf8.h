#pragma once

#include <cstddef>
#include <string_view>

namespace dotsmith {

// One character of UTF-8 text: its code and the number of bytes it takes.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;  // 0: no well-formed character starts there
  bool operator==(const Utf8Character&) const = default;
};

// Whether `byte` continues a sequence rather than starting one.
constexpr bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character whose sequence starts at `bytes[at]` (`at` < size). A byte
// that starts no sequence, a sequence cut short by the end or by a byte that
// does not continue it, an overlong form, a surrogate and a code past
// U+10FFFF are no character: their length is 0.
constexpr Utf8Character Utf8CharacterAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t least = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07u;
  } else {
    return {};
  }
  if (length > bytes.size() - at) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(bytes[at + i])) return {};
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

}  // namespace dotsmith
