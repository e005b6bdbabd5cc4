#pragma once

#include <cstddef>
#include <string_view>

namespace dotsmith {

// A run of bytes in memory that a file is written from or compared with; a
// file's bytes are often a span of them, in order, so that rows stored once
// need not be copied into one buffer. The bytes are not owned.
struct ByteBlock {
  const void* data = nullptr;
  std::size_t size = 0;
};

inline ByteBlock BlockOf(std::string_view bytes) { return {bytes.data(), bytes.size()}; }

}  // namespace dotsmith
