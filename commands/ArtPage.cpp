#include "commands/ArtPage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/CreateImage.h"
#include "commands/PageOutput.h"
#include "commands/Progress.h"
#include "commands/ReadImage.h"
#include "print/ImageFormats.h"
#include "print/PageFormats.h"
#include "print/SheetLayout.h"
#include "print/TiledPattern.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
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

FileDialogRequest ArtFileRequest() {
  FileDialogRequest request;
  request.defaultExtension = "png";
  request.filterDescription = LoadString(IDS_FILTER_IMAGE);
  request.filterPattern = "*.png *.jpg *.jpeg *.tif *.tiff";
  return request;
}

ArtPageResult OnCreateArtPage(DialogServices& dialog, Session& session, const std::string& artPath,
                              const ArtPageOptions& options) {
  const ImageFormat* pdf = FindImageFormat("pdf");
  std::variant<ImagePlan, ImageRefusal> planned = PlanImage(dialog, *pdf);
  if (const auto* refusal = std::get_if<ImageRefusal>(&planned)) {
    dialog.ShowMessage(refusal->stringId, MessageStyle::kOk, refusal->detail);
    dialog.SetFocus(refusal->focus);
    return ArtPageResult::kRefused;
  }
  const ImagePlan& plan = std::get<ImagePlan>(planned);

  // Art is a picture: a PNG, JPEG or TIFF file, as the file dialog offers.
  // (A PDF would be rendered at a resolution of no one's choosing; a bitmap
  // is what the code images are written as.)
  const ImageFileType type = SniffImageFile(artPath);
  if (type == ImageFileType::kBmp || type == ImageFileType::kPdf) {
    return Refuse(dialog, IDS_ERR_ART_FORMAT, artPath + ": " + std::string(ImageFileTypeName(type)));
  }
  // Decoding a large photograph and drawing the page take seconds.
  ProgressScope progress(dialog, LoadString(IDS_PROGRESS_ART));
  progress.Advance(0, 3);
  LoadedColorImage loaded = LoadColorImage(artPath, kMaxArtPixels);
  if (!progress.Advance(1, 3)) return ArtPageResult::kNotWritten;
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
  // (Art scaled to its paper may be any size.)
  if (!options.fit && (widthInches > kMaxPageInches || heightInches > kMaxPageInches)) {
    return Refuse(dialog, IDS_ERR_ART_TOO_LARGE, artPath);
  }
  // The art's place on the page, in printer pixels: the whole page, or
  // centred on the paper at its own size or scaled to fit it.
  std::int64_t artWidth = PagePixels(image.width, artDpi, plan.resolution);
  std::int64_t artHeight = PagePixels(image.height, artDpi, plan.resolution);
  std::int64_t pageWidth = artWidth;
  std::int64_t pageHeight = artHeight;
  if (options.paper || options.fit) {
    const PaperSize paper = options.paper ? *options.paper : *ParsePaper("a4");
    pageWidth = std::max<std::int64_t>(1, PixelsOfLength(paper.width, plan.resolution));
    pageHeight = std::max<std::int64_t>(1, PixelsOfLength(paper.height, plan.resolution));
    if (options.fit) {
      // The larger scale at which both sides fit, in whole pixels.
      if (static_cast<double>(pageWidth) / image.width <= static_cast<double>(pageHeight) / image.height) {
        artWidth = pageWidth;
        artHeight = std::max<std::int64_t>(
            1, std::llround(static_cast<double>(image.height) * static_cast<double>(pageWidth) / image.width));
      } else {
        artHeight = pageHeight;
        artWidth = std::max<std::int64_t>(
            1, std::llround(static_cast<double>(image.width) * static_cast<double>(pageHeight) / image.height));
      }
    }
  }
  const std::int64_t artX = (pageWidth - artWidth) / 2;
  const std::int64_t artY = (pageHeight - artHeight) / 2;
  const std::int64_t tileSide = plan.settings.tileSide;
  if (pageWidth > kMaxPagePixels / pageHeight || pageHeight > std::numeric_limits<std::int32_t>::max() ||
      std::min(tileSide, pageHeight) * pageWidth > kMaxArtCodeRowBytes) {
    return Refuse(dialog, IDS_ERR_ART_TOO_LARGE, artPath);
  }

  ShowPlannedCode(dialog, plan);
  // A page beyond A3 either way is made, with a word about its size.
  const PaperSize a3 = *ParsePaper("a3");
  const std::int64_t shortSide = PixelsOfLength(a3.width, plan.resolution);
  const std::int64_t longSide = PixelsOfLength(a3.height, plan.resolution);
  if (std::min(pageWidth, pageHeight) > shortSide || std::max(pageWidth, pageHeight) > longSide) {
    const auto millimetres = [&](std::int64_t pixels) {
      return std::to_string((pixels * 254 + 5 * plan.resolution) / (10 * plan.resolution));
    };
    dialog.ShowMessage(IDS_WARN_ART_PAGE_LARGE, MessageStyle::kWarning,
                       millimetres(pageWidth) + " x " + millimetres(pageHeight) + " mm");
  }
  // The inks of each pixel, in place of its colour.
  for (std::uint8_t& sample : image.rgb) sample = static_cast<std::uint8_t>(255 - sample);
  const auto open = [&] { return PdfPageFormat().create(plan.path, plan.resolution, nullptr); };
  const bool written = WritePages(
      dialog, {plan.path}, open,
      [&](PageDocument& document) {
        const TiledPattern code(RenderTile(plan.settings), plan.settings.tileSide, static_cast<std::int32_t>(pageWidth),
                                static_cast<std::int32_t>(pageHeight));
        if (!progress.Advance(2, 3)) return;
        document.BeginPage(pageWidth, pageHeight);
        document.DrawCmy(artX, artY, artWidth, artHeight, CmyPicture{image.width, image.height, image.rgb.data()});
        document.DrawBilevel(0, 0, code.Picture());
        document.NoteCode(0, 0, pageWidth, pageHeight, FormatCodeString(plan.settings.cellValues));
      },
      [&] {
        // The page is read back as verify reads it: at the resolution the file records, its code's.
        return !session.config.verifyAfterWrite ||
               VerifyWrittenImage(dialog, session.services, plan.path, plan.settings.cellValues);
      });
  return written ? ArtPageResult::kWritten : ArtPageResult::kNotWritten;
}

}  // namespace dotsmith
