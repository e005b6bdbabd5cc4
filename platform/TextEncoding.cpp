#include "platform/TextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace dotsmith {
namespace {

// The length of the UTF-8 sequence at `at`, 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length;
  char32_t min;
  char32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The UTF-8 bytes of the character whose code is the byte's value.
void AppendByteAsCharacter(std::string& out, unsigned char value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
    return;
  }
  out += static_cast<char>(0xC0 | (value >> 6));
  out += static_cast<char>(0x80 | (value & 0x3F));
}

// Closes a conversion descriptor on every path.
class Conversion {
 public:
  Conversion() : cd_(::iconv_open("UTF-8", "CP932")) {}
  ~Conversion() {
    if (Ready()) ::iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string SettingsTextAsUtf8(std::string_view bytes) {
  if (IsUtf8(bytes)) return std::string(bytes);
  Conversion conversion;
  std::string out;
  // A CP932 character takes at most three UTF-8 bytes per byte it has.
  std::string buffer(3 * bytes.size() + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outAt = buffer.data();
    std::size_t outLeft = buffer.size();
    const bool converted =
        conversion.Ready() && ::iconv(conversion.get(), &in, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1);
    const int error = errno;
    out.append(buffer.data(), static_cast<std::size_t>(outAt - buffer.data()));
    if (converted) break;
    if (conversion.Ready() && error == E2BIG) continue;
    // A byte that begins no CP932 character (or an unfinished one at the
    // end) is taken as the character of its value.
    AppendByteAsCharacter(out, static_cast<unsigned char>(*in));
    ++in;
    --inLeft;
  }
  return out;
}

}  // namespace dotsmith
