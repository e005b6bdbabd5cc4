// TIFF files through libtiff: bilevel, gray, palette and RGB images, in
// strips or tiles, every compression libtiff reads; the resolution tags give
// the resolution. Pages are read one band of rows at a time through libtiff's
// RGBA interface, so no RGBA copy of a whole page is ever held. Errors are
// collected per file handle, never through the library's global handlers.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "scan/ImageDecoders.h"

namespace dotsmith::decode {
namespace {

constexpr std::uint32_t kBandRows = 64;
constexpr int kMaxPages = 4096;
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{1} << 30;

struct MemoryFile {
  Bytes bytes;
  std::uint64_t position = 0;
  char message[256] = {};
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0 || file->position >= file->bytes.size()) return 0;
  const std::uint64_t n =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(size), file->bytes.size() - file->position);
  std::memcpy(out, file->bytes.data() + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->bytes.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  file->position = base + offset;
  return file->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

int OnError(TIFF*, void* data, const char*, const char* format, va_list args) {
  auto* file = static_cast<MemoryFile*>(data);
  if (file->message[0] == '\0') std::vsnprintf(file->message, sizeof file->message, format, args);
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

double DpiOf(TIFF* tif) {
  float resolution = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution) || !(resolution > 0)) return 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_INCH) return resolution;
  if (unit == RESUNIT_CENTIMETER) return resolution * 2.54;
  return 0;
}

// Reads the current directory's image into `page`; false with a detail on failure.
bool ReadPage(TIFF* tif, MemoryFile& file, const Request& request, std::int64_t pixelsSoFar, Page& page,
              Result& result) {
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  if (const std::string problem = SizeProblem(width, height, pixelsSoFar, request); !problem.empty()) {
    result = Failure(width == 0 || height == 0 ? LoadError::kDamaged : LoadError::kTooLarge, problem);
    return false;
  }
  char why[1024] = {};
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageOK(tif, why) || !TIFFRGBAImageBegin(&image, tif, 1, why)) {
    result = Failure(LoadError::kUnsupported, std::string("this TIFF image is not read: ") + why);
    return false;
  }
  // libtiff gives the rows as they are stored when asked for the file's own
  // orientation; each band is then put where the orientation shows it. (Asked
  // for another orientation, libtiff flips each band on its own, which mixes
  // the bands up.) The last four orientations store the image transposed.
  std::uint16_t orientation = image.orientation;
  if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
  image.req_orientation = orientation;
  const bool transposed = orientation >= ORIENTATION_LEFTTOP;
  // Which stored runs lie backwards on the page: the rows (read from the
  // bottom, or for a transposed image from the right) and the columns.
  const bool rowsBack = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                        orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
  const bool columnsBack = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
  page.width = static_cast<std::int32_t>(transposed ? height : width);
  page.height = static_cast<std::int32_t>(transposed ? width : height);
  page.dpi = DpiOf(tif);
  const auto channels = static_cast<std::size_t>(request.channels);
  page.samples.resize(std::size_t{width} * height * channels);
  std::vector<std::uint32_t> band(std::size_t{width} * kBandRows);
  bool ok = true;
  for (std::uint32_t top = 0; top < height && ok; top += kBandRows) {
    const std::uint32_t rows = std::min(kBandRows, height - top);
    image.row_offset = static_cast<int>(top);
    image.col_offset = 0;
    ok = TIFFRGBAImageGet(&image, band.data(), width, rows) != 0;
    for (std::uint32_t row = 0; row < rows; ++row) {
      // Stored pixel (column, top + row); for the transposed orientations a
      // stored row is a column of the page.
      const std::size_t sy = rowsBack ? height - 1 - (top + row) : top + row;
      for (std::uint32_t column = 0; column < width; ++column) {
        const std::size_t sx = columnsBack ? width - 1 - column : column;
        const std::size_t at = transposed ? sx * height + sy : sy * width + sx;
        // The samples come premultiplied by their alpha: laid over white paper.
        const std::uint32_t pixel = band[std::size_t{row} * width + column];
        const std::uint32_t paper = 255 - TIFFGetA(pixel);
        const std::uint32_t r = std::min<std::uint32_t>(255, TIFFGetR(pixel) + paper);
        const std::uint32_t g = std::min<std::uint32_t>(255, TIFFGetG(pixel) + paper);
        const std::uint32_t b = std::min<std::uint32_t>(255, TIFFGetB(pixel) + paper);
        StorePixel(page.samples.data(), at, request.channels, r, g, b);
      }
    }
  }
  TIFFRGBAImageEnd(&image);
  if (!ok) {
    result = Failure(LoadError::kDamaged, std::string("the TIFF data is damaged or cut short: ") + file.message);
  }
  return ok;
}

}  // namespace

Result DecodeTiff(Bytes bytes, const Request& request) {
  MemoryFile file{bytes};
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return Failure(LoadError::kNoMemory, "libtiff could not start");
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &file);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
  const std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("image", "rm", &file, ReadProc, WriteProc, SeekProc,
                                                                CloseProc, SizeProc, nullptr, nullptr, options.get()));
  if (!tif) return Failure(LoadError::kDamaged, std::string("the TIFF header is damaged: ") + file.message);
  Result result;
  for (int index = 0; index < kMaxPages; ++index) {
    Page page;
    if (!ReadPage(tif.get(), file, request, PixelsSoFar(result), page, result)) return result;
    result.pages.push_back(std::move(page));
    if (!request.allPages || !TIFFReadDirectory(tif.get())) break;
  }
  return result;
}

}  // namespace dotsmith::decode
