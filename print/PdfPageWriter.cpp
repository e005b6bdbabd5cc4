#include "print/PdfModule.h"

#include <podofo/podofo.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/BitPacking.h"

namespace dotsmith {
namespace {

// Feeds a bilevel picture to the image compressor as packed 1-bit rows, one
// row at a time, so no full-size copy of the picture is ever made. A set bit
// is paper: palette entry 1.
class PackedBilevelRows final : public PoDoFo::PdfInputStream {
 public:
  explicit PackedBilevelRows(const BilevelPicture& picture)
      : picture_(picture), packed_((static_cast<std::size_t>(picture.width) + 7) / 8), offset_(packed_.size()) {}
  PackedBilevelRows(const PackedBilevelRows&) = delete;
  PackedBilevelRows& operator=(const PackedBilevelRows&) = delete;

  PoDoFo::pdf_long Read(char* buffer, PoDoFo::pdf_long length, PoDoFo::pdf_long* = nullptr) override {
    PoDoFo::pdf_long done = 0;
    while (done < length) {
      if (offset_ == packed_.size()) {
        if (y_ == picture_.height) break;
        PackBilevelRow(picture_.row(y_++), static_cast<std::size_t>(picture_.width), packed_.data());
        offset_ = 0;
      }
      const auto n = std::min<std::size_t>(packed_.size() - offset_, static_cast<std::size_t>(length - done));
      std::copy_n(packed_.data() + offset_, n, reinterpret_cast<std::uint8_t*>(buffer) + done);
      offset_ += n;
      done += static_cast<PoDoFo::pdf_long>(n);
    }
    return done;
  }

 private:
  const BilevelPicture& picture_;
  std::vector<std::uint8_t> packed_;
  std::size_t offset_;  // starts at the end of the empty row: the first Read packs row 0
  std::int32_t y_ = 0;
};

// The whole of `source`, compressed by zlib at its fastest level (a dot
// pattern still shrinks a thousandfold).
std::string Deflated(PoDoFo::PdfInputStream& source) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
  std::string out;
  std::vector<char> in(1 << 16);
  std::vector<char> chunk(1 << 16);
  int flush = Z_NO_FLUSH;
  int status = Z_OK;
  try {
    do {
      const PoDoFo::pdf_long got = source.Read(in.data(), static_cast<PoDoFo::pdf_long>(in.size()));
      if (got < static_cast<PoDoFo::pdf_long>(in.size())) flush = Z_FINISH;
      stream.next_in = reinterpret_cast<Bytef*>(in.data());
      stream.avail_in = static_cast<uInt>(got);
      do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = deflate(&stream, flush);
        out.append(chunk.data(), chunk.size() - stream.avail_out);
      } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
  } catch (...) {
    deflateEnd(&stream);
    throw;
  }
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("compression failed");
  return out;
}

// Feeds colour art as DeviceCMYK samples with no black: each pixel's three
// coverages and a zero.
class CmyAsCmykRows final : public PoDoFo::PdfInputStream {
 public:
  explicit CmyAsCmykRows(const CmyPicture& picture)
      : picture_(picture),
        total_(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {}

  PoDoFo::pdf_long Read(char* buffer, PoDoFo::pdf_long length, PoDoFo::pdf_long* = nullptr) override {
    PoDoFo::pdf_long done = 0;
    while (done < length && position_ < total_) {
      const std::size_t pixel = position_ / 4;
      const std::size_t channel = position_ % 4;
      buffer[done++] = channel == 3 ? 0 : static_cast<char>(picture_.samples[pixel * 3 + channel]);
      ++position_;
    }
    return done;
  }

 private:
  const CmyPicture& picture_;
  std::size_t total_;
  std::size_t position_ = 0;
};

class PoDoFoPageWriter final : public PdfPageWriter {
 public:
  explicit PoDoFoPageWriter(std::int32_t resolution) : resolution_(resolution), device_(&buffer_) {
    Guard([&] {
      PoDoFo::PdfName none("None");
      document_.SetPrintScaling(none);
      // Without the time it was made, the same pages always give the same
      // bytes, so a file can be compared with what would be written over it.
      document_.GetInfo()->GetObject()->GetDictionary().RemoveKey(PoDoFo::PdfName("CreationDate"));
      // Names the program, so that a later run knows the file for one of ours.
      document_.GetInfo()->SetProducer(PoDoFo::PdfString(kOwnPdfProducer));
    });
  }

  ~PoDoFoPageWriter() override {
    // The painter must not outlive a page the document has dropped.
    Guard([&] {
      if (page_ != nullptr) painter_.FinishPage();
    });
  }

  void BeginPage(std::int64_t width, std::int64_t height) override {
    Guard([&] {
      if (width <= 0 || height <= 0 || resolution_ <= 0) throw std::invalid_argument("empty page");
      if (page_ != nullptr) painter_.FinishPage();
      page_ = nullptr;
      const double points = 72.0 / resolution_;
      page_ = document_.CreatePage(
          PoDoFo::PdfRect(0, 0, static_cast<double>(width) * points, static_cast<double>(height) * points));
      pageHeight_ = height;
      RecordNumbers(width, height);
      painter_.SetPage(page_);
      // Everything on the page is given in printer pixels from here on, so
      // every position is a whole number and only this one scale is not.
      painter_.SetTransformationMatrix(points, 0, 0, points, 0, 0);
    });
  }

  void DrawBilevel(std::int64_t x, std::int64_t y, const BilevelPicture& picture) override {
    Guard([&] {
      RequirePage();
      if (picture.width <= 0 || picture.height <= 0) return;
      PoDoFo::PdfImage image(&document_);
      PoDoFo::PdfArray palette;
      // Entry 0 is gray 0, entry 1 bare paper. Black in gray reaches a gray or
      // RGB driver as 0 and a CMYK one as black ink alone; black given as ink
      // would reach the first kind as a dark gray, which it halftones.
      palette.push_back(PoDoFo::PdfName("DeviceGray"));
      palette.push_back(static_cast<PoDoFo::pdf_int64>(1));
      static constexpr char kGrays[2] = {0, static_cast<char>(0xFF)};
      palette.push_back(PoDoFo::PdfString(kGrays, sizeof kGrays, true));
      image.SetImageColorSpace(PoDoFo::ePdfColorSpace_Indexed, &palette);
      // Paper pixels are masked out by their palette entry and leave the page
      // as it was, so dots laid over art keep the art between them; a dot is
      // painted over the art and so knocks its colour out.
      PoDoFo::PdfArray paper;
      paper.push_back(static_cast<PoDoFo::pdf_int64>(1));
      paper.push_back(static_cast<PoDoFo::pdf_int64>(1));
      image.GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("Mask"), paper);
      image.SetInterpolate(false);
      PackedBilevelRows rows(picture);
      const std::string compressed = Deflated(rows);
      RecordNumbers(x, y, picture.width, picture.height);
      RecordBytes(compressed.data(), compressed.size());
      // The library's own compression runs at zlib's default level, which
      // takes several times as long on a large pattern for a few per cent of
      // its size; compressed here, the stream's filter is the one key the
      // library leaves to its caller.
      image.GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("Filter"), PoDoFo::PdfName("FlateDecode"));
      PoDoFo::PdfMemoryInputStream data(compressed.data(), static_cast<PoDoFo::pdf_long>(compressed.size()));
      image.SetImageDataRaw(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 1, &data);
      painter_.DrawImage(static_cast<double>(x), static_cast<double>(pageHeight_ - y - picture.height), &image);
    });
  }

  void DrawText(std::int64_t x, std::int64_t y, std::int32_t size, std::string_view text, const std::string& fontFile,
                const std::string& family) override {
    Guard([&] {
      RequirePage();
      if (text.empty()) return;
      PoDoFo::PdfFont* font = Font(fontFile, family);
      font->SetFontSize(static_cast<float>(size));
      painter_.SetFont(font);
      painter_.SetColor(PoDoFo::PdfColor(0.0));  // gray 0, as the pictures' black
      const std::string utf8(text);
      RecordNumbers(x, y, size, utf8.size());
      RecordBytes(utf8.data(), utf8.size());
      RecordBytes(fontFile.data(), fontFile.size() + 1);
      painter_.DrawText(static_cast<double>(x), static_cast<double>(pageHeight_ - y),
                        PoDoFo::PdfString(reinterpret_cast<const PoDoFo::pdf_utf8*>(utf8.c_str())));
    });
  }

  void DrawCmy(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
               const CmyPicture& picture) override {
    Guard([&] {
      RequirePage();
      if (picture.width <= 0 || picture.height <= 0 || picture.samples == nullptr || width <= 0 || height <= 0) {
        return;
      }
      PoDoFo::PdfImage image(&document_);
      image.SetImageColorSpace(PoDoFo::ePdfColorSpace_DeviceCMYK);
      RecordNumbers(x, y, width, height, picture.width, picture.height);
      RecordBytes(picture.samples,
                  static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
      CmyAsCmykRows samples(picture);
      image.SetImageData(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 8, &samples);
      painter_.DrawImage(static_cast<double>(x), static_cast<double>(pageHeight_ - y - height), &image,
                         static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
    });
  }

  void RecordCodes(const std::string& list) override { codes_ = list; }

  bool Finish(std::string& bytes) override {
    Guard([&] {
      RequirePage();
      painter_.FinishPage();
      page_ = nullptr;
      // The library takes the document's identifier from a digest of this
      // dictionary, which holds no time: the digest of what was drawn makes
      // the identifier differ between documents as their pages do.
      char digest[17];
      std::snprintf(digest, sizeof digest, "%08lx%08lx", contentCrc_, contentAdler_);
      document_.GetInfo()->SetCustomKey(PoDoFo::PdfName("ContentDigest"), PoDoFo::PdfString(digest));
      // The resolution every page was drawn at, for printing the file at it.
      document_.GetInfo()->SetCustomKey(PoDoFo::PdfName("DotsmithResolution"),
                                        PoDoFo::PdfString(std::to_string(resolution_)));
      if (!codes_.empty())
        document_.GetInfo()->SetCustomKey(PoDoFo::PdfName("DotsmithCodes"), PoDoFo::PdfString(codes_));
      document_.Write(&device_);
      bytes.assign(buffer_.GetBuffer(), device_.GetLength());
    });
    return !failed_;
  }

  std::string Failure() const override { return failure_; }

 private:
  // Runs one drawing step unless an earlier one failed; a library error or a
  // lack of memory spoils the document instead of escaping.
  template <typename Step>
  void Guard(Step step) {
    if (failed_) return;
    try {
      step();
    } catch (const PoDoFo::PdfError& error) {
      Fail(std::string("PDF library: ") + error.what());
    } catch (const std::exception& error) {
      Fail(error.what());
    } catch (...) {
      Fail("PDF library failed");
    }
  }

  void Fail(std::string failure) {
    failed_ = true;
    try {
      failure_ = std::move(failure);
    } catch (...) {
    }
  }

  // Adds drawn bytes to the digest of the document's content.
  void RecordBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const Bytef*>(data);
    for (std::size_t done = 0; done < size;) {
      const auto n = static_cast<uInt>(std::min<std::size_t>(size - done, 1u << 30));
      contentCrc_ = crc32(contentCrc_, bytes + done, n);
      contentAdler_ = adler32(contentAdler_, bytes + done, n);
      done += n;
    }
  }
  template <typename... Numbers>
  void RecordNumbers(Numbers... numbers) {
    const std::int64_t values[] = {static_cast<std::int64_t>(numbers)...};
    RecordBytes(values, sizeof values);
  }

  void RequirePage() const {
    if (page_ == nullptr) throw std::logic_error("no page");
  }

  // The subset font of a font file, made once per file and document.
  PoDoFo::PdfFont* Font(const std::string& fontFile, const std::string& family) {
    if (font_ != nullptr && fontFile == fontFile_) return font_;
    font_ = document_.CreateFontSubset(family.c_str(), false, false, false,
                                       PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance(), fontFile.c_str());
    if (font_ == nullptr) throw std::runtime_error("font not loaded: " + fontFile);
    fontFile_ = fontFile;
    return font_;
  }

  std::int32_t resolution_;
  PoDoFo::PdfRefCountedBuffer buffer_;
  PoDoFo::PdfOutputDevice device_;
  // Held whole until written: a document written as it is made would stamp
  // its identifier with the time it was begun.
  PoDoFo::PdfMemDocument document_;
  PoDoFo::PdfPainter painter_;
  PoDoFo::PdfPage* page_ = nullptr;
  PoDoFo::PdfFont* font_ = nullptr;
  std::string fontFile_;
  std::string codes_;
  std::int64_t pageHeight_ = 0;
  uLong contentCrc_ = crc32(0, nullptr, 0);
  uLong contentAdler_ = adler32(0, nullptr, 0);
  bool failed_ = false;
  std::string failure_;
};

}  // namespace
}  // namespace dotsmith

extern "C" __attribute__((visibility("default"))) dotsmith::PdfPageWriter* dotsmith_new_pdf_page_writer(
    std::int32_t resolution) {
  try {
    return new dotsmith::PoDoFoPageWriter(resolution);
  } catch (...) {
    return nullptr;
  }
}
