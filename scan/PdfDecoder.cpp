// PDF files through poppler's GLib interface, rendered by cairo. Each page is
// rendered in gray at the resolution of its images, so that an image placed
// at 72 / R points a pixel comes back one rendered pixel per image pixel
// (cairo copies such pixels unchanged, where poppler's own rasteriser blends
// neighbours of any image drawn at less than four times its size). R is the
// resolution the file records when Dotsmith made it; for another file it is
// guessed from where the images lie, and a page without an image is rendered
// at kDefaultPdfResolution. Each page's note says which way its R was found.
// Each page's images are listed and checked against the limits before the
// page is rendered (scan/PdfSurvey.h).
#include <cairo.h>
#include <poppler/glib/poppler.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "scan/ImageDecoders.h"
#include "scan/PdfSurvey.h"

namespace dotsmith::decode {
namespace {

// Image resolutions outside this range are taken for an accident of the file.
constexpr double kLeastImageResolution = 72;
constexpr double kMostImageResolution = 4800;

// The tiles a page is rendered in: at most kTileSide wide (cairo draws at
// most 32767 pixels a side) and about kTilePixels, at least kLeastTileRows high.
constexpr int kTileSide = 16384;
constexpr int kTilePixels = 1 << 24;
constexpr int kLeastTileRows = 256;

// The most image pixels of a page that its recording keeps decoded at once.
constexpr std::int64_t kMostRecordedImagePixels = std::int64_t{1} << 27;

// A page read in bands has at most this many times the pixel limit.
constexpr double kMaxBandedFactor = 4;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// The resolutions an image may have been placed at.
struct ResolutionRange {
  double least = 0;
  double most = 0;
};

// The roundest resolution of a range: a multiple of 100 if one lies in it,
// else of 50, 25, 10, 5, 1, else its middle.
double RoundestIn(ResolutionRange range) {
  for (const double step : {100.0, 50.0, 25.0, 10.0, 5.0, 1.0}) {
    const double candidate = std::ceil(range.least / step) * step;
    if (candidate <= range.most) return candidate;
  }
  return (range.least + range.most) / 2;
}

// The resolution of a page's images, guessed from where they lie, and how;
// 0 when they do not tell. Placements are exact in the file, but a file made
// elsewhere may have rounded them: each is taken to within a thousandth.
double GuessedResolution(const PageSurvey& survey, std::string& how) {
  if (survey.resolutions.empty()) {
    how = survey.placements == 0 ? "no image on the page" : "no image of a usable size";
    return 0;
  }
  // What every image allows; when they differ, the finest image's range.
  std::vector<ResolutionRange> ranges;
  for (const double r : survey.resolutions) ranges.push_back({r * 0.999, r * 1.001});
  ResolutionRange common = ranges.front();
  ResolutionRange finest = common;
  for (const ResolutionRange& range : ranges) {
    common = {std::max(common.least, range.least), std::min(common.most, range.most)};
    if (range.least > finest.least) finest = range;
  }
  const double resolution = RoundestIn(common.least <= common.most ? common : finest);
  how = "guessed from the placement of its " + std::to_string(survey.placements) + " image" +
        (survey.placements == 1 ? "" : "s");
  if (resolution < kLeastImageResolution || resolution > kMostImageResolution) {
    how = "no image of a usable resolution";
    return 0;
  }
  return resolution;
}

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Renders `page` into `out` tile by tile, so that cairo's four bytes a pixel
// are held for one tile only and no tile is wider than cairo draws (32767);
// `firstRow` is the page row that becomes row 0 of `out`. A page of more than
// one tile is drawn once into a recording, which each tile replays, when its
// images (`imagePixels`, decoded at four bytes a pixel and all kept by the
// recording) fit kMostRecordedImagePixels; otherwise each tile draws the page
// anew, decoding each image once a tile but holding one at a time. False when
// cairo cannot get its memory.
bool RenderPage(PopplerPage* page, double resolution, int channels, std::int32_t firstRow, std::int64_t imagePixels,
                Page& out) {
  const int tileWidth = std::min(out.width, kTileSide);
  const int tileRows = std::min(out.height, std::max(kLeastTileRows, kTilePixels / tileWidth));
  const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, tileWidth, tileRows));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> recording;
  if ((tileWidth < out.width || tileRows < out.height) && imagePixels <= kMostRecordedImagePixels) {
    recording.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    const std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(recording.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr.get(), 0, -static_cast<double>(firstRow));
    cairo_scale(cr.get(), resolution / 72.0, resolution / 72.0);
    poppler_page_render_for_printing(page, cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
  }
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
  const std::size_t width = static_cast<std::size_t>(out.width);
  for (int top = 0; top < out.height; top += tileRows) {
    for (int left = 0; left < out.width; left += tileWidth) {
      {
        const std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
        if (recording) {
          // Whole-pixel offsets: the replay copies the recorded pixels unchanged.
          cairo_set_source_surface(cr.get(), recording.get(), -left, -top);
          cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
          cairo_paint(cr.get());
        } else {
          cairo_translate(cr.get(), -left, -(static_cast<double>(top) + firstRow));
          cairo_scale(cr.get(), resolution / 72.0, resolution / 72.0);
          poppler_page_render_for_printing(page, cr.get());
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
      }
      cairo_surface_flush(surface.get());
      const std::uint8_t* tile = cairo_image_surface_get_data(surface.get());
      const int rows = std::min(tileRows, out.height - top);
      const std::size_t columns = static_cast<std::size_t>(std::min(tileWidth, out.width - left));
      for (int y = 0; y < rows; ++y) {
        // Each pixel is a native-endian 32-bit word xRGB.
        const auto* in = reinterpret_cast<const std::uint32_t*>(tile + stride * static_cast<std::size_t>(y));
        std::uint8_t* row =
            out.samples.data() + (static_cast<std::size_t>(top + y) * width + static_cast<std::size_t>(left)) *
                                     static_cast<std::size_t>(channels);
        for (std::size_t x = 0; x < columns; ++x) {
          const std::uint32_t r = in[x] >> 16 & 0xFF, g = in[x] >> 8 & 0xFF, b = in[x] & 0xFF;
          StorePixel(row, x, channels, r, g, b);
        }
      }
    }
  }
  return true;
}

// The resolution page `index` is rendered at, with the note that says how it was found.
double PageResolution(const DocumentSurvey& document, const PageSurvey& survey, int index, std::string& note) {
  char text[64];
  if (document.recordedResolution > 0) {
    std::snprintf(text, sizeof text, "page %d: %g dpi, as the file records", index + 1, document.recordedResolution);
    note = text;
    return document.recordedResolution;
  }
  std::string how;
  double resolution = GuessedResolution(survey, how);
  if (resolution > 0) {
    std::snprintf(text, sizeof text, "page %d: %g dpi, ", index + 1, resolution);
    note = text + how;
  } else {
    resolution = kDefaultPdfResolution;
    std::snprintf(text, sizeof text, "page %d: %g dpi, the default (", index + 1, resolution);
    note = text + how + ")";
  }
  return resolution;
}

Result DecodePdfPages(Bytes bytes, const Request& request) {
  GBytes* data = g_bytes_new_static(bytes.data(), bytes.size());
  GError* error = nullptr;
  std::unique_ptr<PopplerDocument, GObjectUnref> document(poppler_document_new_from_bytes(data, nullptr, &error));
  g_bytes_unref(data);
  if (!document) {
    const bool locked = error != nullptr && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
    if (error != nullptr) g_error_free(error);
    return locked ? Failure(LoadError::kUnsupported, "the PDF file is protected by a password")
                  : Failure(LoadError::kDamaged, "the PDF file is damaged or cut short");
  }
  const int pageCount = poppler_document_get_n_pages(document.get());
  if (pageCount <= 0) return Failure(LoadError::kDamaged, "the PDF file has no page");
  const PdfSurveyor surveyor(bytes.data(), bytes.size());
  const DocumentSurvey& survey = surveyor.Document();
  // A file whose images cannot be listed cannot be checked against the
  // limits, so it is not drawn: the renderer would repair it and draw what
  // nobody has counted.
  if (!survey.read) {
    return Failure(LoadError::kDamaged, "the PDF file is damaged: its pages cannot be listed to check their images");
  }

  Result result;
  result.pageCount = pageCount;
  result.codeList = survey.codeList;
  int first = 0;
  int last = request.allPages ? pageCount : 1;
  if (request.onlyPage >= 0) {
    if (request.onlyPage >= pageCount) {
      return Failure(LoadError::kDamaged, "the PDF file has no page " + std::to_string(request.onlyPage + 1));
    }
    first = request.onlyPage;
    last = first + 1;
  }
  for (int i = first; i < last; ++i) {
    const std::string name = "PDF page " + std::to_string(i + 1);
    std::unique_ptr<PopplerPage, GObjectUnref> page(poppler_document_get_page(document.get(), i));
    if (!page) return Failure(LoadError::kDamaged, name + " cannot be read");
    // Every image the page places is checked before any is decoded.
    const PageSurvey pageSurvey = surveyor.Page(i);
    if (pageSurvey.error != LoadError::kNone) {
      Result failed = Failure(pageSurvey.error, name + ": " + pageSurvey.problem);
      failed.pageCount = pageCount;
      return failed;
    }
    std::string note;
    const double resolution = PageResolution(survey, pageSurvey, i, note);
    result.resolutionNotes.push_back(note);
    double points[2] = {0, 0};
    poppler_page_get_size(page.get(), &points[0], &points[1]);
    const double width = std::ceil(points[0] * resolution / 72.0 - 1e-6);
    const double height = std::ceil(points[1] * resolution / 72.0 - 1e-6);
    if (!(width >= 1 && height >= 1 && width < 1e12 && height < 1e12)) {
      return Failure(LoadError::kDamaged, name + " has no usable size");
    }
    std::int64_t rows = static_cast<std::int64_t>(height);
    std::int32_t firstRow = 0;
    // A page of more pixels than the limit, up to kMaxBandedFactor times as
    // many, may be asked for in bands of whole rows, as many as the limit
    // allows, so that a sheet of a usable size is not refused; each band is
    // rendered on its own, so a larger page would cost too many renderings.
    const double pixels = width * height;
    const bool banded = request.bandTop >= 0 && request.onlyPage >= 0 && width <= static_cast<double>(kMaxLoadSide) &&
                        height <= static_cast<double>(kMaxLoadSide) &&
                        pixels > static_cast<double>(request.maxPixels) &&
                        pixels <= static_cast<double>(request.maxPixels) * kMaxBandedFactor;
    if (banded) {
      if (request.bandTop >= rows)
        return Failure(LoadError::kDamaged, name + " has no rows from " + std::to_string(request.bandTop));
      firstRow = request.bandTop;
      rows = std::min<std::int64_t>(rows - firstRow, request.maxPixels / static_cast<std::int64_t>(width));
      result.bandTop = firstRow;
      result.pageRows = static_cast<std::int32_t>(height);
    }
    if (const std::string problem = SizeProblem(static_cast<std::int64_t>(width), rows, PixelsSoFar(result), request);
        !problem.empty()) {
      char text[32];
      std::snprintf(text, sizeof text, " at %g dpi: ", resolution);
      return Failure(LoadError::kTooLarge, name + text + problem);
    }
    Page& out = result.pages.emplace_back();
    out.width = static_cast<std::int32_t>(width);
    out.height = static_cast<std::int32_t>(rows);
    out.dpi = resolution;
    out.samples.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) *
                       static_cast<std::size_t>(request.channels));
    if (!RenderPage(page.get(), resolution, request.channels, firstRow, pageSurvey.imagePixels, out)) {
      return Failure(LoadError::kNoMemory, name + " cannot be rendered");
    }
  }
  return result;
}

// Whether a rendered picture holds only black and white, fully opaque or
// fully clear: a bilevel picture is drawn that way whatever colour space it
// names, art is not.
bool IsBilevel(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return format == CAIRO_FORMAT_A1;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + stride * static_cast<std::size_t>(y));
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = row[x];
      if (format == CAIRO_FORMAT_RGB24) pixel |= 0xFF000000u;
      if (pixel != 0xFF000000u && pixel != 0xFFFFFFFFu && pixel != 0) return false;
    }
  }
  return true;
}

void DescribePdfPages(Bytes bytes, PdfLayout& layout) {
  GBytes* data = g_bytes_new_static(bytes.data(), bytes.size());
  GError* error = nullptr;
  std::unique_ptr<PopplerDocument, GObjectUnref> document(poppler_document_new_from_bytes(data, nullptr, &error));
  g_bytes_unref(data);
  if (!document) {
    if (error != nullptr) g_error_free(error);
    layout.error = LoadError::kDamaged;
    layout.detail = "the PDF file is damaged, cut short or protected by a password";
    return;
  }
  // What the writer recorded, and where the images lie, before any is decoded.
  const PdfSurveyor surveyor(bytes.data(), bytes.size());
  const DocumentSurvey& survey = surveyor.Document();
  const double recorded = survey.recordedResolution;
  if (recorded >= 1 && recorded <= 1e6 && recorded == std::floor(recorded)) {
    layout.recordedResolution = static_cast<std::int32_t>(recorded);
  }
  layout.codeList = survey.codeList;
  const int pageCount = poppler_document_get_n_pages(document.get());
  for (int i = 0; i < pageCount; ++i) {
    std::unique_ptr<PopplerPage, GObjectUnref> page(poppler_document_get_page(document.get(), i));
    if (!page) {
      layout.error = LoadError::kDamaged;
      layout.detail = "PDF page " + std::to_string(i + 1) + " cannot be read";
      layout.pages.clear();
      return;
    }
    const PageSurvey pageSurvey = survey.read ? surveyor.Page(i) : PageSurvey{};
    if (pageSurvey.error != LoadError::kNone) {
      // Images too large to decode: the page is refused before any is.
      layout.error = pageSurvey.error;
      layout.detail = "PDF page " + std::to_string(i + 1) + ": " + pageSurvey.problem;
      layout.pages.clear();
      return;
    }
    PdfPageLayout& out = layout.pages.emplace_back();
    poppler_page_get_size(page.get(), &out.width, &out.height);
    std::string how;
    out.resolution = survey.read ? GuessedResolution(pageSurvey, how) : 0;
    GList* mappings = poppler_page_get_image_mapping(page.get());
    for (GList* item = mappings; item != nullptr; item = item->next) {
      const auto* mapping = static_cast<const PopplerImageMapping*>(item->data);
      cairo_surface_t* surface = poppler_page_get_image(page.get(), mapping->image_id);
      if (surface == nullptr) continue;
      PdfPicture picture;
      picture.left = std::min(mapping->area.x1, mapping->area.x2);
      picture.right = std::max(mapping->area.x1, mapping->area.x2);
      picture.top = std::min(mapping->area.y1, mapping->area.y2);
      picture.bottom = std::max(mapping->area.y1, mapping->area.y2);
      picture.width = cairo_image_surface_get_width(surface);
      picture.height = cairo_image_surface_get_height(surface);
      picture.bilevel = IsBilevel(surface);
      cairo_surface_destroy(surface);
      out.pictures.push_back(picture);
    }
    poppler_page_free_image_mapping(mappings);
  }
  if (layout.pages.empty()) {
    layout.error = LoadError::kDamaged;
    layout.detail = "the PDF file has no page";
  }
}

}  // namespace
}  // namespace dotsmith::decode

extern "C" __attribute__((visibility("default"))) void dotsmith_describe_pdf(const std::uint8_t* data, std::size_t size,
                                                                             dotsmith::PdfLayout* layout) {
  using namespace dotsmith::decode;
  try {
    DescribePdfPages(Bytes(data, size), *layout);
  } catch (...) {
    layout->pages.clear();
    layout->error = dotsmith::LoadError::kNoMemory;
    layout->detail = "the PDF file cannot be read: not enough memory";
  }
}

extern "C" __attribute__((visibility("default"))) void dotsmith_decode_pdf(const std::uint8_t* data, std::size_t size,
                                                                           const dotsmith::decode::Request* request,
                                                                           dotsmith::decode::Result* result) {
  using namespace dotsmith::decode;
  try {
    *result = DecodePdfPages(Bytes(data, size), *request);
  } catch (...) {
    *result = Failure(dotsmith::LoadError::kNoMemory, "the PDF file cannot be rendered: not enough memory");
  }
}
