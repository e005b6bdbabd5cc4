#include "scan/ImageFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>

#include "scan/ImageDecoders.h"

namespace dotsmith {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
  if (bytes.size() < signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(signature[i])) return false;
  }
  return true;
}

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  LoadError error = LoadError::kNone;
  std::string detail;
};

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes file;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) {
    file.error = LoadError::kOpen;
    file.detail = path + " is a folder";
    return file;
  }
  // A pipe or a device would block the open or never end; only files are read.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    file.error = LoadError::kOpen;
    file.detail = path + " is not a regular file";
    return file;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    file.error = LoadError::kOpen;
    file.detail = "cannot open " + path;
    return file;
  }
  const std::streamoff size = in.tellg();
  if (size < 0) {
    file.error = LoadError::kOpen;
    file.detail = "cannot read " + path + " (not a regular file?)";
    return file;
  }
  if (size > kMaxLoadFileBytes) {
    file.error = LoadError::kTooLarge;
    file.detail =
        "the file has " + std::to_string(size) + " bytes; at most " + std::to_string(kMaxLoadFileBytes) + " are read";
    return file;
  }
  try {
    file.bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    file.error = LoadError::kNoMemory;
    file.detail = "no memory for the file's " + std::to_string(size) + " bytes";
    return file;
  }
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(file.bytes.data()), size)) {
    file.bytes.clear();
    file.error = LoadError::kOpen;
    file.detail = "cannot read " + path;
  }
  return file;
}

decode::Result Decode(std::span<const std::uint8_t> bytes, const decode::Request& request, ImageFileType& type) {
  type = SniffImageFileType(bytes);
  if (bytes.empty()) return decode::Failure(LoadError::kEmpty, "the file is empty");
  try {
    switch (type) {
      case ImageFileType::kBmp: return decode::DecodeBmp(bytes, request);
      case ImageFileType::kPng: return decode::DecodePng(bytes, request);
      case ImageFileType::kJpeg: return decode::DecodeJpeg(bytes, request);
      case ImageFileType::kTiff: return decode::DecodeTiff(bytes, request);
      case ImageFileType::kPdf: return decode::DecodePdf(bytes, request);
      case ImageFileType::kUnknown: break;
    }
  } catch (const std::bad_alloc&) {
    return decode::Failure(LoadError::kNoMemory, "no memory for the image's pixels");
  }
  return decode::Failure(LoadError::kNotImage, "the file is no BMP, PNG, JPEG, TIFF or PDF file");
}

LoadedPages ToGray(decode::Result result, ImageFileType type) {
  LoadedPages loaded;
  loaded.type = type;
  loaded.error = result.error;
  loaded.detail = std::move(result.detail);
  loaded.resolutionNotes = std::move(result.resolutionNotes);
  loaded.pageCount = result.pageCount;
  loaded.codeList = std::move(result.codeList);
  loaded.bandTop = result.bandTop;
  loaded.pageRows = result.pageRows;
  if (loaded.error != LoadError::kNone) return loaded;
  for (decode::Page& page : result.pages) {
    loaded.pages.push_back(GrayImage{page.width, page.height, std::move(page.samples), page.dpi});
  }
  return loaded;
}

LoadedColorImage ToColor(decode::Result result, ImageFileType type) {
  LoadedColorImage loaded;
  loaded.type = type;
  loaded.error = result.error;
  loaded.detail = std::move(result.detail);
  if (loaded.error != LoadError::kNone || result.pages.empty()) return loaded;
  decode::Page& page = result.pages.front();
  loaded.image = ColorImage{page.width, page.height, std::move(page.samples), page.dpi};
  return loaded;
}

}  // namespace

ImageFileType SniffImageFileType(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, "BM")) return ImageFileType::kBmp;
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return ImageFileType::kPng;
  if (StartsWith(bytes, "\xff\xd8\xff")) return ImageFileType::kJpeg;
  if (StartsWith(bytes, "II*") || StartsWith(bytes, "MM\0*") || StartsWith(bytes, "II+") ||
      StartsWith(bytes, "MM\0+")) {
    return ImageFileType::kTiff;
  }
  if (StartsWith(bytes, "%PDF-")) return ImageFileType::kPdf;
  return ImageFileType::kUnknown;
}

std::string_view ImageFileTypeName(ImageFileType type) {
  switch (type) {
    case ImageFileType::kBmp: return "BMP";
    case ImageFileType::kPng: return "PNG";
    case ImageFileType::kJpeg: return "JPEG";
    case ImageFileType::kTiff: return "TIFF";
    case ImageFileType::kPdf: return "PDF";
    case ImageFileType::kUnknown: break;
  }
  return "unknown";
}

LoadedPages LoadGrayPages(std::span<const std::uint8_t> bytes, const LoadOptions& options) {
  ImageFileType type = ImageFileType::kUnknown;
  decode::Result result =
      Decode(bytes, {1, options.allPages, options.maxPixels, options.onlyPage, options.bandTop}, type);
  return ToGray(std::move(result), type);
}

LoadedPages LoadGrayPages(const std::string& path, const LoadOptions& options) {
  FileBytes file = ReadWholeFile(path);
  if (file.error != LoadError::kNone) return ToGray(decode::Failure(file.error, std::move(file.detail)), {});
  return LoadGrayPages(file.bytes, options);
}

LoadedColorImage LoadColorImage(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
  ImageFileType type = ImageFileType::kUnknown;
  decode::Result result = Decode(bytes, {3, false, maxPixels}, type);
  return ToColor(std::move(result), type);
}

LoadedColorImage LoadColorImage(const std::string& path, std::int64_t maxPixels) {
  FileBytes file = ReadWholeFile(path);
  if (file.error != LoadError::kNone) return ToColor(decode::Failure(file.error, std::move(file.detail)), {});
  return LoadColorImage(file.bytes, maxPixels);
}

PdfLayout LoadPdfLayout(const std::string& path) {
  PdfLayout layout;
  FileBytes file = ReadWholeFile(path);
  if (file.error != LoadError::kNone) {
    layout.error = file.error;
    layout.detail = std::move(file.detail);
    return layout;
  }
  layout.type = SniffImageFileType(file.bytes);
  if (layout.type != ImageFileType::kPdf) return layout;
  return decode::DescribePdf(file.bytes);
}

double DpiOfPixelsPerMetre(double pixelsPerMetre) {
  const double dpi = pixelsPerMetre * 0.0254;
  // Truncating whole dots per inch to pixels per metre loses less than 0.0254 dpi.
  const double whole = std::round(dpi);
  return std::abs(dpi - whole) < 0.03 ? whole : dpi;
}

}  // namespace dotsmith
