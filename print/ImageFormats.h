#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "render/PatternImage.h"

// The file formats a pattern image can be written in, one entry each: a new
// format is its writer and one more entry.
namespace dotsmith {

struct ImageFormat {
  std::string_view name;       // "bmp": what the settings file and the command line call it
  std::string_view extension;  // ".bmp": the end of the file name
  std::int64_t minSide;        // the smallest image side the format holds
  // The largest image side the format holds at a resolution.
  std::int64_t (*maxSide)(std::int32_t resolution);
  // Writes the image whole or not at all (see WriteBitmapFile); `error`
  // receives the system's error number of a failure, 0 when it has none.
  WriteOutcome (*write)(const std::string& path, const PatternImage& image, std::int32_t resolution, int* error);
  // Whether a file holds exactly what `write` would write: every format
  // writes the same bytes for the same image.
  bool (*holds)(const std::string& path, const PatternImage& image, std::int32_t resolution);
};

// Every format, the default (BMP) first.
std::span<const ImageFormat> ImageFormats();
const ImageFormat& DefaultImageFormat();
// The format of this name, ignoring letter case; nullptr when there is none.
const ImageFormat* FindImageFormat(std::string_view name);

// The image as one PDF page of its physical size (side / R inches square),
// the pixels on printer dots in black ink alone.
WriteOutcome WritePdfImageFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                               int* error = nullptr);

}  // namespace dotsmith
