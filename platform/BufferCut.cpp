#include "platform/BufferCut.h"

#include "platform/Utf8.h"

namespace dotsmith {

std::string CutToBuffer(std::string_view text, std::size_t limit) {
  if (limit == 0) return {};
  if (text.size() < limit) return std::string(text);
  std::size_t end = limit - 1;
  // Step back over continuation bytes so that no character is split.
  while (end > 0 && IsUtf8Continuation(text[end])) --end;
  return std::string(text.substr(0, end));
}

}  // namespace dotsmith
