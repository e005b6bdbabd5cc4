/*
 * Turns an offset and its origin into an absolute position, leaving `position` untouched on an
 * error or a size query.
 */
#include "audio/MemoryIo.h"

#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace dotsmith::ffmpeg {

std::int64_t SeekInMemory(std::size_t& position, std::size_t size, std::int64_t offset, int whence) {
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<std::int64_t>(position); break;
    case SEEK_END: base = static_cast<std::int64_t>(size); break;
    case AVSEEK_SIZE: return static_cast<std::int64_t>(size);
    default: return AVERROR(EINVAL);
  }
  // Only the start bounds a seek: with 100 bytes, SEEK_END and 5 give 105.
  if (base + offset < 0) return AVERROR(EINVAL);
  position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

}  // namespace dotsmith::ffmpeg
