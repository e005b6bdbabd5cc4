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
  // Writes the image whole or not at all (see WriteBitmapFile); `reason`
  // receives why a write failed (the system's reason, or the PDF library's or
  // module loader's), empty when none is known.
  WriteOutcome (*write)(const std::string& path, const PatternImage& image, std::int32_t resolution,
                        std::string* reason);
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
// the pixels on printer dots in gray 0.
WriteOutcome WritePdfImageFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                               std::string* reason = nullptr);

}  // namespace dotsmith
