#include "print/PdfDocument.h"

#include <cerrno>
#include <optional>

#include "code/CodePlaces.h"
#include "platform/FileCompare.h"
#include "platform/LoadableModule.h"
#include "print/PdfModule.h"
#include "render/FontMatchCache.h"

namespace dotsmith {
namespace {

struct LoadedPdfModule {
  NewPdfPageWriterFunction create = nullptr;
  std::string failure;  // the loader's words when it could not be loaded
};

// The module's entry point, loaded once.
const LoadedPdfModule& PdfModule() {
  static const LoadedPdfModule module = [] {
    LoadedPdfModule loaded;
    loaded.create = reinterpret_cast<NewPdfPageWriterFunction>(
        LoadProgramModuleSymbol("dotsmith-pdf.so", kNewPdfPageWriterSymbol, loaded.failure));
    return loaded;
  }();
  return module;
}

class PdfPageDocument final : public PageDocument {
 public:
  // A document written to `path`, or kept in `*bytes` when that is given.
  PdfPageDocument(std::string path, std::int32_t resolution, std::string* bytes = nullptr)
      : path_(std::move(path)), bytes_(bytes) {
    // Without its module, or the memory for a writer, the document fails
    // with that reason rather than with none, which would read as a failed open.
    const LoadedPdfModule& module = PdfModule();
    if (module.create == nullptr) {
      error_ = ELIBACC;
      failure_ = module.failure;
    } else {
      writer_.reset(module.create(resolution));
      if (!writer_) error_ = ENOMEM;
    }
  }

  void BeginPage(std::int64_t width, std::int64_t height) override {
    ++page_;
    if (writer_) writer_->BeginPage(width, height);
  }
  void NoteCode(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                std::string_view code) override {
    if (page_ > 0) codes_.push_back({page_, x, y, width, height, std::string(code)});
  }
  void DrawBilevel(std::int64_t x, std::int64_t y, const BilevelPicture& picture) override {
    if (writer_) writer_->DrawBilevel(x, y, picture);
  }
  void DrawText(std::int64_t x, std::int64_t y, std::int32_t size, std::string_view text) override {
    if (!writer_) return;
    if (!labelFont_) labelFont_ = RememberedFontMatch(kLabelFontFamily);
    if (!labelFont_) {
      writer_.reset();  // no text can be set: the document is spoilt
      failure_ = "no label font: " + std::string(kLabelFontFamily);
      return;
    }
    writer_->DrawText(x, y, size, text, labelFont_->path, labelFont_->family);
  }
  void DrawCmy(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
               const CmyPicture& picture) override {
    if (writer_) writer_->DrawCmy(x, y, width, height, picture);
  }
  WriteOutcome Finish() override {
    std::string bytes;
    if (writer_ && !codes_.empty()) writer_->RecordCodes(FormatCodePlaces(codes_));
    if (!writer_) return WriteOutcome::kWriteFailed;
    if (!writer_->Finish(bytes)) {
      failure_ = writer_->Failure();
      return WriteOutcome::kWriteFailed;
    }
    writer_.reset();
    if (bytes_ != nullptr) {
      *bytes_ = std::move(bytes);
      return WriteOutcome::kOk;
    }
    ReplaceCheck check;
    const iovec whole{bytes.data(), bytes.size()};
    if (IsRegularFile(path_) && !FileHolds(path_, std::span(&whole, 1))) check.differing.push_back(path_);
    if (!Decide(check).write) return WriteOutcome::kWriteFailed;
    AtomicFile file;
    WriteOutcome outcome = WriteOutcome::kOpenFailed;
    if (file.Open(path_)) {
      file.Write(bytes);
      outcome = file.Commit();
    }
    error_ = file.ErrorNumber();
    return outcome;
  }
  int ErrorNumber() const override { return error_; }
  std::string FailureReason() const override { return failure_.empty() ? PageDocument::FailureReason() : failure_; }

 private:
  std::string path_;
  std::string* bytes_;
  std::unique_ptr<PdfPageWriter> writer_;  // null once the document is spoilt
  std::optional<MatchedFont> labelFont_;
  std::vector<CodePlace> codes_;
  std::int32_t page_ = 0;  // the page being drawn, counted from 1
  int error_ = 0;
  std::string failure_;  // why the document failed, where more is known than error_
};

}  // namespace

std::unique_ptr<PageDocument> CreatePdfDocument(const std::string& path, std::int32_t resolution) {
  return std::make_unique<PdfPageDocument>(path, resolution);
}

bool PdfDocumentBytes(std::int32_t resolution, const std::function<void(PageDocument&)>& draw, std::string& bytes) {
  std::string made;
  PdfPageDocument document(std::string(), resolution, &made);
  draw(document);
  if (document.Finish() != WriteOutcome::kOk) return false;
  bytes = std::move(made);
  return true;
}

}  // namespace dotsmith
