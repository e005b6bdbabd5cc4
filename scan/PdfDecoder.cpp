// PDF files through poppler's GLib interface, rendered by cairo. Each page is
// rendered in gray at the resolution of its images, so that an image placed
// at 72 / R points a pixel comes back one rendered pixel per image pixel
// (cairo copies such pixels unchanged, where poppler's own rasteriser blends
// neighbours of any image drawn at less than four times its size). R is found
// exactly from the page size when one image covers the whole page, else from
// where the images lie; a page without an image is rendered at
// kDefaultPdfResolution. Each page's note says which way its R was found.
#include <cairo.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/glib/poppler.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "scan/ImageDecoders.h"

namespace dotsmith::decode {
namespace {

// Image resolutions outside this range are taken for an accident of the file.
constexpr double kLeastImageResolution = 72;
constexpr double kMostImageResolution = 4800;

// Rows rendered at a time.
constexpr int kBandRows = 2048;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// The resolutions an image may have been placed at: poppler gives the area an
// image covers widened to whole points, so the true width lies up to two
// points below the width it gives.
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

struct PageImages {
  int count = 0;
  std::vector<ResolutionRange> ranges;
  int singleWidth = 0;  // of the only image, when there is one
  PopplerRectangle singleArea{};
};

PageImages ListImages(PopplerPage* page) {
  PageImages images;
  GList* mappings = poppler_page_get_image_mapping(page);
  for (GList* item = mappings; item != nullptr; item = item->next) {
    const auto* mapping = static_cast<const PopplerImageMapping*>(item->data);
    cairo_surface_t* surface = poppler_page_get_image(page, mapping->image_id);
    if (surface == nullptr) continue;
    const int pixels = cairo_image_surface_get_width(surface);
    cairo_surface_destroy(surface);
    ++images.count;
    images.singleWidth = pixels;
    images.singleArea = mapping->area;
    const double points = std::abs(mapping->area.x2 - mapping->area.x1);
    if (pixels <= 0 || points <= 0) continue;
    images.ranges.push_back({pixels * 72.0 / points, pixels * 72.0 / std::max(points - 2, 0.5)});
  }
  poppler_page_free_image_mapping(mappings);
  if (images.count != 1) images.singleWidth = 0;
  return images;
}

// The resolution of a page's images and how it was found; 0 when they do not tell.
double ImageResolution(PopplerPage* page, std::string& how) {
  const PageImages images = ListImages(page);
  double width = 0, height = 0;
  poppler_page_get_size(page, &width, &height);
  // An image that covers the whole page: its pixels over the page's exact width.
  const PopplerRectangle& area = images.singleArea;
  if (images.singleWidth > 0 && area.x1 <= 1 && area.y1 <= 1 && area.x2 >= width - 1 && area.y2 >= height - 1 &&
      width > 0) {
    double resolution = images.singleWidth * 72.0 / width;
    if (std::abs(resolution - std::round(resolution)) < 0.01) resolution = std::round(resolution);
    how = "the page size of its single image";
    return resolution >= kLeastImageResolution && resolution <= kMostImageResolution ? resolution : 0;
  }
  if (images.ranges.empty()) {
    how = images.count == 0 ? "no image on the page" : "no image of a usable size";
    return 0;
  }
  // What every image allows; when they differ, the finest image's range.
  ResolutionRange common = images.ranges.front();
  ResolutionRange finest = common;
  for (const ResolutionRange& range : images.ranges) {
    common = {std::max(common.least, range.least), std::min(common.most, range.most)};
    if (range.least > finest.least) finest = range;
  }
  const double resolution = RoundestIn(common.least <= common.most ? common : finest);
  how = "the placement of its " + std::to_string(images.count) + " image" + (images.count == 1 ? "" : "s");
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

// Renders `page` into `out` band by band, so that cairo's four bytes a pixel
// are held for one band only; false when cairo cannot get its memory.
bool RenderPage(PopplerPage* page, double resolution, int channels, Page& out) {
  const int bandRows = std::min(out.height, kBandRows);
  const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, out.width, bandRows));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
  const std::size_t width = static_cast<std::size_t>(out.width);
  for (int top = 0; top < out.height; top += bandRows) {
    {
      const std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
      cairo_set_source_rgb(cr.get(), 1, 1, 1);
      cairo_paint(cr.get());
      cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
      cairo_translate(cr.get(), 0, -top);
      cairo_scale(cr.get(), resolution / 72.0, resolution / 72.0);
      poppler_page_render_for_printing(page, cr.get());
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
    }
    cairo_surface_flush(surface.get());
    const std::uint8_t* band = cairo_image_surface_get_data(surface.get());
    const int rows = std::min(bandRows, out.height - top);
    for (int y = 0; y < rows; ++y) {
      // Each pixel is a native-endian 32-bit word xRGB.
      const auto* in = reinterpret_cast<const std::uint32_t*>(band + stride * static_cast<std::size_t>(y));
      std::uint8_t* row =
          out.samples.data() + (static_cast<std::size_t>(top + y) * width) * static_cast<std::size_t>(channels);
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t r = in[x] >> 16 & 0xFF, g = in[x] >> 8 & 0xFF, b = in[x] & 0xFF;
        StorePixel(row, x, channels, r, g, b);
      }
    }
  }
  return true;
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
  const int wanted = request.allPages ? pageCount : 1;

  Result result;
  for (int i = 0; i < wanted; ++i) {
    const std::string name = "PDF page " + std::to_string(i + 1);
    std::unique_ptr<PopplerPage, GObjectUnref> page(poppler_document_get_page(document.get(), i));
    if (!page) return Failure(LoadError::kDamaged, name + " cannot be read");
    std::string how;
    double resolution = ImageResolution(page.get(), how);
    char text[64];
    if (resolution > 0) {
      std::snprintf(text, sizeof text, "page %d: %g dpi, from ", i + 1, resolution);
      result.resolutionNotes.push_back(text + how);
    } else {
      resolution = kDefaultPdfResolution;
      std::snprintf(text, sizeof text, "page %d: %g dpi, the default (", i + 1, resolution);
      result.resolutionNotes.push_back(text + how + ")");
    }
    double points[2] = {0, 0};
    poppler_page_get_size(page.get(), &points[0], &points[1]);
    const double width = std::ceil(points[0] * resolution / 72.0 - 1e-6);
    const double height = std::ceil(points[1] * resolution / 72.0 - 1e-6);
    if (!(width >= 1 && height >= 1 && width < 1e12 && height < 1e12)) {
      return Failure(LoadError::kDamaged, name + " has no usable size");
    }
    if (const std::string problem = SizeProblem(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height),
                                                PixelsSoFar(result), request);
        !problem.empty()) {
      std::snprintf(text, sizeof text, " at %g dpi: ", resolution);
      return Failure(LoadError::kTooLarge, name + text + problem);
    }
    Page& out = result.pages.emplace_back();
    out.width = static_cast<std::int32_t>(width);
    out.height = static_cast<std::int32_t>(height);
    out.dpi = resolution;
    out.samples.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) *
                       static_cast<std::size_t>(request.channels));
    if (!RenderPage(page.get(), resolution, request.channels, out)) {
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
  // The resolution the writer recorded, in the document information.
  const std::unique_ptr<poppler::document> info(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  if (info) {
    const poppler::byte_array text = info->info_key("DotsmithResolution").to_utf8();
    const std::string digits(text.begin(), text.end());
    if (!digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string::npos) {
      layout.recordedResolution = std::stoi(digits);
    }
  }
  const int pageCount = poppler_document_get_n_pages(document.get());
  for (int i = 0; i < pageCount; ++i) {
    std::unique_ptr<PopplerPage, GObjectUnref> page(poppler_document_get_page(document.get(), i));
    if (!page) {
      layout.error = LoadError::kDamaged;
      layout.detail = "PDF page " + std::to_string(i + 1) + " cannot be read";
      layout.pages.clear();
      return;
    }
    PdfPageLayout& out = layout.pages.emplace_back();
    poppler_page_get_size(page.get(), &out.width, &out.height);
    std::string how;
    out.resolution = ImageResolution(page.get(), how);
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
