#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

// Owning handles of a FreeType library and of a face; a face must be released
// before the library it was made with.
namespace dotsmith {

struct FreeTypeLibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeLibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeFaceDeleter>;

// A face with the library of its own that it was opened with.
struct OpenedFace {
  LibraryPtr library;  // declared first: the face must go before its library
  FacePtr face;
};

// Face `faceIndex` of the font file at `path` in a library of its own; none
// when the file cannot be opened or holds no scalable face there.
inline std::optional<OpenedFace> OpenScalableFace(const std::string& path, int faceIndex) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return std::nullopt;
  OpenedFace opened{LibraryPtr(rawLibrary), nullptr};
  FT_Face rawFace = nullptr;
  if (FT_New_Face(opened.library.get(), path.c_str(), faceIndex, &rawFace) != 0) return std::nullopt;
  opened.face.reset(rawFace);
  if (!FT_IS_SCALABLE(opened.face.get())) return std::nullopt;
  return opened;
}

}  // namespace dotsmith
