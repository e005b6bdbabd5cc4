// Writes the files of bench/hostile_inputs.sh into the folder it is given:
// large ordinary pages and files made to take time or memory, each through
// the library of its format. Every page is white; the readers are measured,
// not the reading of a code.
#include <png.h>
#include <tiffio.h>

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSide = 16384;  // 268 megapixels: the most a page may have

// `noise` > 0 makes the gray of every pixel 255 less a pseudo-random amount
// below it, as a scanner's paper looks.
bool WritePng(const std::string& path, std::uint32_t side, int colourType, int bitDepth, int noise = 0) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, side, side, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
  std::vector<std::uint8_t> row(std::size_t{side} * channels * (bitDepth / 8), 0xFF);
  std::uint32_t state = 12345;
  for (std::uint32_t y = 0; y < side; ++y) {
    if (noise > 0) {
      for (std::uint8_t& sample : row) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<std::uint8_t>(255 - (state >> 24) % static_cast<std::uint32_t>(noise));
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

// A JPEG of white, sequential or progressive.
bool WriteJpeg(const std::string& path, std::uint32_t side, int components, bool progressive) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = side;
  cinfo.image_height = side;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(std::size_t{side} * static_cast<std::size_t>(components), 0xFF);
  JSAMPROW rows[1] = {row.data()};
  while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(out) == 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// A gray TIFF of white, stored as one strip with `compression`.
bool WriteOneStripTiff(const std::string& path, std::uint32_t side, std::uint16_t compression) {
  TIFF* tif = TIFFOpen(path.c_str(), "w8");
  if (tif == nullptr) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
  std::vector<std::uint8_t> row(side, 0xFF);
  bool ok = true;
  for (std::uint32_t y = 0; y < side && ok; ++y) ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
  TIFFClose(tif);
  return ok;
}

// A TIFF of `pages` pages of one white pixel.
bool WriteManyPagesTiff(const std::string& path, int pages) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  const std::uint8_t white = 0xFF;
  bool ok = true;
  for (int page = 0; page < pages && ok; ++page) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 1);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    ok = TIFFWriteScanline(tif, const_cast<std::uint8_t*>(&white), 0, 0) == 1 && TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
  return ok;
}

// An 8-bit gray bitmap of white: 268 MB of rows that are read one at a time.
bool WriteGrayBmp(const std::string& path, std::uint32_t side) {
  std::ofstream out(path, std::ios::binary);
  const auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::uint32_t headers = 14 + 40 + 256 * 4;
  out << "BM";
  put(headers + side * side, 4), put(0, 4), put(headers, 4);
  put(40, 4), put(side, 4), put(side, 4), put(1, 2), put(8, 2), put(0, 4), put(side * side, 4);
  put(23622, 4), put(23622, 4), put(256, 4), put(0, 4);
  for (std::uint32_t i = 0; i < 256; ++i) put(i | i << 8 | i << 16, 4);
  const std::string row(side, '\xFF');
  for (std::uint32_t y = 0; y < side; ++y) out << row;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_hostile_inputs FOLDER\n";
    return 2;
  }
  const std::string dir = argv[1];
  const auto at = [&dir](const char* name) { return dir + "/" + name; };
  bool ok = true;
  const auto make = [&ok](const char* what, const std::function<bool()>& write) {
    if (!write()) {
      std::cerr << "could not write " << what << '\n';
      ok = false;
    }
  };
  // Ordinary pages at the pixel limit.
  make("png-gray", [&] { return WritePng(at("page-gray.png"), kSide, PNG_COLOR_TYPE_GRAY, 8); });
  make("png-noisy", [&] { return WritePng(at("page-noisy.png"), kSide, PNG_COLOR_TYPE_GRAY, 8, 24); });
  make("png-rgba16", [&] { return WritePng(at("page-rgba16.png"), kSide, PNG_COLOR_TYPE_RGB_ALPHA, 16); });
  make("jpeg-baseline", [&] { return WriteJpeg(at("page-baseline.jpg"), kSide, 3, false); });
  make("bmp-gray", [&] { return WriteGrayBmp(at("page-gray.bmp"), kSide); });
  make("tiff-deflate",
       [&] { return WriteOneStripTiff(at("one-strip-deflate.tif"), kSide, COMPRESSION_ADOBE_DEFLATE); });
  make("tiff-lzw", [&] { return WriteOneStripTiff(at("one-strip-lzw.tif"), kSide, COMPRESSION_LZW); });
  make("tiff-jpeg", [&] { return WriteOneStripTiff(at("one-strip-jpeg.tif"), kSide, COMPRESSION_JPEG); });
  // Files made to take time or memory.
  make("tiff-pages", [&] { return WriteManyPagesTiff(at("5000-pages.tif"), 5000); });
  make("jpeg-scans", [&] {
    // A progressive 4096 x 4096 picture whose last scan comes 300 times.
    if (!WriteJpeg(at("progressive.jpg"), 4096, 3, true)) return false;
    const std::string jpeg = ReadAll(at("progressive.jpg"));
    const std::size_t last = jpeg.rfind("\xff\xda");
    std::string many = jpeg.substr(0, last);
    for (int i = 0; i < 300; ++i) many += jpeg.substr(last, jpeg.size() - 2 - last);
    std::remove(at("progressive.jpg").c_str());
    return WriteAll(at("300-scans.jpg"), many + "\xff\xd9");
  });
  make("jpeg-progressive-claim", [&] {
    // A small progressive picture whose frame claims 16000 x 16000 pixels.
    if (!WriteJpeg(at("small.jpg"), 64, 3, true)) return false;
    std::string jpeg = ReadAll(at("small.jpg"));
    std::remove(at("small.jpg").c_str());
    const std::size_t frame = jpeg.find("\xff\xc2");
    if (frame == std::string::npos) return false;
    jpeg.replace(frame + 5, 4, "\x3e\x80\x3e\x80");
    return WriteAll(at("progressive-claims-16000.jpg"), jpeg);
  });
  return ok ? 0 : 1;
}
