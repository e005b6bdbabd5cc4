// PDF files come from anywhere, and a small one can ask its renderer for
// unbounded time or memory (forms drawn within forms, huge images). Each page
// is therefore rendered by the PDF module in a child process with limits on
// its CPU time and address space, and handed back through a pipe: a page over
// a limit ends its child, not the program, and is reported as such. The child
// is the worker program beside the module, started afresh: a mere copy of a
// program with other threads could find the renderer's toolkit locked by one
// of them for ever.
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/LimitedProcess.h"
#include "platform/LoadableModule.h"
#include "scan/ImageDecoders.h"
#include "scan/PdfReadModule.h"
#include "scan/PdfWorker.h"

namespace dotsmith::decode {
namespace {

// What one page may take. A page of the most pixels read (2^28) renders in a
// few seconds; its samples, a tile of the renderer's and the images it
// decodes fit the address space with room for the libraries.
constexpr ProcessLimits kPageLimits{8, std::int64_t{3} << 29, 20};
constexpr std::string_view kTooSlow = "this PDF takes too long to render";

// Reads the worker's answer (PdfWorker.cpp: a head of fixed fields and texts,
// then the samples of the pages) as it comes, keeping the samples in their
// page as they arrive; refuses anything that does not fit the request.
class AnswerReader {
 public:
  explicit AnswerReader(const Request& request) : request_(request) {}

  bool Take(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      if (page_ != nullptr) {
        const std::size_t n = std::min(size, page_->samples.size() - filled_);
        std::memcpy(page_->samples.data() + filled_, data, n);
        filled_ += n;
        data += n;
        size -= n;
        if (filled_ == page_->samples.size()) NextPage();
        continue;
      }
      if (done_) return false;  // more than was announced
      const std::size_t want = wanted_ - pending_.size();
      const std::size_t n = std::min(size, want);
      pending_.append(reinterpret_cast<const char*>(data), n);
      data += n;
      size -= n;
      if (pending_.size() == wanted_ && !Advance()) return false;
    }
    return true;
  }

  bool Complete() const { return done_; }
  Result& Answer() { return result_; }

 private:
  bool Advance() {
    if (!headLength_) {
      std::uint64_t length = 0;
      std::memcpy(&length, pending_.data(), 8);
      // The head holds a few texts; it is never large.
      if (length > (std::uint64_t{1} << 26)) return false;
      headLength_ = true;
      wanted_ = static_cast<std::size_t>(length);
      pending_.clear();
      return wanted_ > 0 || Advance();
    }
    if (!ParseHead()) return false;
    pending_.clear();
    next_ = 0;
    NextPage();
    return true;
  }

  bool Number(std::size_t& at, std::uint64_t& value) const {
    if (pending_.size() - at < 8) return false;
    std::memcpy(&value, pending_.data() + at, 8);
    at += 8;
    return true;
  }
  bool Text(std::size_t& at, std::string& text) const {
    std::uint64_t length = 0;
    if (!Number(at, length) || length > pending_.size() - at) return false;
    text.assign(pending_, at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return true;
  }

  bool ParseHead() {
    std::size_t at = 0;
    std::uint64_t error = 0, pageCount = 0, bandTop = 0, pageRows = 0, notes = 0, pages = 0;
    if (!Number(at, error) || error > static_cast<std::uint64_t>(LoadError::kTooSlow)) return false;
    result_.error = static_cast<LoadError>(error);
    if (!Number(at, pageCount) || pageCount > INT32_MAX || !Number(at, bandTop) || bandTop > kMaxLoadSide ||
        !Number(at, pageRows) || pageRows > kMaxLoadSide) {
      return false;
    }
    result_.pageCount = static_cast<std::int32_t>(pageCount);
    result_.bandTop = static_cast<std::int32_t>(bandTop);
    result_.pageRows = static_cast<std::int32_t>(pageRows);
    if (!Text(at, result_.detail) || !Text(at, result_.codeList) || !Number(at, notes) || notes > 1024) return false;
    result_.resolutionNotes.resize(static_cast<std::size_t>(notes));
    for (std::string& note : result_.resolutionNotes) {
      if (!Text(at, note)) return false;
    }
    if (!Number(at, pages) || pages > 1024) return false;
    std::int64_t pixels = 0;
    for (std::uint64_t i = 0; i < pages; ++i) {
      std::uint64_t width = 0, height = 0, dpi = 0;
      if (!Number(at, width) || !Number(at, height) || !Number(at, dpi)) return false;
      if (width == 0 || height == 0 || width > kMaxLoadSide || height > kMaxLoadSide) return false;
      pixels += static_cast<std::int64_t>(width * height);
      if (pixels > request_.maxPixels) return false;
      Page& page = result_.pages.emplace_back();
      page.width = static_cast<std::int32_t>(width);
      page.height = static_cast<std::int32_t>(height);
      std::memcpy(&page.dpi, &dpi, sizeof page.dpi);
    }
    if (at != pending_.size()) return false;
    // The samples of every page are made now, within the request's limit.
    for (Page& page : result_.pages) {
      page.samples.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) *
                          static_cast<std::size_t>(request_.channels));
    }
    return true;
  }

  void NextPage() {
    filled_ = 0;
    page_ = nullptr;
    while (next_ < result_.pages.size()) {
      Page& page = result_.pages[next_++];
      if (!page.samples.empty()) {
        page_ = &page;
        return;
      }
    }
    done_ = true;
  }

  const Request& request_;
  Result result_;
  std::string pending_;
  std::size_t wanted_ = 8;
  bool headLength_ = false;
  std::size_t next_ = 0;
  Page* page_ = nullptr;
  std::size_t filled_ = 0;
  bool done_ = false;
};

// The module's symbol `name`, loaded once; nullptr with the reason in `failure`.
void* ModuleSymbol(const char* name, std::string& failure) {
  static std::string decodeFailure, describeFailure;
  static void* const decode = LoadProgramModuleSymbol("dotsmith-pdf-read.so", kDecodePdfSymbol, decodeFailure);
  static void* const describe = LoadProgramModuleSymbol("dotsmith-pdf-read.so", kDescribePdfSymbol, describeFailure);
  const bool decoding = std::string_view(name) == kDecodePdfSymbol;
  failure = decoding ? decodeFailure : describeFailure;
  return decoding ? decode : describe;
}

// The worker's command line for the module that holds `symbol`: the worker
// program beside the module, and the module's file.
std::vector<std::string> WorkerCommand(const void* symbol) {
  const std::string module = LibraryFileOf(symbol);
  const std::size_t slash = module.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : module.substr(0, slash);
  return {folder + "/" + std::string(kPdfWorkerFile), module};
}

// One page (or, for request.onlyPage < 0, what the request asks) decoded by
// the module in a limited child.
Result DecodeInChild(const void* decode, Bytes bytes, const Request& request) {
  AnswerReader reader(request);
  const ProcessOutcome outcome = RunLimitedProgram(
      WorkerCommand(decode), WorkInput(WorkKind::kPage, request, bytes),
      [&](const std::uint8_t* data, std::size_t size) { return reader.Take(data, size); }, kPageLimits);
  switch (outcome.end) {
    case ProcessEnd::kOverTime: return Failure(LoadError::kTooSlow, std::string(kTooSlow));
    case ProcessEnd::kNotStarted:
      return Failure(LoadError::kNoMemory, std::string("the PDF file cannot be rendered: no process for it: ") +
                                               std::strerror(outcome.status));
    case ProcessEnd::kSignalled:
      // Beyond its address space the renderer may abort rather than fail.
      return Failure(LoadError::kNoMemory, "the PDF file cannot be rendered: the renderer stopped (" +
                                               std::string(strsignal(outcome.status)) + ")");
    case ProcessEnd::kStopped:
    case ProcessEnd::kExited: break;
  }
  if (outcome.end != ProcessEnd::kExited || outcome.status != 0 || !reader.Complete()) {
    return Failure(LoadError::kNoMemory, "the PDF file cannot be rendered: the renderer gave no answer");
  }
  return std::move(reader.Answer());
}

// Reads back what LayoutAnswer wrote; false for anything else.
class LayoutReader {
 public:
  explicit LayoutReader(const std::string& bytes) : bytes_(bytes) {}

  bool Read(PdfLayout& layout) {
    std::uint64_t error = 0, resolution = 0, pages = 0;
    if (!Number(error) || error > static_cast<std::uint64_t>(LoadError::kTooSlow) || !Text(layout.detail) ||
        !Number(resolution) || resolution > INT32_MAX || !Text(layout.codeList) || !Number(pages) ||
        pages > (1u << 20)) {
      return false;
    }
    layout.error = static_cast<LoadError>(error);
    layout.recordedResolution = static_cast<std::int32_t>(resolution);
    for (std::uint64_t i = 0; i < pages; ++i) {
      PdfPageLayout& page = layout.pages.emplace_back();
      std::uint64_t pictures = 0;
      if (!Real(page.width) || !Real(page.height) || !Real(page.resolution) || !Number(pictures) ||
          pictures > (1u << 20)) {
        return false;
      }
      for (std::uint64_t k = 0; k < pictures; ++k) {
        PdfPicture& picture = page.pictures.emplace_back();
        std::uint64_t width = 0, height = 0, bilevel = 0;
        if (!Real(picture.left) || !Real(picture.top) || !Real(picture.right) || !Real(picture.bottom) ||
            !Number(width) || width > INT32_MAX || !Number(height) || height > INT32_MAX || !Number(bilevel)) {
          return false;
        }
        picture.width = static_cast<std::int32_t>(width);
        picture.height = static_cast<std::int32_t>(height);
        picture.bilevel = bilevel != 0;
      }
    }
    return at_ == bytes_.size();
  }

 private:
  bool Number(std::uint64_t& value) {
    if (bytes_.size() - at_ < 8) return false;
    std::memcpy(&value, bytes_.data() + at_, 8);
    at_ += 8;
    return true;
  }
  bool Real(double& value) {
    std::uint64_t bits = 0;
    if (!Number(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t length = 0;
    if (!Number(length) || length > bytes_.size() - at_) return false;
    text.assign(bytes_, at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return true;
  }

  const std::string& bytes_;
  std::size_t at_ = 0;
};

// The most a layout answer may take: a few numbers a picture.
constexpr std::size_t kMaxLayoutAnswer = std::size_t{1} << 26;

}  // namespace

Result DecodePdfHere(Bytes bytes, const Request& request) {
  std::string failure;
  const auto decode = reinterpret_cast<DecodePdfFunction>(ModuleSymbol(kDecodePdfSymbol, failure));
  if (decode == nullptr) return Failure(LoadError::kUnsupported, "PDF files cannot be read here: " + failure);
  Result result;
  decode(bytes.data(), bytes.size(), &request, &result);
  return result;
}

Result DecodePdf(Bytes bytes, const Request& request) {
  std::string failure;
  const void* decode = ModuleSymbol(kDecodePdfSymbol, failure);
  if (decode == nullptr) return Failure(LoadError::kUnsupported, "PDF files cannot be read here: " + failure);
  if (request.onlyPage >= 0) return DecodeInChild(decode, bytes, request);
  // Page by page, each in a child of its own, within what the request leaves.
  Result result;
  for (std::int32_t page = 0;; ++page) {
    Request one = request;
    one.onlyPage = page;
    one.maxPixels = request.maxPixels - PixelsSoFar(result);
    Result next = DecodeInChild(decode, bytes, one);
    if (next.error != LoadError::kNone) return next;
    result.pageCount = next.pageCount;
    result.codeList = std::move(next.codeList);
    for (std::string& note : next.resolutionNotes) result.resolutionNotes.push_back(std::move(note));
    for (Page& decoded : next.pages) result.pages.push_back(std::move(decoded));
    if (!request.allPages || page + 1 >= result.pageCount) return result;
  }
}

PdfLayout DescribePdf(Bytes bytes) {
  PdfLayout layout;
  layout.type = ImageFileType::kPdf;
  const auto fail = [&](LoadError error, std::string detail) {
    layout.pages.clear();
    layout.error = error;
    layout.detail = std::move(detail);
    return layout;
  };
  std::string failure;
  const void* describe = ModuleSymbol(kDescribePdfSymbol, failure);
  if (describe == nullptr) return fail(LoadError::kUnsupported, "PDF files cannot be read here: " + failure);
  // The pages' pictures are decoded to be told apart, so a hostile file gets
  // the limits of a page's rendering.
  std::string answer;
  const ProcessOutcome outcome = RunLimitedProgram(
      WorkerCommand(describe), WorkInput(WorkKind::kLayout, Request{}, bytes),
      [&](const std::uint8_t* data, std::size_t size) {
        if (size > kMaxLayoutAnswer - answer.size()) return false;
        answer.append(reinterpret_cast<const char*>(data), size);
        return true;
      },
      kPageLimits);
  switch (outcome.end) {
    case ProcessEnd::kOverTime: return fail(LoadError::kTooSlow, std::string(kTooSlow));
    case ProcessEnd::kNotStarted:
      return fail(LoadError::kNoMemory,
                  std::string("the PDF file cannot be read: no process for it: ") + std::strerror(outcome.status));
    case ProcessEnd::kSignalled:
      return fail(LoadError::kNoMemory,
                  "the PDF file cannot be read: the reader stopped (" + std::string(strsignal(outcome.status)) + ")");
    case ProcessEnd::kStopped:
    case ProcessEnd::kExited: break;
  }
  if (outcome.end != ProcessEnd::kExited || outcome.status != 0 || !LayoutReader(answer).Read(layout)) {
    return fail(LoadError::kNoMemory, "the PDF file cannot be read: the reader gave no answer");
  }
  return layout;
}

}  // namespace dotsmith::decode
