#include "platform/BufferCut.h"

namespace dotsmith {

std::string CutToBuffer(std::string_view text, std::size_t limit) {
  if (limit == 0) return {};
  if (text.size() < limit) return std::string(text);
  std::size_t end = limit - 1;
  // Step back over continuation bytes so that no character is split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace dotsmith
