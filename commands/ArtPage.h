#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "print/SheetLayout.h"

namespace dotsmith {

// The most pixels of art read: its colour samples and their inks are held
// whole while the page is made.
inline constexpr std::int64_t kMaxArtPixels = std::int64_t{1} << 26;
// The most bytes of the code's rows held for a page (one row per tile row).
inline constexpr std::int64_t kMaxArtCodeRowBytes = std::int64_t{1} << 28;

enum class ArtPageResult {
  kRefused,     // a field or the art was refused with its message; nothing changed
  kNotWritten,  // the fields were updated but the page could not be written
  kWritten,
};

// The open dialog in which the art is chosen.
FileDialogRequest ArtFileRequest();

// The code over artwork: checks the fields as image creation does for a PDF
// image, then reads the art (PNG, JPEG or TIFF; a bitmap or a PDF is refused,
// whatever its name says). The page has the art's
// physical size, from the resolution its file states (the resolution field
// when it states none), in whole printer pixels at the resolution field. The
// art is printed in cyan, magenta and yellow ink only, each the complement of
// red, green and blue, with no black even where it is dark; the code covers
// the whole page in whole tiles from its top-left corner, cut at the right and
// bottom edges, in black ink alone (no frame, no code number). Art that cannot
// be read, holds no pixel or does not fit a page is refused before any field
// changes. Writes the PDF under the name image creation gives it.
//
// With `paper`, the page has that size instead and the art lies centred on it
// at its own size (cut at the paper's edges); with `fit` as well (A4 when no
// paper is given), the art is scaled to the largest size that fits the
// paper, its aspect kept, centred. A page larger than A3 either way is made
// with a notice that says so.
struct ArtPageOptions {
  std::optional<PaperSize> paper;
  bool fit = false;
};
ArtPageResult OnCreateArtPage(DialogServices& dialog, Session& session, const std::string& artPath,
                              const ArtPageOptions& options = {});

}  // namespace dotsmith
