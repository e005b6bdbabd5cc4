#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/PageDocument.h"

// What the PDF module offers the program: pages drawn into a document held in
// memory. The module holds the PDF library; the program loads it only when a
// PDF is made, so that every other run starts without that library and the
// many it needs. Files and fonts are found by the program, which hands the
// module a font file and takes the document's bytes.
namespace dotsmith {

class PdfPageWriter {
 public:
  virtual ~PdfPageWriter() = default;
  // As PageDocument's calls; a failed step spoils the document.
  virtual void BeginPage(std::int64_t width, std::int64_t height) = 0;
  virtual void DrawBilevel(std::int64_t x, std::int64_t y, const BilevelPicture& picture) = 0;
  // Sets `text` in an embedded subset of the face in `fontFile`, named `family`.
  virtual void DrawText(std::int64_t x, std::int64_t y, std::int32_t size, std::string_view text,
                        const std::string& fontFile, const std::string& family) = 0;
  virtual void DrawCmy(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                       const CmyPicture& picture) = 0;
  // Records the list of codes the document holds (code/CodePlaces.h) in its
  // information dictionary as "DotsmithCodes"; none is recorded without it.
  virtual void RecordCodes(const std::string& list) = 0;
  // Ends the document and hands over its bytes; false, with nothing handed
  // over, when any step failed.
  virtual bool Finish(std::string& bytes) = 0;
  // What spoilt the document, in the library's words; empty while none failed.
  virtual std::string Failure() const = 0;
};

// The module's one entry point: a new writer of pages at `resolution`, owned
// by the caller; nullptr when memory cannot be had.
using NewPdfPageWriterFunction = PdfPageWriter* (*)(std::int32_t resolution);
inline constexpr char kNewPdfPageWriterSymbol[] = "dotsmith_new_pdf_page_writer";

// The producer every PDF of ours names in its information dictionary, beside
// its "DotsmithResolution" key.
inline constexpr char kOwnPdfProducer[] = "Dotsmith";

}  // namespace dotsmith
