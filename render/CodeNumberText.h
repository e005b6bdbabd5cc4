#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/FontMatch.h"

// The code number drawn into an image: the code string in the serif face
// "Times New Roman" (or the face the system matches for it), at a character
// cell height of 58 pixels, without kerning, monochrome.
namespace dotsmith {

inline constexpr std::string_view kCodeNumberFamily = "Times New Roman";
// Character cell height: the face's ascent plus descent, in pixels.
inline constexpr std::int32_t kCodeNumberCellHeight = 58;

// Black pixels of a text, placed relative to the text box's top-left corner.
// The text box is `advance` wide and `cellHeight` high; glyphs may reach
// beyond it.
struct TextMask {
  std::int32_t left = 0;  // position of column 0 of `black` in the text box
  std::int32_t top = 0;   // position of row 0 of `black` in the text box
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> black;  // width * height entries, row by row, 1 = black

  std::int32_t baseline = 0;    // row of the baseline in the text box: the ascent
  std::int32_t cellHeight = 0;  // ascent plus descent
  std::int32_t advance = 0;     // pen position after the last glyph

  bool IsBlack(std::int32_t x, std::int32_t y) const {
    return black[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
  }
};

class CodeNumberFont {
 public:
  // The process-wide font, found and loaded on first use.
  static const CodeNumberFont& Shared();

  virtual ~CodeNumberFont() = default;
  // False when no font could be found or loaded; nothing is then drawn.
  virtual bool Available() const = 0;
  // The family actually used ("Liberation Serif" on Debian), empty if none.
  virtual std::string FamilyName() const = 0;
  // The black pixels of `text` with the text box's top-left at (0, 0).
  virtual TextMask Render(std::string_view text) const = 0;
};

// The face that the system's font configuration matches for `family`, sized to
// the code number's cell height. Never null; Available() is false when no
// usable scalable font file is matched.
std::unique_ptr<CodeNumberFont> LoadCodeNumberFont(std::string_view family);

// The face `faceIndex` of the font file at `path`, sized the same way. Never
// null; Available() is false when the file cannot be loaded as a scalable face.
std::unique_ptr<CodeNumberFont> LoadCodeNumberFontFile(const std::string& path, int faceIndex = 0);

// The face of `match` sized the same way, its glyphs taken from the glyph
// cache at `glyphCachePath` (render/GlyphCache.h) while the cache holds them
// for this file and text library; the face is opened only for a glyph the
// cache lacks, and glyphs rendered then are stored there. Never null;
// Available() is false without a match. CodeNumberFont::Shared() is this
// with the remembered match and GlyphCachePath().
std::unique_ptr<CodeNumberFont> LoadRememberedCodeNumberFont(std::optional<MatchedFont> match,
                                                             const std::string& glyphCachePath);

}  // namespace dotsmith
