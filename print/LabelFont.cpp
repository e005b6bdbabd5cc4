/*
 * Measures and draws lines of label text with a FreeType face found through the font match cache.
 * LoadLabelFont matches a family, opens its face and hands both library and face to the label font
 * object; SharedLabelFont does this once for the process. Width and Render each split the UTF-8
 * text into code points and load one glyph after another. They share the face, its glyph slot and
 * the size last set, so each holds the mutex for its whole run.
 */
#include "print/LabelFont.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>

#include "platform/Utf8.h"
#include "render/FontMatchCache.h"
#include "render/FreeTypeHandles.h"

namespace dotsmith {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of UTF-8 text; a byte that starts no valid sequence stands
// for one replacement character.
std::vector<char32_t> CodePointsOf(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character character = Utf8CharacterAt(text, at);
    points.push_back(character.length > 0 ? character.code : kReplacement);
    // Stepping a single byte past an invalid one guarantees progress and lets decoding pick up at
    // the next valid character.
    at += character.length > 0 ? character.length : 1;
  }
  return points;
}

class FreeTypeLabelFont final : public LabelFont {
 public:
  FreeTypeLabelFont(LibraryPtr library, FacePtr face, std::string path, int faceIndex, std::string family)
      : library_(std::move(library)),
        face_(std::move(face)),
        path_(std::move(path)),
        faceIndex_(faceIndex),
        family_(std::move(family)) {}

  std::string FamilyName() const override { return family_; }
  const std::string& Path() const override { return path_; }
  int FaceIndex() const override { return faceIndex_; }

  // Sums the advances in 1/64 pixel and rounds once at the end, so rounding errors don't add up
  // over a long text. A glyph that fails to load adds nothing; a size that can't be set gives 0.
  std::int64_t Width(std::string_view text, std::int32_t size) const override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!SetSize(size)) return 0;
    std::int64_t width = 0;  // 1/64 pixel
    for (const char32_t point : CodePointsOf(text)) {
      if (FreeTypeLibrary::Get()->Load_Char(face_.get(), point, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        width += face_->glyph->advance.x;
      }
    }
    // Rounds up: a sum of 65 (just over one pixel) gives 128 / 64 = 2, while 64 gives 1.
    return (width + 63) / 64;
  }

  // Works in two passes: the first renders each glyph and notes where it falls, the second merges
  // them into one mask just large enough for all. The mask's extent is known only after the last
  // glyph, since a glyph may reach left of the origin or below the baseline.
  LabelMask Render(std::string_view text, std::int32_t size) const override {
    struct Placed {
      std::int64_t x;  // of the bitmap's left column, from the origin
      std::int64_t y;  // of its top row
      std::int32_t width;
      std::int32_t rows;
      std::vector<std::uint8_t> black;  // width * rows entries, 1 = black
    };
    std::vector<Placed> placed;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!SetSize(size)) return {};
    std::int64_t pen = 0;
    for (const char32_t point : CodePointsOf(text)) {
      if (FreeTypeLibrary::Get()->Load_Char(face_.get(), point,
                                            FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        continue;
      const FT_GlyphSlot slot = face_->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      // A blank such as a space has no bitmap: it leaves no entry but still moves the pen below.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO && bitmap.buffer != nullptr && bitmap.width > 0 && bitmap.rows > 0) {
        // FreeType counts bitmap_top upwards from the baseline while rows here count downwards,
        // hence the sign: a top of 10 becomes row -10.
        Placed p{pen + slot->bitmap_left, -std::int64_t{slot->bitmap_top}, static_cast<std::int32_t>(bitmap.width),
                 static_cast<std::int32_t>(bitmap.rows),
                 std::vector<std::uint8_t>(static_cast<std::size_t>(bitmap.width) * bitmap.rows)};
        // The pixels are copied out because the next Load_Char overwrites the face's glyph slot.
        UnpackGlyphBitmap(bitmap, p.black.data());
        placed.push_back(std::move(p));
      }
      // Rounds the advance to the nearest whole pixel, as glyphs are placed on whole pixels:
      // 100/64 gives 132 >> 6 = 2. The sum can therefore differ from Width, which rounds only
      // once.
      pen += (slot->advance.x + 32) >> 6;
    }
    // With no black pixels, as for an empty text or blanks alone, the bounds below would keep
    // their extreme start values.
    if (placed.empty()) return {};
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (const Placed& p : placed) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x + p.width);
      maxY = std::max(maxY, p.y + p.rows);
    }
    const auto narrow = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
    LabelMask mask{narrow(minX), narrow(minY), narrow(maxX - minX), narrow(maxY - minY), {}};
    mask.black.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    for (const Placed& p : placed) {
      for (std::int32_t y = 0; y < p.rows; ++y) {
        const std::uint8_t* in = p.black.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
        std::uint8_t* out = mask.black.data() +
                            static_cast<std::size_t>(p.y - minY + y) * static_cast<std::size_t>(mask.width) +
                            static_cast<std::size_t>(p.x - minX);
        for (std::int32_t x = 0; x < p.width; ++x) {
          // Boxes of neighbouring glyphs may overlap, so pixels are merged with OR; plain
          // assignment would let a later glyph's white erase an earlier one's black.
          out[x] |= in[x];
        }
      }
    }
    return mask;
  }

 private:
  // Called with mutex_ held.
  bool SetSize(std::int32_t size) const {
    if (size <= 0) return false;
    // The face keeps its size between calls, so labels of one size in a row set it once. size_
    // changes only after success, so a failed size is tried again next time.
    if (size == size_) return true;
    if (FreeTypeLibrary::Get()->Set_Pixel_Sizes(face_.get(), 0, static_cast<FT_UInt>(size)) != 0) return false;
    size_ = size;
    return true;
  }

  LibraryPtr library_;  // declared first: the face must go before its library
  FacePtr face_;
  std::string path_;
  int faceIndex_;
  std::string family_;
  mutable std::mutex mutex_;
  mutable std::int32_t size_ = 0;
};

}  // namespace

std::unique_ptr<LabelFont> LoadLabelFont(std::string_view family) {
  const std::optional<MatchedFont> match = RememberedFontMatch(family);
  if (!match) return nullptr;
  std::optional<OpenedFace> opened = OpenScalableFace(match->path, match->faceIndex);
  if (!opened) return nullptr;
  return std::make_unique<FreeTypeLabelFont>(std::move(opened->library), std::move(opened->face), match->path,
                                             match->faceIndex, match->family);
}

const LabelFont* SharedLabelFont() {
  // A failed load is kept as well: after a nullptr the search is not repeated in this process.
  static const std::unique_ptr<LabelFont> font = LoadLabelFont();
  return font.get();
}

}  // namespace dotsmith
