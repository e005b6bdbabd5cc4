/*
 * Loads an image as page artwork and turns each load failure into a message id with a detail text.
 * Callers must check stringId before using the pixels.
 */
#include "commands/ArtImage.h"

#include "res/ResourceIds.h"
#include "scan/ImageFile.h"

namespace dotsmith {
namespace {

int MessageOf(LoadError error) {
  switch (error) {
    case LoadError::kEmpty: return IDS_ERR_ART_EMPTY;
    case LoadError::kTooLarge: return IDS_ERR_ART_TOO_LARGE;
    case LoadError::kNoMemory: return IDS_ERR_IMAGE_MEMORY;
    default: return IDS_ERR_ART_UNREADABLE;
  }
}

}  // namespace

ArtImage LoadArtImage(const std::string& path, std::int64_t maxPixels) {
  LoadedColorImage loaded = LoadColorImage(path, maxPixels);
  ArtImage art;
  if (loaded.error != LoadError::kNone) {
    art.stringId = MessageOf(loaded.error);
    art.detail = loaded.detail.empty() ? path : path + ": " + loaded.detail;
    return art;
  }
  art.width = loaded.image.width;
  art.height = loaded.image.height;
  art.rgb = std::move(loaded.image.rgb);
  art.dpi = loaded.image.dpi;
  // The sign tests come first, so the casts see only positive sizes. On a mismatch the size and
  // pixels stay filled in, and only stringId marks the result as unusable.
  if (art.width <= 0 || art.height <= 0 ||
      art.rgb.size() != static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.height) * 3) {
    art.stringId = IDS_ERR_ART_EMPTY;
    art.detail = path;
  }
  return art;
}

}  // namespace dotsmith
