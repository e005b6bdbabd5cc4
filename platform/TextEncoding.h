#pragma once

#include <string>
#include <string_view>

namespace dotsmith {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsUtf8(std::string_view bytes);

// A settings value as UTF-8 text. Well-formed UTF-8 is kept as it is; other
// bytes are read as CP932, the code page of the settings files that Windows
// writes. A byte that CP932 cannot read either stands for the character of
// its own value (0x80 becomes U+0080), so that every byte that was there
// comes out as a character and none becomes a replacement character.
std::string SettingsTextAsUtf8(std::string_view bytes);

}  // namespace dotsmith
