#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Rendered glyphs of the code number remembered across runs. Opening the face
// and rendering the dozen glyphs of a code number costs a third of a small
// image's time, and the result depends only on the font file, the text
// library and the cell height; so the glyphs are kept in a small file whose
// key names the font file and the cell height, and which names the library.
namespace dotsmith {

// One rendered glyph: its black pixels relative to the pen position on the
// baseline, and its advance in whole pixels.
struct Glyph {
  std::int32_t left = 0;
  std::int32_t top = 0;  // of the first row, negative above the baseline
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t advance = 0;
  std::vector<std::uint8_t> black;  // width * height entries, row by row, 1 = black; empty for a blank glyph

  bool operator==(const Glyph&) const = default;
};

// A face's cell in whole pixels and the glyphs rendered so far, by character
// code.
struct GlyphSet {
  // The text library that rendered them, as its caller describes it on one
  // line (its file and stamp), so that a new version can be noticed.
  std::string renderer;
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::array<std::optional<Glyph>, 256> glyphs;
};

// FontCacheFolder()/code-number-glyphs; empty when that folder is.
std::string GlyphCachePath();

// The set stored at `cachePath` under `key`; nothing when the file is
// missing, unreadable, garbled or holds another key. Whether its renderer is
// still the one in use is the caller's to check.
std::optional<GlyphSet> ReadGlyphCache(const std::string& cachePath, const std::string& key);

// Stores `glyphs` at `cachePath` under `key`, in place of what was there. A
// key or renderer with a line break, or a file that cannot be written, stores
// nothing: the next run renders afresh.
void WriteGlyphCache(const std::string& cachePath, const std::string& key, const GlyphSet& glyphs);

}  // namespace dotsmith
