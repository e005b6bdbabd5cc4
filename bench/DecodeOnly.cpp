// The decoding that `verify` does before it reads a code, alone: loads every
// page of the file in gray as verify loads it and prints their count. The
// reference for verify's own time in bench/verify_vs_peers.sh. A PDF comes a
// page at a time, each released before the next (a page beyond the pixel
// limit in bands of rows that overlap by a quarter), as verify reads it.
#include <algorithm>
#include <cstdio>

#include "scan/ImageFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decode_only IMAGE_FILE\n");
    return 2;
  }
  dotsmith::LoadOptions options;
  options.onlyPage = 0;
  options.bandTop = 0;
  dotsmith::LoadedPages loaded = dotsmith::LoadGrayPages(argv[1], options);
  if (loaded.pages.empty()) {
    std::fprintf(stderr, "%s\n", loaded.detail.c_str());
    return 1;
  }
  if (loaded.type != dotsmith::ImageFileType::kPdf) {
    std::printf("%zu\n", loaded.pages.size());
    return 0;
  }
  const std::int32_t pageCount = loaded.pageCount;
  for (std::int32_t i = 0; i < pageCount; ++i) {
    for (std::int32_t top = 0;;) {
      if (i > 0 || top > 0) {
        loaded = dotsmith::LoadedPages{};
        options.onlyPage = i;
        options.bandTop = top;
        loaded = dotsmith::LoadGrayPages(argv[1], options);
        if (loaded.pages.empty()) {
          std::fprintf(stderr, "page %d: %s\n", i + 1, loaded.detail.c_str());
          return 1;
        }
      }
      const std::int32_t rows = loaded.pages[0].height;
      if (loaded.pageRows == 0 || top + rows >= loaded.pageRows) break;
      top += std::max(1, rows - rows / 4);
    }
  }
  std::printf("%d\n", pageCount);
  return 0;
}
