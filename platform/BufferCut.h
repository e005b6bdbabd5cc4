#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dotsmith {

// `text` cut to at most limit - 1 bytes, the way a read into a buffer of
// `limit` bytes cuts it; never inside a UTF-8 sequence.
std::string CutToBuffer(std::string_view text, std::size_t limit);

}  // namespace dotsmith
