#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The face that labels are set in: a scalable face of the system's font
// configuration that also holds the Japanese characters of audio file names,
// rendered monochrome at any pixel size.
namespace dotsmith {

inline constexpr std::string_view kLabelFontFamily = "IPAPGothic";

// Black pixels of a line of text around its origin, the left end of the
// baseline: column 0 lies `left` pixels right of it, row 0 `top` pixels
// below it (negative: above).
struct LabelMask {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> black;  // width * height entries, row by row, 1 = black

  bool IsBlack(std::int32_t x, std::int32_t y) const {
    return black[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
  }
};

class LabelFont {
 public:
  virtual ~LabelFont() = default;
  // The family actually matched.
  virtual std::string FamilyName() const = 0;
  // The face's file, for writers that embed it.
  virtual const std::string& Path() const = 0;
  virtual int FaceIndex() const = 0;
  // Width of the UTF-8 `text` at an em of `size` pixels, from the face's
  // unhinted advances, in pixels rounded up. Bytes that are no UTF-8 count as
  // the replacement character.
  virtual std::int64_t Width(std::string_view text, std::int32_t size) const = 0;
  // The text's black pixels at an em of `size` pixels, not kerned.
  virtual LabelMask Render(std::string_view text, std::int32_t size) const = 0;
};

// The face fontconfig matches for `family` (a remembered match when there is
// one); nullptr when none can be loaded.
std::unique_ptr<LabelFont> LoadLabelFont(std::string_view family = kLabelFontFamily);

// The process-wide label font, found and loaded on first use; nullptr when
// there is none.
const LabelFont* SharedLabelFont();

}  // namespace dotsmith
