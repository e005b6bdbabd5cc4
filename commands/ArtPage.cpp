#include "commands/ArtPage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/CreateImage.h"
#include "commands/PageOutput.h"
#include "commands/ReadImage.h"
#include "print/ImageFormats.h"
#include "print/PageFormats.h"
#include "print/SheetLayout.h"
#include "print/TiledPattern.h"
#include "res/ResourceIds.h"
#include "scan/ImageFile.h"

namespace dotsmith {
namespace {

ArtPageResult Refuse(DialogServices& dialog, int stringId, std::string_view detail) {
  dialog.ShowMessage(stringId, MessageStyle::kError, detail);
  return ArtPageResult::kRefused;
}

int MessageOf(LoadError error) {
  switch (error) {
    case LoadError::kEmpty: return IDS_ERR_ART_EMPTY;
    case LoadError::kTooLarge: return IDS_ERR_ART_TOO_LARGE;
    case LoadError::kNoMemory: return IDS_ERR_IMAGE_MEMORY;
    default: return IDS_ERR_ART_UNREADABLE;
  }
}

// `pixels` of art at `artDpi` as whole printer pixels at `resolution`, at
// least one.
std::int64_t PagePixels(std::int32_t pixels, double artDpi, std::int32_t resolution) {
  return std::max<std::int64_t>(1, std::llround(pixels * (resolution / artDpi)));
}

}  // namespace

ArtPageResult OnCreateArtPage(DialogServices& dialog, Session& session, const std::string& artPath) {
  const ImageFormat* pdf = FindImageFormat("pdf");
  std::variant<ImagePlan, ImageRefusal> planned = PlanImage(dialog, *pdf);
  if (const auto* refusal = std::get_if<ImageRefusal>(&planned)) {
    dialog.ShowMessage(refusal->stringId, MessageStyle::kOk, refusal->detail);
    dialog.SetFocus(refusal->focus);
    return ArtPageResult::kRefused;
  }
  const ImagePlan& plan = std::get<ImagePlan>(planned);

  LoadedColorImage loaded = LoadColorImage(artPath, kMaxArtPixels);
  if (loaded.error != LoadError::kNone) {
    return Refuse(dialog, MessageOf(loaded.error), loaded.detail.empty() ? artPath : artPath + ": " + loaded.detail);
  }
  ColorImage& image = loaded.image;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    return Refuse(dialog, IDS_ERR_ART_EMPTY, artPath);
  }
  // A file that states no resolution is read at the printer's.
  const double artDpi = std::isfinite(image.dpi) && image.dpi > 0 ? image.dpi : plan.resolution;
  // The art's physical size must fit a PDF page, and the page's pixels and
  // the code's rows the memory they are drawn in.
  const double widthInches = image.width / artDpi;
  const double heightInches = image.height / artDpi;
  constexpr double kMaxPageInches = static_cast<double>(kMaxPaperMicrometres) / kMicrometresPerInch;
  if (widthInches > kMaxPageInches || heightInches > kMaxPageInches) {
    return Refuse(dialog, IDS_ERR_ART_TOO_LARGE, artPath);
  }
  const std::int64_t pageWidth = PagePixels(image.width, artDpi, plan.resolution);
  const std::int64_t pageHeight = PagePixels(image.height, artDpi, plan.resolution);
  const std::int64_t tileSide = plan.settings.tileSide;
  if (pageWidth > kMaxPagePixels / pageHeight || pageHeight > std::numeric_limits<std::int32_t>::max() ||
      std::min(tileSide, pageHeight) * pageWidth > kMaxArtCodeRowBytes) {
    return Refuse(dialog, IDS_ERR_ART_TOO_LARGE, artPath);
  }

  ShowPlannedCode(dialog, session, plan);
  dialog.Report(ReportItem::kOutputPath, plan.path);
  // The inks of each pixel, in place of its colour.
  for (std::uint8_t& sample : image.rgb) sample = static_cast<std::uint8_t>(255 - sample);
  const auto open = [&] { return PdfPageFormat().create(plan.path, plan.resolution, nullptr); };
  const bool written = WritePages(
      dialog, open,
      [&](PageDocument& document) {
        const TiledPattern code(RenderTile(plan.settings), plan.settings.tileSide, static_cast<std::int32_t>(pageWidth),
                                static_cast<std::int32_t>(pageHeight));
        document.BeginPage(pageWidth, pageHeight);
        document.DrawCmy(0, 0, pageWidth, pageHeight, CmyPicture{image.width, image.height, image.rgb.data()});
        document.DrawBilevel(0, 0, code.Picture());
        document.NoteCode(0, 0, pageWidth, pageHeight, FormatCodeString(plan.settings.cellValues));
      },
      [&] {
        // The page is read back as verify reads it: at the resolution the file records, its code's.
        return !session.verifyAfterWrite || VerifyWrittenImage(dialog, session, plan.path, plan.settings.cellValues);
      });
  return written ? ArtPageResult::kWritten : ArtPageResult::kNotWritten;
}

}  // namespace dotsmith
