// The decoding that `verify` does before it reads a code, alone: loads every
// page of the file in gray as verify loads it and prints their count. The
// reference for verify's own time in bench/verify_vs_peers.sh.
#include <cstdio>

#include "scan/ImageFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decode_only IMAGE_FILE\n");
    return 2;
  }
  const dotsmith::LoadedPages loaded = dotsmith::LoadGrayPages(argv[1]);
  if (loaded.pages.empty()) {
    std::fprintf(stderr, "%s\n", loaded.detail.c_str());
    return 1;
  }
  std::printf("%zu\n", loaded.pages.size());
  return 0;
}
