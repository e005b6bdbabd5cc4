/*
 * Turns a path or a span of bytes into gray pages, one colour image or the layout of a PDF. A path
 * is first opened and measured by OpenImageFile, then read through FileSource; its first bytes
 * choose the decoder. A bitmap is decoded straight from the stream, while other formats are read
 * whole and handed to Decode, where callers with bytes in memory enter directly. ToGray and
 * ToColor then move the decoder's result into the public structures. Failures travel along the
 * same path as an error code and a detail text.
 */
#include "scan/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>

#include "scan/ImageDecoders.h"

namespace dotsmith {
namespace {

// The longest signature told apart.
constexpr std::uint64_t kSniffBytes = 8;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
  if (bytes.size() < signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    // The cast matters where char is signed: the signature byte 0x89 would then be -119 and never
    // equal the 137 read from the file.
    if (bytes[i] != static_cast<std::uint8_t>(signature[i])) return false;
  }
  return true;
}

// An image file opened for reading, its size known; or why it is not.
struct OpenedFile {
  // FileSource keeps a reference to this stream, so the OpenedFile must outlive any source made
  // from it.
  std::ifstream in;
  std::uint64_t size = 0;
  LoadError error = LoadError::kNone;
  std::string detail;
};

OpenedFile OpenImageFile(const std::string& path) {
  OpenedFile file;
  std::error_code error;
  // The overload with an error code does not throw when the status query fails. The code itself is
  // not looked at: a missing path is neither a folder nor an existing file, so it falls through to
  // the open below, which reports it.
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
  // Opening at the end lets tellg give the size without a seek. The stream is therefore not at the
  // first byte when it is handed on.
  file.in.open(path, std::ios::binary | std::ios::ate);
  if (!file.in) {
    file.error = LoadError::kOpen;
    file.detail = "cannot open " + path;
    return file;
  }
  const std::streamoff size = file.in.tellg();
  // tellg gives -1 on failure, so this has to come before the cast to unsigned, which would make a
  // huge size of it.
  if (size < 0) {
    file.error = LoadError::kOpen;
    file.detail = "cannot read " + path + " (not a regular file?)";
    return file;
  }
  // The limit itself is still accepted: 2147483648 bytes pass, one more is refused.
  if (size > kMaxLoadFileBytes) {
    file.error = LoadError::kTooLarge;
    file.detail =
        "the file has " + std::to_string(size) + " bytes; at most " + std::to_string(kMaxLoadFileBytes) + " are read";
    return file;
  }
  file.size = static_cast<std::uint64_t>(size);
  return file;
}

// The bytes of an open file, read as they are asked for.
class FileSource final : public decode::ByteSource {
 public:
  FileSource(std::ifstream& in, std::uint64_t size) : in_(in), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that
    // could overflow. With 100 bytes, a read of 8 at offset 96 fails because only 4 are left; a
    // read of 0 bytes at offset 100 passes.
    if (offset > size_ || size_ - offset < out.size()) return false;
    // A read that goes on where the last one ended needs no seek, which
    // would drop what the stream has buffered.
    if (offset != next_) {
      // A failed read leaves its error bits set, and seekg does nothing while they are, so they
      // are cleared first.
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
    }
    const bool read =
        static_cast<bool>(in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size())));
    // After a failed read the position cannot be relied on; forgetting it forces the next read to
    // seek.
    next_ = read ? offset + out.size() : kUnknownPosition;
    return read;
  }

 private:
  // No offset that passes the bounds check in Read equals this value, since file sizes end at
  // kMaxLoadFileBytes. The first read therefore seeks, which takes the stream back from the end
  // where OpenImageFile left it.
  static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};
  std::ifstream& in_;
  std::uint64_t size_;
  std::uint64_t next_ = kUnknownPosition;  // where the stream stands after the last read
};

decode::Result Decode(std::span<const std::uint8_t> bytes, const decode::Request& request, ImageFileType& type) {
  // Set before anything can fail, so the caller learns the type even when decoding is refused.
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

// The file at `path` decoded: a bitmap a row at a time from the file, every
// other format from the file's bytes read whole.
decode::Result DecodeFile(const std::string& path, const decode::Request& request, ImageFileType& type) {
  OpenedFile file = OpenImageFile(path);
  if (file.error != LoadError::kNone) return decode::Failure(file.error, std::move(file.detail));
  FileSource source(file.in, file.size);
  // Cut to the file's size, because Read refuses a request it cannot fill: a file of 5 bytes gives
  // a buffer of 5. An empty file passes with a read of no bytes and is reported as kEmpty by
  // Decode.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, kSniffBytes)));
  if (!source.Read(0, bytes)) return decode::Failure(LoadError::kOpen, "cannot read " + path);
  if (SniffImageFileType(bytes) == ImageFileType::kBmp) {
    type = ImageFileType::kBmp;
    try {
      return decode::DecodeBmp(source, request);
    } catch (const std::bad_alloc&) {
      return decode::Failure(LoadError::kNoMemory, "no memory for the image's pixels");
    }
  }
  try {
    bytes.resize(static_cast<std::size_t>(file.size));
  } catch (const std::bad_alloc&) {
    return decode::Failure(LoadError::kNoMemory, "no memory for the file's " + std::to_string(file.size) + " bytes");
  }
  // Reads from offset 0 again, so the sniffed bytes are simply overwritten.
  if (!source.Read(0, bytes)) return decode::Failure(LoadError::kOpen, "cannot read " + path);
  return Decode(bytes, request, type);
}

// Expects a result decoded with one channel, as the samples are moved over unconverted.
LoadedPages ToGray(decode::Result result, ImageFileType type) {
  LoadedPages loaded;
  loaded.type = type;
  loaded.error = result.error;
  loaded.detail = std::move(result.detail);
  loaded.resolutionNotes = std::move(result.resolutionNotes);
  loaded.notices = std::move(result.notices);
  loaded.pageCount = result.pageCount;
  loaded.codeList = std::move(result.codeList);
  loaded.bandTop = result.bandTop;
  loaded.pageRows = result.pageRows;
  // Type, detail and notes are already set and reach the caller on failure too; pages decoded
  // before the error are dropped.
  if (loaded.error != LoadError::kNone) return loaded;
  for (decode::Page& page : result.pages) {
    loaded.pages.push_back(GrayImage{page.width, page.height, std::move(page.samples), page.dpi});
  }
  return loaded;
}

// Expects three channels. Only the first page is kept, and the test for no pages guards the call
// of front().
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
  // This signature sets kSniffBytes. Were a longer one added without raising that constant,
  // SniffImageFile could not match it.
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return ImageFileType::kPng;
  if (StartsWith(bytes, "\xff\xd8\xff")) return ImageFileType::kJpeg;
  if (StartsWith(bytes, "II*") || StartsWith(bytes, "MM\0*") || StartsWith(bytes, "II+") ||
      StartsWith(bytes, "MM\0+")) {
    return ImageFileType::kTiff;
  }
  if (StartsWith(bytes, "%PDF-")) return ImageFileType::kPdf;
  return ImageFileType::kUnknown;
}

// The views point to string literals, so they stay valid for the whole run.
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

ImageFileType SniffImageFile(const std::string& path) {
  OpenedFile file = OpenImageFile(path);
  // The reason is dropped here, so a file above kMaxLoadFileBytes also comes back as kUnknown,
  // whatever its format.
  if (file.error != LoadError::kNone) return ImageFileType::kUnknown;
  FileSource source(file.in, file.size);
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, kSniffBytes)));
  return source.Read(0, head) ? SniffImageFileType(head) : ImageFileType::kUnknown;
}

LoadedPages LoadGrayPages(std::span<const std::uint8_t> bytes, const LoadOptions& options) {
  ImageFileType type = ImageFileType::kUnknown;
  // The request is filled by position, so the order here must follow the fields of
  // decode::Request.
  decode::Result result =
      Decode(bytes, {1, options.allPages, options.maxPixels, options.onlyPage, options.bandTop}, type);
  return ToGray(std::move(result), type);
}

LoadedPages LoadGrayPages(const std::string& path, const LoadOptions& options) {
  ImageFileType type = ImageFileType::kUnknown;
  decode::Result result =
      DecodeFile(path, {1, options.allPages, options.maxPixels, options.onlyPage, options.bandTop}, type);
  return ToGray(std::move(result), type);
}

LoadedColorImage LoadColorImage(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
  ImageFileType type = ImageFileType::kUnknown;
  // Three channels, first page only; onlyPage and bandTop keep their default of -1, so an image
  // beyond maxPixels is not cut to a band.
  decode::Result result = Decode(bytes, {3, false, maxPixels}, type);
  return ToColor(std::move(result), type);
}

LoadedColorImage LoadColorImage(const std::string& path, std::int64_t maxPixels) {
  ImageFileType type = ImageFileType::kUnknown;
  decode::Result result = DecodeFile(path, {3, false, maxPixels}, type);
  return ToColor(std::move(result), type);
}

PdfLayout LoadPdfLayout(const std::string& path) {
  PdfLayout layout;
  OpenedFile file = OpenImageFile(path);
  if (file.error != LoadError::kNone) {
    layout.error = file.error;
    layout.detail = std::move(file.detail);
    return layout;
  }
  FileSource source(file.in, file.size);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(file.size));
  } catch (const std::bad_alloc&) {
    layout.error = LoadError::kNoMemory;
    layout.detail = "no memory for the file's " + std::to_string(file.size) + " bytes";
    return layout;
  }
  if (!source.Read(0, bytes)) {
    layout.error = LoadError::kOpen;
    layout.detail = "cannot read " + path;
    return layout;
  }
  layout.type = SniffImageFileType(bytes);
  // The error is still kNone here, even for an empty file, so callers must look at the type as
  // well as the error.
  if (layout.type != ImageFileType::kPdf) return layout;
  return decode::DescribePdf(bytes);
}

}  // namespace dotsmith
