#pragma once

#include <png.h>
#include <stdio.h>
#include <sys/wait.h>
#include <tiffio.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The outside tools that judge printable files: ghostscript's rasters and
// separations and poppler's file inspectors, run as the user would run them.
namespace dotsmith::testing {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and standard error
};

inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk{};
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `text` with every run of blanks made one space, for matching tool output
// laid out in columns.
inline std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A bilevel raster, row by row, 1 = black.
struct Bilevel {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> black;
  bool operator==(const Bilevel&) const = default;
  bool IsBlack(std::int32_t x, std::int32_t y) const {
    return black[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
  }
};

// The pixels of a 24-bit bitmap file, bottom-up rows padded to four bytes:
// black where all three bytes are 0; empty when it is no such file.
inline Bilevel BitmapPixels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  Bilevel pixels{static_cast<std::int32_t>(u32(18)), static_cast<std::int32_t>(u32(22)), {}};
  const std::size_t stride = (3 * static_cast<std::size_t>(pixels.width) + 3) / 4 * 4;
  if (b.size() < 54 + stride * static_cast<std::size_t>(pixels.height)) return {};
  for (std::int32_t y = 0; y < pixels.height; ++y) {
    const std::size_t row = 54 + stride * static_cast<std::size_t>(pixels.height - 1 - y);
    for (std::int32_t x = 0; x < pixels.width; ++x) {
      const std::size_t at = row + 3 * static_cast<std::size_t>(x);
      pixels.black.push_back(b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 0 ? 1 : 0);
    }
  }
  return pixels;
}

// A PNG file as libpng reads it back, expanded to 8-bit gray.
struct PngContent {
  Bilevel pixels;  // black where the gray is below half
  int bitDepth = 0;
  int colourType = -1;
  png_uint_32 pixelsPerMetreX = 0, pixelsPerMetreY = 0;
  int unit = -1;
};
inline PngContent ReadPng(const std::string& path) {
  PngContent content;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return content;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> gray;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    content.bitDepth = png_get_bit_depth(png, info);
    content.colourType = png_get_color_type(png, info);
    png_get_pHYs(png, info, &content.pixelsPerMetreX, &content.pixelsPerMetreY, &content.unit);
    const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_set_expand_gray_1_2_4_to_8(png);
    png_read_update_info(png, info);
    gray.resize(static_cast<std::size_t>(width) * height);
    for (png_uint_32 y = 0; y < height; ++y) rows.push_back(gray.data() + static_cast<std::size_t>(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    content.pixels = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), {}};
    for (png_byte g : gray) content.pixels.black.push_back(g < 128 ? 1 : 0);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return content;
}

// Page `page` (1 first) of `pdf` as ghostscript rasterises it in gray at
// `resolution` dots per inch, 1 where the gray is exactly 0. Nothing is
// thresholded: a page with any pixel that is neither 0 nor 255 (black given
// as ink reaches the gray device as a dark gray, which a bilevel driver would
// halftone) gives an empty raster, as a failed run does.
inline Bilevel GhostscriptRaster(const std::string& pdf, std::int32_t resolution, int page = 1) {
  const std::string pgm = pdf + ".pgm";
  const std::string pages = " -dFirstPage=" + std::to_string(page) + " -dLastPage=" + std::to_string(page);
  const ToolRun run = RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE" + pages + " -sDEVICE=pgmraw -r" +
                              std::to_string(resolution) + " -sOutputFile=" + Quoted(pgm) + " " + Quoted(pdf));
  Bilevel raster;
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic;
  // Comment lines may follow the magic number.
  while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
  in >> raster.width >> raster.height >> maxValue;
  in.get();
  std::vector<char> gray(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height));
  in.read(gray.data(), static_cast<std::streamsize>(gray.size()));
  const bool read = run.status == 0 && magic == "P5" && maxValue == 255 && in;
  in.close();
  std::filesystem::remove(pgm);
  if (!read) return {};
  for (char g : gray) {
    const auto value = static_cast<std::uint8_t>(g);
    if (value != 0 && value != 255) return {};
    raster.black.push_back(value == 0 ? 1 : 0);
  }
  return raster;
}

// Ink coverage of one separation plate, 0 none to 255 full, row by row.
struct Plate {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> ink;
  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The separation TIFF at `path`; empty when it cannot be read as 8-bit samples.
inline Plate ReadPlate(const std::string& path) {
  Plate plate;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return plate;
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 0, photometric = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
  for (std::uint32_t y = 0; bits == 8 && y < height; ++y) {
    if (TIFFReadScanline(tiff, row.data(), y) < 0) break;
    for (std::uint32_t x = 0; x < width; ++x) {
      // Coverage where 0 means white (MinIsWhite), else its complement.
      plate.ink.push_back(photometric == PHOTOMETRIC_MINISWHITE ? row[x] : static_cast<std::uint8_t>(255 - row[x]));
    }
    ++plate.height;
  }
  TIFFClose(tiff);
  plate.width = static_cast<std::int32_t>(width);
  if (plate.height != static_cast<std::int32_t>(height)) return {};
  return plate;
}

// The cyan, magenta, yellow and black plates of page 1 as ghostscript's
// separation device prints them; empty plates when it fails.
struct Separation {
  Plate cyan, magenta, yellow, black;
};
inline Separation Separations(const std::string& pdf, std::int32_t resolution) {
  const std::string base = pdf + ".sep";
  const ToolRun run =
      RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=1 -dLastPage=1 -sDEVICE=tiffsep -r" +
              std::to_string(resolution) + " -sOutputFile=" + Quoted(base + ".tif") + " " + Quoted(pdf));
  Separation plates;
  if (run.status == 0) {
    plates = {ReadPlate(base + "(Cyan).tif"), ReadPlate(base + "(Magenta).tif"), ReadPlate(base + "(Yellow).tif"),
              ReadPlate(base + "(Black).tif")};
  }
  for (const char* plate : {"", "(Cyan)", "(Magenta)", "(Yellow)", "(Black)"}) {
    std::filesystem::remove(base + plate + ".tif");
  }
  return plates;
}

// A plate as a bilevel raster, 1 where it carries full ink; empty when any
// pixel carries some ink but not all of it.
inline Bilevel FullInk(const Plate& plate) {
  Bilevel raster{plate.width, plate.height, {}};
  for (std::uint8_t ink : plate.ink) {
    if (ink != 0 && ink != 255) return {};
    raster.black.push_back(ink == 255 ? 1 : 0);
  }
  return raster;
}

// What a plate carries: nothing, only full ink where it has any, or partial ink
// somewhere (which an unreadable plate is taken to be: no proof of a clean one).
enum class Ink { kNone, kFull, kPartial };
inline Ink InkOf(const Plate& plate) {
  if (plate.width <= 0 || plate.height <= 0) return Ink::kPartial;
  bool any = false;
  for (std::uint8_t ink : plate.ink) {
    if (ink != 0 && ink != 255) return Ink::kPartial;
    any = any || ink == 255;
  }
  return any ? Ink::kFull : Ink::kNone;
}

struct Plates {
  Ink cyan = Ink::kPartial, magenta = Ink::kPartial, yellow = Ink::kPartial, black = Ink::kPartial;
  bool operator==(const Plates&) const = default;
};
// What each plate of page 1 carries; a code page is {kNone, kNone, kNone, kFull}.
inline Plates InkedPlates(const std::string& pdf, std::int32_t resolution) {
  const Separation plates = Separations(pdf, resolution);
  return {InkOf(plates.cyan), InkOf(plates.magenta), InkOf(plates.yellow), InkOf(plates.black)};
}

// The code pages' plates: black ink alone, full wherever there is any.
inline constexpr Plates kBlackInkAlone{Ink::kNone, Ink::kNone, Ink::kNone, Ink::kFull};

}  // namespace dotsmith::testing
