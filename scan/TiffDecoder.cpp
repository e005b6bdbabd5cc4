// TIFF files through libtiff: bilevel, gray, palette, RGB and CMYK images, in
// strips or tiles, every compression libtiff reads; the resolution tags give
// the resolution. Each strip or tile is decoded once, in the order stored:
// the usual layouts a scanline at a time, any other through libtiff's RGBA
// interface one strip or row of tiles at a time, so time is linear in the
// file and no RGBA copy of a whole page is ever held. libtiff reads the
// file's bytes where they lie, without copies. Errors are collected per file
// handle, never through the library's global handlers.
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "scan/ImageDecoders.h"

namespace dotsmith::decode {
namespace {

constexpr std::size_t kMaxPages = 4096;
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} << 20;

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

int MapProc(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  // libtiff only reads through the mapping.
  *base = const_cast<std::uint8_t*>(file->bytes.data());
  *size = file->bytes.size();
  return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}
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

// Where stored pixel (column sx, row sy) of a width x height image lies on
// the page its orientation tag describes. The last four orientations store
// the image transposed: a stored row is a column of the page.
class Placement {
 public:
  Placement(std::uint16_t orientation, std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
    transposed_ = orientation >= ORIENTATION_LEFTTOP;
    // Which stored runs lie backwards on the page: the rows (read from the
    // bottom, or for a transposed image from the right) and the columns.
    rowsBack_ = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    columnsBack_ = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                   orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
  }
  std::int32_t PageWidth() const { return static_cast<std::int32_t>(transposed_ ? height_ : width_); }
  std::int32_t PageHeight() const { return static_cast<std::int32_t>(transposed_ ? width_ : height_); }
  std::size_t At(std::uint32_t sx, std::uint32_t sy) const {
    const std::size_t x = columnsBack_ ? width_ - 1 - sx : sx;
    const std::size_t y = rowsBack_ ? height_ - 1 - sy : sy;
    return transposed_ ? x * height_ + y : y * width_ + x;
  }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  bool transposed_ = false;
  bool rowsBack_ = false;
  bool columnsBack_ = false;
};

// The band of the RGBA path is at most this large, so strips or tiles taller
// than that are read only in the layouts converted a scanline at a time.
constexpr std::size_t kMaxBandBytes = std::size_t{64} << 20;

enum class Alpha { kNone, kAssociated, kUnassociated };

// A layout that is read a scanline at a time, in the order the rows are
// stored, and converted here: gray, palette, RGB and CMYK in unsigned samples
// of 1, 2, 4, 8 or 16 bits, interleaved, with or without alpha. Every
// compression then takes time linear in the file.
struct ScanlineLayout {
  std::uint16_t photometric = 0;
  std::uint16_t bits = 0;
  std::uint16_t samplesPerPixel = 0;
  std::uint16_t colours = 0;  // 1 gray or palette, 3 RGB, 4 CMYK
  Alpha alpha = Alpha::kNone;
  std::vector<std::uint8_t> light;                   // a stored value as 0..255, gray inverted for white-is-zero
  std::vector<std::array<std::uint8_t, 3>> palette;  // for palette images
};

bool ReadScanlineLayout(TIFF* tif, ScanlineLayout& layout) {
  if (TIFFIsTiled(tif)) return false;
  std::uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.photometric)) return false;
  if (format != SAMPLEFORMAT_UINT) return false;
  if (planar != PLANARCONFIG_CONTIG && layout.samplesPerPixel != 1) return false;
  const std::uint16_t bits = layout.bits;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return false;
  switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK: layout.colours = 1; break;
    case PHOTOMETRIC_PALETTE:
      if (bits > 8) return false;
      layout.colours = 1;
      break;
    case PHOTOMETRIC_RGB:
      if (bits < 8) return false;
      layout.colours = 3;
      break;
    case PHOTOMETRIC_YCBCR:
      // libjpeg turns the JPEG data of such files into RGB itself.
      if (compression != COMPRESSION_JPEG || bits != 8) return false;
      if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return false;
      layout.photometric = PHOTOMETRIC_RGB;
      layout.colours = 3;
      break;
    case PHOTOMETRIC_SEPARATED: {
      std::uint16_t inkSet = INKSET_CMYK;
      TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
      if (inkSet != INKSET_CMYK || bits != 8) return false;
      layout.colours = 4;
      break;
    }
    default: return false;
  }
  if (layout.samplesPerPixel < layout.colours) return false;
  if (layout.samplesPerPixel > layout.colours && layout.photometric != PHOTOMETRIC_PALETTE) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    const std::uint16_t kind =
        TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 ? kinds[0] : EXTRASAMPLE_UNSPECIFIED;
    // As libtiff's own RGBA reading takes them: an unnamed fourth sample of
    // RGB is associated alpha.
    if (kind == EXTRASAMPLE_ASSOCALPHA || (kind == EXTRASAMPLE_UNSPECIFIED && layout.colours == 3)) {
      layout.alpha = Alpha::kAssociated;
    } else if (kind == EXTRASAMPLE_UNASSALPHA) {
      layout.alpha = Alpha::kUnassociated;
    }
  }
  const std::uint32_t most = (1u << bits) - 1;
  layout.light.resize(std::size_t{most} + 1);
  for (std::uint32_t v = 0; v <= most; ++v) {
    layout.light[v] = static_cast<std::uint8_t>((v * 255 + most / 2) / most);
  }
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    const std::size_t entries = std::size_t{most} + 1;
    // Many writers store 8-bit entries in the 16-bit colour map.
    bool eightBit = true;
    for (std::size_t i = 0; i < entries; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const auto to8 = [eightBit](std::uint16_t v) {
      return static_cast<std::uint8_t>(eightBit ? v : (std::uint32_t{v} * 255 + 32767) / 65535);
    };
    layout.palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) layout.palette[i] = {to8(red[i]), to8(green[i]), to8(blue[i])};
  }
  return true;
}

// Sample `index` of a stored row, as libtiff gives it: bits packed from the
// most significant one, 16-bit samples in this machine's order.
std::uint32_t SampleAt(const std::uint8_t* row, std::size_t index, std::uint16_t bits) {
  if (bits == 8) return row[index];
  if (bits == 16) {
    std::uint16_t value = 0;
    std::memcpy(&value, row + 2 * index, 2);
    return value;
  }
  const std::size_t bit = index * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Light laid over white paper: premultiplied by alpha or not.
std::uint32_t OverPaper(std::uint32_t value, std::uint32_t alpha, Alpha kind) {
  if (kind == Alpha::kUnassociated) value = (value * alpha + 127) / 255;
  return std::min<std::uint32_t>(255, value + 255 - alpha);
}

bool ReadScanlines(TIFF* tif, const ScanlineLayout& layout, std::uint32_t width, std::uint32_t height,
                   const Placement& placement, int channels, Page& page) {
  const tmsize_t size = TIFFScanlineSize(tif);
  const std::size_t needed = (std::size_t{width} * layout.samplesPerPixel * layout.bits + 7) / 8;
  if (size <= 0 || static_cast<std::size_t>(size) < needed) return false;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(size));
  const std::vector<std::uint8_t>& light = layout.light;
  const bool whiteIsZero = layout.photometric == PHOTOMETRIC_MINISWHITE;
  const std::size_t spp = layout.samplesPerPixel;
  for (std::uint32_t sy = 0; sy < height; ++sy) {
    if (TIFFReadScanline(tif, row.data(), sy, 0) < 0) return false;
    for (std::uint32_t sx = 0; sx < width; ++sx) {
      const std::size_t first = std::size_t{sx} * spp;
      std::uint32_t rgb[3];
      if (layout.photometric == PHOTOMETRIC_PALETTE) {
        const auto& entry = layout.palette[SampleAt(row.data(), first, layout.bits)];
        rgb[0] = entry[0], rgb[1] = entry[1], rgb[2] = entry[2];
      } else if (layout.colours == 1) {
        const std::uint8_t value = light[SampleAt(row.data(), first, layout.bits)];
        rgb[0] = rgb[1] = rgb[2] = whiteIsZero ? 255 - value : value;
      } else if (layout.colours == 3) {
        for (std::size_t c = 0; c < 3; ++c) rgb[c] = light[SampleAt(row.data(), first + c, layout.bits)];
      } else {
        // Ink as light, as for CMYK JPEG files.
        const std::uint32_t paper = 255 - row[first + 3];
        for (std::size_t c = 0; c < 3; ++c) rgb[c] = (255 - row[first + c]) * paper / 255;
      }
      if (layout.alpha != Alpha::kNone) {
        const std::uint32_t alpha = light[SampleAt(row.data(), first + layout.colours, layout.bits)];
        for (std::uint32_t& c : rgb) c = OverPaper(c, alpha, layout.alpha);
      }
      StorePixel(page.samples.data(), placement.At(sx, sy), channels, rgb[0], rgb[1], rgb[2]);
    }
  }
  return true;
}

// Any other layout libtiff reads, through its RGBA interface, one strip or
// one row of tiles a band, so that no strip or tile is decoded twice.
bool ReadRgbaBands(TIFFRGBAImage& image, std::uint32_t bandRows, std::uint32_t width, std::uint32_t height,
                   const Placement& placement, int channels, Page& page) {
  std::vector<std::uint32_t> band(std::size_t{width} * bandRows);
  for (std::uint32_t top = 0; top < height; top += bandRows) {
    const std::uint32_t rows = std::min(bandRows, height - top);
    image.row_offset = static_cast<int>(top);
    image.col_offset = 0;
    if (TIFFRGBAImageGet(&image, band.data(), width, rows) == 0) return false;
    for (std::uint32_t row = 0; row < rows; ++row) {
      for (std::uint32_t column = 0; column < width; ++column) {
        // The samples come premultiplied by their alpha: laid over white paper.
        const std::uint32_t pixel = band[std::size_t{row} * width + column];
        const std::uint32_t alpha = TIFFGetA(pixel);
        StorePixel(page.samples.data(), placement.At(column, top + row), channels,
                   OverPaper(TIFFGetR(pixel), alpha, Alpha::kAssociated),
                   OverPaper(TIFFGetG(pixel), alpha, Alpha::kAssociated),
                   OverPaper(TIFFGetB(pixel), alpha, Alpha::kAssociated));
      }
    }
  }
  return true;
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
  if (!TIFFRGBAImageOK(tif, why)) {
    result = Failure(LoadError::kUnsupported, std::string("this TIFF image is not read: ") + why);
    return false;
  }
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  const Placement placement(orientation, width, height);
  ScanlineLayout layout;
  const bool scanlines = ReadScanlineLayout(tif, layout);
  std::uint32_t bandRows = 0;
  if (!scanlines) {
    if (TIFFIsTiled(tif)) {
      TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows);
    } else {
      bandRows = height;
      TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &bandRows);
    }
    bandRows = std::clamp<std::uint32_t>(bandRows, 1, height);
    if (std::uint64_t{bandRows} * width * 4 > kMaxBandBytes) {
      result = Failure(LoadError::kUnsupported, "this TIFF image is not read: its strips or tiles of " +
                                                    std::to_string(bandRows) +
                                                    " rows are too large for its kind of samples");
      return false;
    }
  }
  page.width = placement.PageWidth();
  page.height = placement.PageHeight();
  page.dpi = DpiOf(tif);
  page.samples.resize(std::size_t{width} * height * static_cast<std::size_t>(request.channels));
  bool ok = false;
  if (scanlines) {
    ok = ReadScanlines(tif, layout, width, height, placement, request.channels, page);
  } else {
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tif, 1, why)) {
      result = Failure(LoadError::kUnsupported, std::string("this TIFF image is not read: ") + why);
      return false;
    }
    // libtiff gives the rows as they are stored when asked for the file's own
    // orientation. (Asked for another orientation, libtiff flips each band on
    // its own, which mixes the bands up.)
    image.req_orientation = orientation;
    ok = ReadRgbaBands(image, bandRows, width, height, placement, request.channels, page);
    TIFFRGBAImageEnd(&image);
  }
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
  const std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(
      "image", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc, options.get()));
  if (!tif) return Failure(LoadError::kDamaged, std::string("the TIFF header is damaged: ") + file.message);
  Result result;
  for (;;) {
    Page page;
    if (!ReadPage(tif.get(), file, request, PixelsSoFar(result), page, result)) return result;
    result.pages.push_back(std::move(page));
    if (!request.allPages || !TIFFReadDirectory(tif.get())) break;
    if (result.pages.size() == kMaxPages) {
      result.notices.push_back("the TIFF file has more than " + std::to_string(kMaxPages) + " pages; only the first " +
                               std::to_string(kMaxPages) + " are read");
      break;
    }
  }
  return result;
}

}  // namespace dotsmith::decode
