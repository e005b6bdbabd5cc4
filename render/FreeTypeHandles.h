#pragma once

#include "platform/FontLibraries.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

// Owning handles of a FreeType library and of a face; a face must be released
// before the library it was made with. FreeType's functions are called
// through platform/FontLibraries.h, so that it is loaded only when a face is
// opened; a handle exists only once it was.
namespace dotsmith {

struct FreeTypeLibraryDeleter {
  void operator()(FT_Library library) const { FreeTypeLibrary::Get()->Done_FreeType(library); }
};
struct FreeTypeFaceDeleter {
  void operator()(FT_Face face) const { FreeTypeLibrary::Get()->Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeLibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeFaceDeleter>;

// A face with the library of its own that it was opened with.
struct OpenedFace {
  LibraryPtr library;  // declared first: the face must go before its library
  FacePtr face;
};

// Face `faceIndex` of the font file at `path` in a library of its own; none
// when FreeType cannot be loaded, or the file cannot be opened or holds no
// scalable face there.
inline std::optional<OpenedFace> OpenScalableFace(const std::string& path, int faceIndex) {
  const FreeTypeLibrary* freetype = FreeTypeLibrary::Get();
  if (freetype == nullptr) return std::nullopt;
  FT_Library rawLibrary = nullptr;
  if (freetype->Init_FreeType(&rawLibrary) != 0) return std::nullopt;
  OpenedFace opened{LibraryPtr(rawLibrary), nullptr};
  FT_Face rawFace = nullptr;
  if (freetype->New_Face(opened.library.get(), path.c_str(), faceIndex, &rawFace) != 0) return std::nullopt;
  opened.face.reset(rawFace);
  if (!FT_IS_SCALABLE(opened.face.get())) return std::nullopt;
  return opened;
}

// Stores the `bitmap.width` x `bitmap.rows` pixels of a rendered glyph into
// `out`, row by row from the top, 1 for black and 0 for paper: a monochrome
// bitmap's set bits, a gray one's pixels of half coverage or more.
inline void UnpackGlyphBitmap(const FT_Bitmap& bitmap, std::uint8_t* out) {
  const std::ptrdiff_t pitch = bitmap.pitch;
  const auto height = static_cast<std::ptrdiff_t>(bitmap.rows);
  for (std::ptrdiff_t y = 0; y < height; ++y) {
    // A negative pitch means the rows are stored bottom first.
    const std::ptrdiff_t rowIndex = pitch >= 0 ? y : height - 1 - y;
    const unsigned char* row = bitmap.buffer + rowIndex * (pitch >= 0 ? pitch : -pitch);
    for (unsigned x = 0; x < bitmap.width; ++x, ++out) {
      const bool black =
          bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
      *out = black ? 1 : 0;
    }
  }
}

}  // namespace dotsmith
