#include "print/PdfDocument.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "render/FontMatch.h"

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
        PackRow(picture_.row(y_++));
        offset_ = 0;
      }
      const auto n = std::min<std::size_t>(packed_.size() - offset_, static_cast<std::size_t>(length - done));
      std::copy_n(packed_.data() + offset_, n, buffer + done);
      offset_ += n;
      done += static_cast<PoDoFo::pdf_long>(n);
    }
    return done;
  }

 private:
  void PackRow(const std::uint8_t* row) {
    std::fill(packed_.begin(), packed_.end(), 0);
    for (std::int32_t x = 0; x < picture_.width; ++x) {
      if (row[x] != 0) packed_[static_cast<std::size_t>(x) >> 3] |= static_cast<char>(0x80 >> (x & 7));
    }
  }

  const BilevelPicture& picture_;
  std::vector<char> packed_;
  std::size_t offset_;  // starts at the end of the empty row: the first Read packs row 0
  std::int32_t y_ = 0;
};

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

class PdfPageDocument final : public PageDocument {
 public:
  PdfPageDocument(std::string path, std::int32_t resolution)
      : path_(std::move(path)), resolution_(resolution), device_(&buffer_), document_(&device_) {
    Guard([&] {
      PoDoFo::PdfName none("None");
      document_.SetPrintScaling(none);
    });
  }

  ~PdfPageDocument() override {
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
      palette.push_back(PoDoFo::PdfName("DeviceCMYK"));
      palette.push_back(static_cast<PoDoFo::pdf_int64>(1));
      // Entry 0 is full black ink and nothing else, entry 1 bare paper.
      static constexpr char kInks[8] = {0, 0, 0, static_cast<char>(0xFF), 0, 0, 0, 0};
      palette.push_back(PoDoFo::PdfString(kInks, sizeof kInks, true));
      image.SetImageColorSpace(PoDoFo::ePdfColorSpace_Indexed, &palette);
      image.SetInterpolate(false);
      PackedBilevelRows rows(picture);
      image.SetImageData(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 1, &rows);
      painter_.DrawImage(static_cast<double>(x), static_cast<double>(pageHeight_ - y - picture.height), &image);
    });
  }

  void DrawText(std::int64_t x, std::int64_t y, std::int32_t size, std::string_view text) override {
    Guard([&] {
      RequirePage();
      if (text.empty()) return;
      PoDoFo::PdfFont* font = LabelFont();
      font->SetFontSize(static_cast<float>(size));
      painter_.SetFont(font);
      painter_.SetColor(PoDoFo::PdfColor(0.0, 0.0, 0.0, 1.0));
      const std::string utf8(text);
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
      CmyAsCmykRows samples(picture);
      image.SetImageData(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 8, &samples);
      painter_.DrawImage(static_cast<double>(x), static_cast<double>(pageHeight_ - y - height), &image,
                         static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
    });
  }

  WriteOutcome Finish() override {
    Guard([&] {
      RequirePage();
      painter_.FinishPage();
      page_ = nullptr;
      document_.Close();
    });
    if (failed_) return WriteOutcome::kWriteFailed;
    return WriteFileAtomically(path_, std::string_view(buffer_.GetBuffer(), device_.GetLength()));
  }

 private:
  // Runs one drawing step unless an earlier one failed; a library error or a
  // lack of memory spoils the document instead of escaping.
  template <typename Step>
  void Guard(Step step) {
    if (failed_) return;
    try {
      step();
    } catch (...) {
      failed_ = true;
    }
  }

  void RequirePage() const {
    if (page_ == nullptr) throw std::logic_error("no page");
  }

  PoDoFo::PdfFont* LabelFont() {
    if (font_ != nullptr) return font_;
    const std::optional<MatchedFont> match = MatchFontFile(kLabelFontFamily);
    if (!match) throw std::runtime_error("no label font");
    font_ =
        document_.CreateFontSubset(match->family.c_str(), false, false, false,
                                   PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance(), match->path.c_str());
    if (font_ == nullptr) throw std::runtime_error("label font not loaded");
    return font_;
  }

  std::string path_;
  std::int32_t resolution_;
  PoDoFo::PdfRefCountedBuffer buffer_;
  PoDoFo::PdfOutputDevice device_;
  PoDoFo::PdfStreamedDocument document_;
  PoDoFo::PdfPainter painter_;
  PoDoFo::PdfPage* page_ = nullptr;
  PoDoFo::PdfFont* font_ = nullptr;
  std::int64_t pageHeight_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<PageDocument> CreatePdfDocument(const std::string& path, std::int32_t resolution) {
  return std::make_unique<PdfPageDocument>(path, resolution);
}

}  // namespace dotsmith
