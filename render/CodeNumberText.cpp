#include "render/CodeNumberText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/FileStamp.h"
#include "platform/FontLibraries.h"
#include "platform/LoadableModule.h"
#include "render/FontMatch.h"
#include "render/FontMatchCache.h"
#include "render/FreeTypeHandles.h"
#include "render/GlyphCache.h"

namespace dotsmith {
namespace {

// out[i] |= in[i] for the first `size` bytes, eight at a time: a glyph's rows
// are short, so a byte loop would spend most of a text's composition. The
// last eight bytes are taken again, overlapping the ones before, which an
// OR allows.
void OrBytes(std::uint8_t* out, const std::uint8_t* in, std::size_t size) {
  const auto orEight = [&](std::size_t i) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, out + i, 8);
    std::memcpy(&b, in + i, 8);
    a |= b;
    std::memcpy(out + i, &a, 8);
  };
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) out[i] |= in[i];
    return;
  }
  for (std::size_t i = 0; i + 8 < size; i += 8) orEight(i);
  orEight(size - 8);
}

std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

// The character cell of a face: its ascent and descent in font units as the
// Windows text functions read them (the OS/2 win metrics, else the horizontal
// header), and the same in whole pixels once the cell is scaled to
// kCodeNumberCellHeight.
struct CellMetrics {
  std::int64_t ascentUnits = 0;
  std::int64_t descentUnits = 0;
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
};

std::optional<CellMetrics> CellMetricsOf(FT_Face face) {
  CellMetrics m;
  const auto* os2 = static_cast<const TT_OS2*>(FreeTypeLibrary::Get()->Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FreeTypeLibrary::Get()->Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    m.ascentUnits = os2->usWinAscent;
    m.descentUnits = os2->usWinDescent;
  } else if (hhea != nullptr) {
    m.ascentUnits = hhea->Ascender;
    m.descentUnits = -std::int64_t{hhea->Descender};
  } else {
    m.ascentUnits = face->ascender;
    m.descentUnits = -std::int64_t{face->descender};
  }
  const std::int64_t cell = m.ascentUnits + m.descentUnits;
  if (m.ascentUnits < 0 || m.descentUnits < 0 || cell <= 0) return std::nullopt;
  m.ascent = static_cast<std::int32_t>(RoundedQuotient(m.ascentUnits * kCodeNumberCellHeight, cell));
  m.descent = static_cast<std::int32_t>(RoundedQuotient(m.descentUnits * kCodeNumberCellHeight, cell));
  return m;
}

Glyph GlyphOf(const FT_GlyphSlot slot) {
  Glyph g;
  g.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.buffer == nullptr || bitmap.width == 0 || bitmap.rows == 0) return g;
  g.left = slot->bitmap_left;
  g.top = -slot->bitmap_top;
  g.width = static_cast<std::int32_t>(bitmap.width);
  g.height = static_cast<std::int32_t>(bitmap.rows);
  g.black.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
  UnpackGlyphBitmap(bitmap, g.black.data());
  // An empty outline (the space) still renders a blank pixel; keep no pixels.
  if (std::find(g.black.begin(), g.black.end(), 1) == g.black.end()) {
    Glyph blank;
    blank.advance = g.advance;
    return blank;
  }
  return g;
}

class NoFont final : public CodeNumberFont {
 public:
  bool Available() const override { return false; }
  std::string FamilyName() const override { return {}; }
  TextMask Render(std::string_view) const override { return {}; }
};

// A face sized so that its cell is kCodeNumberCellHeight pixels high.
struct SizedFace {
  OpenedFace face;
  CellMetrics metrics;
};

std::optional<SizedFace> OpenSizedFace(const std::string& path, int faceIndex) {
  std::optional<OpenedFace> opened = OpenScalableFace(path, faceIndex);
  if (!opened) return std::nullopt;
  const std::optional<CellMetrics> metrics = CellMetricsOf(opened->face.get());
  if (!metrics) return std::nullopt;

  // Scale font units so that the cell (ascent plus descent) is exactly
  // kCodeNumberCellHeight pixels; the scale is given directly, in 16.16 fixed
  // point, for results in 1/64 pixel. A TrueType face whose header asks for
  // whole-pixel ems (nearly all do) has its glyphs hinted at the rounded em
  // (52 for a 58-pixel cell of Liberation Serif); the cell and the baseline
  // come from the exact scale all the same.
  const std::int64_t cell = metrics->ascentUnits + metrics->descentUnits;
  const auto scale = static_cast<FT_Long>(RoundedQuotient(std::int64_t{kCodeNumberCellHeight} * 64 * 65536, cell));
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_SCALES;
  request.width = scale;
  request.height = scale;
  if (FreeTypeLibrary::Get()->Request_Size(opened->face.get(), &request) != 0) return std::nullopt;
  return SizedFace{std::move(*opened), *metrics};
}

// The characters a code number is made of, rendered together whenever the
// face is opened, so that later runs find them all remembered.
constexpr std::string_view kCodeNumberCharacters = "0123456789-";

// The text library that renders, as its file and the file's stamp: the
// glyphs stored with it are used only while that file is unchanged, which is
// checked without loading the library.
std::string Renderer() {
  const FreeTypeLibrary* freetype = FreeTypeLibrary::Get();
  if (freetype == nullptr) return {};
  const std::string file = LibraryFileOf(reinterpret_cast<const void*>(freetype->Init_FreeType));
  return file.empty() ? std::string() : file + '\t' + FileStamp(file);
}

bool RendererUnchanged(const std::string& renderer) {
  const std::size_t tab = renderer.find('\t');
  return tab != std::string::npos && tab > 0 && FileStamp(renderer.substr(0, tab)) == renderer.substr(tab + 1);
}

// A font whose glyphs are rendered once each, by FreeType or taken from the
// glyph cache. The face is opened only when a glyph is wanted that the cache
// lacks; glyphs rendered then are stored in the cache for later runs.
class GlyphFont final : public CodeNumberFont {
 public:
  // A font over an opened face, whose glyphs are stored under `key`.
  GlyphFont(SizedFace face, std::string family, std::string cachePath, std::string key)
      : faceIndex_(0),
        family_(std::move(family)),
        cachePath_(std::move(cachePath)),
        key_(std::move(key)),
        face_(std::move(face.face)),
        faceOpened_(true) {
    set_.ascent = face.metrics.ascent;
    set_.descent = face.metrics.descent;
    set_.renderer = Renderer();
  }
  // A font over the glyphs remembered for face `faceIndex` of the file at
  // `path`, which is opened only for a glyph they lack.
  GlyphFont(std::string path, int faceIndex, GlyphSet remembered, std::string family, std::string cachePath,
            std::string key)
      : path_(std::move(path)),
        faceIndex_(faceIndex),
        family_(std::move(family)),
        cachePath_(std::move(cachePath)),
        key_(std::move(key)),
        set_(std::move(remembered)) {}

  bool Available() const override { return true; }
  std::string FamilyName() const override { return family_; }

  TextMask Render(std::string_view text) const override {
    TextMask mask;
    mask.baseline = set_.ascent;
    mask.cellHeight = set_.ascent + set_.descent;

    struct Placed {
      const Glyph* glyph;
      std::int64_t x;
      std::int64_t y;
    };
    std::vector<Placed> placed;
    placed.reserve(text.size());
    std::int64_t pen = 0;
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    {
      // Cached glyphs never change once made, so they are read unlocked below.
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const char c : text) {
        const Glyph& g = GlyphFor(static_cast<unsigned char>(c));
        if (!g.black.empty()) {
          const Placed p{&g, pen + g.left, std::int64_t{mask.baseline} + g.top};
          minX = std::min(minX, p.x);
          minY = std::min(minY, p.y);
          maxX = std::max(maxX, p.x + g.width);
          maxY = std::max(maxY, p.y + g.height);
          placed.push_back(p);
        }
        // Each glyph moves the pen by its own advance: the text is not kerned.
        pen += g.advance;
      }
      if (rendered_) {
        WriteGlyphCache(cachePath_, key_, set_);
        rendered_ = false;
      }
    }
    mask.advance = static_cast<std::int32_t>(pen);
    if (placed.empty()) return mask;

    mask.left = static_cast<std::int32_t>(minX);
    mask.top = static_cast<std::int32_t>(minY);
    mask.width = static_cast<std::int32_t>(maxX - minX);
    mask.height = static_cast<std::int32_t>(maxY - minY);
    mask.black.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    for (const Placed& p : placed) {
      const Glyph& g = *p.glyph;
      for (std::int32_t y = 0; y < g.height; ++y) {
        const std::uint8_t* in = g.black.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width);
        std::uint8_t* out = mask.black.data() +
                            static_cast<std::size_t>(p.y - minY + y) * static_cast<std::size_t>(mask.width) +
                            static_cast<std::size_t>(p.x - minX);
        OrBytes(out, in, static_cast<std::size_t>(g.width));
      }
    }
    return mask;
  }

 private:
  // The glyph of a character: remembered, else rendered now (with the rest
  // of the code number's characters when the face is opened for it). The
  // text is narrow; each byte is taken as its own character code. Called
  // with mutex_ held.
  const Glyph& GlyphFor(unsigned char c) const {
    std::optional<Glyph>& cached = set_.glyphs[c];
    if (!cached) {
      if (!faceOpened_) {
        faceOpened_ = true;
        if (std::optional<SizedFace> opened = OpenSizedFace(path_, faceIndex_)) {
          face_ = std::move(opened->face);
          set_.renderer = Renderer();
        }
      }
      for (const char d : kCodeNumberCharacters) Render(static_cast<unsigned char>(d));
      Render(c);
    }
    return *cached;
  }

  void Render(unsigned char c) const {
    std::optional<Glyph>& cached = set_.glyphs[c];
    if (cached) return;
    FT_Face face = face_.face.get();
    if (face != nullptr) {
      const FreeTypeLibrary& freetype = *FreeTypeLibrary::Get();
      const FT_UInt index = freetype.Get_Char_Index(face, c);
      if (freetype.Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0 &&
          freetype.Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        cached = GlyphOf(face->glyph);
        rendered_ = true;
        return;
      }
    }
    // A glyph that cannot be rendered is drawn as nothing, and not remembered.
    cached = Glyph{};
  }

  std::string path_;
  int faceIndex_;
  std::string family_;
  std::string cachePath_;
  std::string key_;
  mutable OpenedFace face_;
  mutable bool faceOpened_ = false;
  mutable GlyphSet set_;
  mutable bool rendered_ = false;  // glyphs not yet stored in the cache
  mutable std::mutex mutex_;
};

// What the glyphs of face `faceIndex` of the file at `path` depend on besides
// the text library: the file and the cell height; empty when the file is not
// there.
std::string GlyphKey(const std::string& path, int faceIndex) {
  const std::string fontStamp = FileStamp(path);
  if (fontStamp == "-") return {};
  return path + '\t' + std::to_string(faceIndex) + '\t' + fontStamp + '\t' + std::to_string(kCodeNumberCellHeight);
}

std::unique_ptr<CodeNumberFont> LoadFace(const std::string& path, int faceIndex, std::string family,
                                         const std::string& cachePath) {
  const std::string key = cachePath.empty() ? std::string() : GlyphKey(path, faceIndex);
  if (!key.empty() && !family.empty()) {
    std::optional<GlyphSet> remembered = ReadGlyphCache(cachePath, key);
    if (remembered && RendererUnchanged(remembered->renderer)) {
      return std::make_unique<GlyphFont>(path, faceIndex, std::move(*remembered), std::move(family), cachePath, key);
    }
  }
  std::optional<SizedFace> opened = OpenSizedFace(path, faceIndex);
  if (!opened) return std::make_unique<NoFont>();
  if (family.empty() && opened->face.face->family_name != nullptr) family = opened->face.face->family_name;
  return std::make_unique<GlyphFont>(std::move(*opened), std::move(family), key.empty() ? std::string() : cachePath,
                                     key);
}

std::unique_ptr<CodeNumberFont> LoadMatchedFont(std::optional<MatchedFont> match, const std::string& cachePath) {
  if (!match) return std::make_unique<NoFont>();
  return LoadFace(match->path, match->faceIndex, std::move(match->family), cachePath);
}

}  // namespace

std::unique_ptr<CodeNumberFont> LoadCodeNumberFont(std::string_view family) {
  return LoadMatchedFont(MatchFontFile(family), {});
}

std::unique_ptr<CodeNumberFont> LoadCodeNumberFontFile(const std::string& path, int faceIndex) {
  return LoadFace(path, faceIndex, {}, {});
}

std::unique_ptr<CodeNumberFont> LoadRememberedCodeNumberFont(std::optional<MatchedFont> match,
                                                             const std::string& glyphCachePath) {
  return LoadMatchedFont(std::move(match), glyphCachePath);
}

const CodeNumberFont& CodeNumberFont::Shared() {
  // The match is remembered across runs, and so are the glyphs: finding the
  // one and rendering the others cost as much as the rest of a small image.
  static const std::unique_ptr<CodeNumberFont> font =
      LoadRememberedCodeNumberFont(RememberedFontMatch(kCodeNumberFamily), GlyphCachePath());
  return *font;
}

}  // namespace dotsmith
