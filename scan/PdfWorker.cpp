/*
 * Turns PDF work and its answers into flat byte strings and back into calls on the PDF reading
 * module. WorkInput packs a request and the file's bytes; ServePdfWork unpacks them, loads the
 * function the kind of work needs, calls it and writes the serialized answer to a descriptor.
 * Fields carry no tags, so their order and count are the whole format: a change to a writer here
 * must be matched by whatever reads its bytes.
 */
#include "scan/PdfWorker.h"

#include <cstring>

#include "platform/LimitedProcess.h"
#include "platform/LoadableModule.h"
#include "scan/PdfReadModule.h"

namespace dotsmith::decode {
namespace {

// Six numbers of 8 bytes, so the file's bytes begin at offset 48. It must grow with the fields
// WorkInput puts first.
constexpr std::size_t kRequestBytes = 6 * 8;

// The child's answer: a head of fixed fields and texts, then the samples of
// the page, each part after its length in bytes (8 bytes, native order).
std::string HeadOf(const Result& result) {
  std::string head;
  PutNumber(head, static_cast<std::uint64_t>(result.error));
  PutNumber(head, static_cast<std::uint64_t>(result.pageCount));
  PutNumber(head, static_cast<std::uint64_t>(result.bandTop));
  PutNumber(head, static_cast<std::uint64_t>(result.pageRows));
  PutText(head, result.detail);
  PutText(head, result.codeList);
  PutNumber(head, result.resolutionNotes.size());
  for (const std::string& note : result.resolutionNotes) PutText(head, note);
  PutNumber(head, result.pages.size());
  for (const Page& page : result.pages) {
    PutNumber(head, static_cast<std::uint64_t>(page.width));
    PutNumber(head, static_cast<std::uint64_t>(page.height));
    std::uint64_t dpi = 0;
    std::memcpy(&dpi, &page.dpi, sizeof dpi);
    PutNumber(head, dpi);
  }
  return head;
}

// The bit pattern is stored, not a converted number: a cast would turn 72.5 into 72.
void PutReal(std::string& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutNumber(out, bits);
}

// Each list is preceded by its count, which is how a reader finds where it ends.
std::string LayoutAnswer(const PdfLayout& layout) {
  std::string out;
  PutNumber(out, static_cast<std::uint64_t>(layout.error));
  PutText(out, layout.detail);
  PutNumber(out, static_cast<std::uint64_t>(layout.recordedResolution));
  PutText(out, layout.codeList);
  PutNumber(out, layout.pages.size());
  for (const PdfPageLayout& page : layout.pages) {
    PutReal(out, page.width);
    PutReal(out, page.height);
    PutReal(out, page.resolution);
    PutNumber(out, page.pictures.size());
    for (const PdfPicture& picture : page.pictures) {
      for (const double edge : {picture.left, picture.top, picture.right, picture.bottom}) PutReal(out, edge);
      PutNumber(out, static_cast<std::uint64_t>(picture.width));
      PutNumber(out, static_cast<std::uint64_t>(picture.height));
      PutNumber(out, picture.bilevel ? 1 : 0);
    }
  }
  return out;
}

}  // namespace

void PutNumber(std::string& out, std::uint64_t value) { out.append(reinterpret_cast<const char*>(&value), 8); }

// The length goes first, so a text may hold zero bytes; "abc" takes 8 + 3 = 11 bytes.
void PutText(std::string& out, const std::string& text) {
  PutNumber(out, text.size());
  out += text;
}

std::string WorkInput(WorkKind kind, const Request& request, Bytes bytes) {
  std::string input;
  PutNumber(input, static_cast<std::uint64_t>(kind));
  PutNumber(input, static_cast<std::uint64_t>(request.channels));
  PutNumber(input, request.allPages ? 1 : 0);
  PutNumber(input, static_cast<std::uint64_t>(request.maxPixels));
  // Widened with its sign first, so a negative value survives: -1 becomes all one bits, and
  // ServePdfWork narrows it back to -1.
  PutNumber(input, static_cast<std::uint64_t>(static_cast<std::int64_t>(request.onlyPage)));
  PutNumber(input, static_cast<std::uint64_t>(static_cast<std::int64_t>(request.bandTop)));
  input.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return input;
}

int ServePdfWork(const std::string& module, std::string_view input, int out) {
  // Checks no bounds, so it may be called only once the size check below has passed; index 5 reads
  // bytes 40 to 47.
  const auto number = [&](std::size_t index) {
    std::uint64_t value = 0;
    std::memcpy(&value, input.data() + 8 * index, 8);
    return value;
  };
  // Exactly 48 bytes passes, and the module is then handed a file of size 0.
  if (input.size() < kRequestBytes) return 2;
  const auto* data = reinterpret_cast<const std::uint8_t*>(input.data()) + kRequestBytes;
  const std::size_t size = input.size() - kRequestBytes;
  std::string failure;
  if (number(0) == static_cast<std::uint64_t>(WorkKind::kLayout)) {
    const auto describe =
        reinterpret_cast<DescribePdfFunction>(LoadModuleSymbol({module}, kDescribePdfSymbol, failure));
    if (describe == nullptr) return 2;
    PdfLayout described;
    describe(data, size, &described);
    const std::string answer = LayoutAnswer(described);
    // Status 1 means a write failed, perhaps after part of the answer went out; 2 is returned
    // before anything is written.
    return WriteAll(out, answer.data(), answer.size()) ? 0 : 1;
  }
  if (number(0) != static_cast<std::uint64_t>(WorkKind::kPage)) return 2;
  const auto decode = reinterpret_cast<DecodePdfFunction>(LoadModuleSymbol({module}, kDecodePdfSymbol, failure));
  if (decode == nullptr) return 2;
  Request request;
  request.channels = static_cast<int>(number(1));
  request.allPages = number(2) != 0;
  request.maxPixels = static_cast<std::int64_t>(number(3));
  request.onlyPage = static_cast<std::int32_t>(static_cast<std::int64_t>(number(4)));
  request.bandTop = static_cast<std::int32_t>(static_cast<std::int64_t>(number(5)));
  Result result;
  // An error set in the result travels in the head, and the exit status is still 0.
  decode(data, size, &request, &result);
  const std::string head = HeadOf(result);
  std::string length;
  PutNumber(length, head.size());
  if (!WriteAll(out, length.data(), length.size()) || !WriteAll(out, head.data(), head.size())) return 1;
  // Samples go straight from each page's buffer, in the head's page order and with no length of
  // their own.
  for (const Page& page : result.pages) {
    if (!WriteAll(out, page.samples.data(), page.samples.size())) return 1;
  }
  return 0;
}

}  // namespace dotsmith::decode
