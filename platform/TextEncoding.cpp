#include "platform/TextEncoding.h"

#include <iconv.h>

#include <cerrno>

#include "platform/Utf8.h"

namespace dotsmith {
namespace {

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
    const std::size_t length = Utf8CharacterAt(bytes, at).length;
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
