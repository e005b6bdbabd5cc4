/*
 * Saves a GlyphSet as lines of text and reads it back. The writer puts down the header, the
 * caller's key, the renderer, the cell's ascent and descent, and then one line per glyph present;
 * the reader expects the same order. The first line that does not fit makes the reader return
 * nothing, so a caller gets the whole stored set or none of it.
 */
#include "render/GlyphCache.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

#include "platform/AtomicFile.h"
#include "render/FontMatchCache.h"

namespace dotsmith {
namespace {

constexpr std::string_view kHeader = "dotsmith code number glyphs 2";
// Larger than any glyph of a 58-pixel cell; a bigger one marks a garbled file.
constexpr std::int32_t kMaxGlyphSide = 1024;
constexpr char kHexDigits[] = "0123456789abcdef";

// Reads the blank-separated integers of `text` into `values`; false unless
// there are exactly that many.
bool ParseIntegers(std::string_view text, std::span<std::int32_t> values) {
  // std::from_chars does not skip blanks itself, hence the inner loop. On failure some of `values`
  // may already be overwritten, so callers must discard them.
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::int32_t& value : values) {
    while (at < end && *at == ' ') ++at;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next == at) return false;
    at = next;
  }
  return at == end;
}

// Pixels are stored four to a hexadecimal digit, in whole bytes.
std::size_t HexDigitsFor(std::size_t pixels) { return (pixels + 7) / 8 * 2; }

// Upper-case digits are refused too, as the writer takes its digits from kHexDigits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A glyph line: character code, left, top, width, height, advance, then the
// pixels eight to a byte in hexadecimal, or "-" for none.
bool ParseGlyph(std::string_view line, GlyphSet& set) {
  // The last blank parts the pixels from the six numbers. It is left out of the text given to
  // ParseIntegers, which fails on anything after the last number.
  const std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos) return false;
  std::int32_t v[6];
  if (!ParseIntegers(line.substr(0, space), v)) return false;
  const std::int32_t code = v[0];
  Glyph glyph{v[1], v[2], v[3], v[4], v[5], {}};
  // The range check comes first because the code is used as an index. A second line for the same
  // code is refused, which discards the whole file.
  if (code < 0 || code > 255 || set.glyphs[static_cast<std::size_t>(code)]) return false;
  if (glyph.width < 0 || glyph.height < 0 || glyph.width > kMaxGlyphSide || glyph.height > kMaxGlyphSide) return false;
  const std::string_view hex = line.substr(space + 1);
  const std::size_t pixels = static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height);
  if (hex == "-") {
    if (pixels != 0) return false;
  } else {
    // A 5 x 3 glyph has 15 pixels and needs (15 + 7) / 8 * 2 = 4 digits. These decode into 16
    // entries, and the last, a padding bit, is cut off below.
    if (pixels == 0 || hex.size() != HexDigitsFor(pixels)) return false;
    glyph.black.resize(HexDigitsFor(pixels) * 4);
    for (std::size_t digit = 0; digit < hex.size(); ++digit) {
      const int value = HexValue(hex[digit]);
      if (value < 0) return false;
      for (std::size_t bit = 0; bit < 4; ++bit) {
        // The highest bit is the leftmost pixel: 'a' is 1010 and gives 1, 0, 1, 0.
        glyph.black[4 * digit + bit] = static_cast<std::uint8_t>((value >> (3 - bit)) & 1);
      }
    }
    glyph.black.resize(pixels);
  }
  set.glyphs[static_cast<std::size_t>(code)] = std::move(glyph);
  return true;
}

}  // namespace

std::string GlyphCachePath() {
  const std::string folder = FontCacheFolder();
  return folder.empty() ? std::string() : folder + "/code-number-glyphs";
}

std::optional<GlyphSet> ReadGlyphCache(const std::string& cachePath, const std::string& key) {
  if (cachePath.empty()) return std::nullopt;
  std::ifstream in(cachePath);
  std::string line;
  if (!std::getline(in, line) || line != kHeader || !std::getline(in, line) || line != key) return std::nullopt;
  GlyphSet set;
  if (!std::getline(in, set.renderer)) return std::nullopt;
  std::int32_t cell[2];
  if (!std::getline(in, line) || !ParseIntegers(line, cell) || cell[0] < 0 || cell[1] < 0) return std::nullopt;
  set.ascent = cell[0];
  set.descent = cell[1];
  while (std::getline(in, line)) {
    if (!ParseGlyph(line, set)) return std::nullopt;
  }
  // The loop ends on a read error as well as at the end of the file; only the latter gives a
  // usable set.
  if (in.bad()) return std::nullopt;
  return set;
}

void WriteGlyphCache(const std::string& cachePath, const std::string& key, const GlyphSet& set) {
  // A line break in either text would shift the lines after it, so such a set is not stored.
  const auto oneLine = [](const std::string& text) { return text.find_first_of("\n\r") == std::string::npos; };
  if (cachePath.empty() || !oneLine(key) || !oneLine(set.renderer)) return;
  std::string text = std::string(kHeader) + '\n' + key + '\n' + set.renderer + '\n';
  text += std::to_string(set.ascent) + ' ' + std::to_string(set.descent) + '\n';
  for (std::size_t code = 0; code < set.glyphs.size(); ++code) {
    const std::optional<Glyph>& glyph = set.glyphs[code];
    if (!glyph) continue;
    // The order must stay that of `v` in ParseGlyph.
    for (const std::int32_t v :
         {static_cast<std::int32_t>(code), glyph->left, glyph->top, glyph->width, glyph->height, glyph->advance}) {
      text += std::to_string(v) + ' ';
    }
    // Without the dash the pixel field would be empty, which ParseGlyph refuses.
    if (glyph->black.empty()) text += '-';
    for (std::size_t digit = 0; digit < HexDigitsFor(glyph->black.size()) && !glyph->black.empty(); ++digit) {
      int value = 0;
      // Positions past the last pixel count as 0: the pixels 1, 0, 1, 1, 0 become 1011 and 0000,
      // written "b0".
      for (std::size_t i = 4 * digit; i < 4 * digit + 4; ++i)
        value = value << 1 | (i < glyph->black.size() && glyph->black[i]);
      text += kHexDigits[value];
    }
    text += '\n';
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path(), ignored);
  WriteFileAtomically(cachePath, text);  // a cache that cannot be written costs the next run a fresh rendering
}

}  // namespace dotsmith
