#pragma once

#include <cstddef>
#include <cstdint>

namespace dotsmith::ffmpeg {

// The seek of FFmpeg's I/O callbacks over a file held in memory of `size`
// bytes: moves `position` as `whence` (SEEK_SET, SEEK_CUR, SEEK_END) asks
// and returns it, or returns the size for AVSEEK_SIZE, or an error.
std::int64_t SeekInMemory(std::size_t& position, std::size_t size, std::int64_t offset, int whence);

}  // namespace dotsmith::ffmpeg
