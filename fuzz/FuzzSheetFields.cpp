// The sheet window's paper and length texts and a resolution, split at
// newlines in that order (paper, margin, side, gap, resolution, label
// height), read by the sheet's parsers and laid out. A laid-out sheet keeps
// every patch and its label inside the margins of its page, and no two
// patches of a page overlap. The first text is also read as an item of a
// code list.
#include "code/DotCode.h"
#include "commands/DialogServices.h"
#include "fuzz/FuzzCheck.h"
#include "print/SheetLayout.h"
#include "render/PatternRenderer.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  std::string_view fields[6];
  std::size_t start = 0;
  for (std::string_view& field : fields) {
    if (start > text.size()) break;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    field = text.substr(start, end - start);
    start = end + 1;
  }

  const std::optional<PaperSize> paper = ParsePaper(fields[0]);
  if (paper) {
    Check(paper->width > 0 && paper->height > 0, "a paper has sides");
    Check(paper->width <= kMaxPaperMicrometres && paper->height <= kMaxPaperMicrometres, "a paper fits a PDF page");
  }
  std::int64_t lengths[3] = {};
  bool allRead = paper.has_value();
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::int64_t> length = ParseMillimetres(fields[i + 1]);
    if (length) Check(*length >= 0 && *length <= kMaxPaperMicrometres, "a length lies within a PDF page");
    allRead = allRead && length.has_value();
    if (length) lengths[i] = *length;
  }
  // A code list item is read back into the text it came from.
  const ParsedCodeString code = ParseCodeString(fields[0]);
  if (code.error == CodeStringError::kNone) Check(FormatCodeString(code.values) == fields[0], "code string round trip");
  if (!allRead) return 0;

  const std::int32_t resolution = ParseDialogInt(fields[4]);
  const std::int64_t labelHeight = ParseDialogInt(fields[5]) & 0xFFFF;
  const SheetRequest request{
      *paper, lengths[0], lengths[1], lengths[2], resolution, TileGeometryOf(resolution).tileSide, labelHeight};
  const SheetLayoutResult result = LayOutSheet(request);
  if (result.error != SheetLayoutError::kNone) return 0;
  const SheetLayout& l = result.layout;
  Check(l.patchSide > 0 && l.patchSide % request.tileSide == 0, "whole tiles");
  Check(l.pageWidth * l.pageHeight <= kMaxPagePixels, "page within the pixel limit");
  const std::int64_t perPage = l.PatchesPerPage();
  for (const std::int64_t i : {std::int64_t{0}, perPage - 1, perPage, 2 * perPage - 1}) {
    const PatchPlace p = l.Place(i);
    Check(p.page == i / perPage + 1, "page order");
    Check(p.x >= l.margin && p.y >= l.margin, "inside the top-left margins");
    Check(p.x + l.patchSide <= l.pageWidth - l.margin, "inside the right margin");
    Check(p.y + l.patchSide + l.labelHeight <= l.pageHeight - l.margin, "inside the bottom margin");
  }
  if (perPage > 1) {
    const PatchPlace a = l.Place(0), b = l.Place(1);
    Check(b.x >= a.x + l.patchSide || b.y >= a.y + l.patchSide + l.labelHeight, "patches do not overlap");
  }
  return 0;
}
