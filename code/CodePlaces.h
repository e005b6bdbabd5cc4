#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The list of codes a document of ours holds and where, as it records it
// (a PDF's "DotsmithCodes" entry), so that reading the document back can say
// which codes are missing. One entry a patch:
//
//   PAGE:X,Y,W,H:CODE
//
// PAGE counted from 1; X, Y the patch's top-left corner and W, H its width
// and height, all whole pixels at the document's resolution (recorded beside
// it as "DotsmithResolution"), origin at the page's top-left corner, y down;
// CODE the 19-character code string. Entries are joined by ";", in drawing
// order, e.g. "1:118,118,708,708:4165-1616-0361-7252;1:944,118,708,708:...".
namespace dotsmith {

struct CodePlace {
  std::int32_t page = 1;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::string code;

  bool operator==(const CodePlace&) const = default;
};

std::string FormatCodePlaces(const std::vector<CodePlace>& places);

// The list `text` holds; nullopt when any entry is malformed (a page below 1,
// a negative place, an empty size, a code that is no code string), so a
// damaged list is never half used.
std::optional<std::vector<CodePlace>> ParseCodePlaces(std::string_view text);

}  // namespace dotsmith
