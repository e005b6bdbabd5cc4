#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/ImageFile.h"

// What a PDF says of itself before anything of it is rendered: the
// resolution and code list Dotsmith records in its own documents, and for
// each page the images it places and at what size, learnt from the page's
// content and the images' dictionaries without decoding any image. Part of
// the PDF reading module.
namespace dotsmith::decode {

struct PageSurvey {
  // Every image placement: its pixels across over the points it spans,
  // in pixels per inch.
  std::vector<double> resolutions;
  std::int64_t placements = 0;
  std::int64_t imagePixels = 0;  // over all placements, as a renderer decodes them
  // Set when the page may not be rendered: what it asks for, and the error.
  LoadError error = LoadError::kNone;
  std::string problem;
};

struct DocumentSurvey {
  bool read = false;  // false when the file could not be parsed here
  std::int32_t pageCount = 0;
  double recordedResolution = 0;  // "DotsmithResolution"; 0 when not recorded
  std::string codeList;           // "DotsmithCodes"; empty when not recorded
};

// The most pixels one image may have, and all images of a page together
// (counted once per placement): beyond them decoding alone takes more memory
// or time than a page is given.
inline constexpr std::int64_t kMaxPdfImagePixels = std::int64_t{1} << 27;
inline constexpr std::int64_t kMaxPdfPageImagePixels = std::int64_t{1} << 30;

class PdfSurveyor {
 public:
  // `data` is read as the surveyor's pages are: it must outlive the surveyor.
  PdfSurveyor(const std::uint8_t* data, std::size_t size);
  ~PdfSurveyor();
  PdfSurveyor(const PdfSurveyor&) = delete;
  PdfSurveyor& operator=(const PdfSurveyor&) = delete;

  const DocumentSurvey& Document() const { return document_; }
  // Page `index`, counted from 0; a page that cannot be surveyed has its
  // problem set.
  PageSurvey Page(std::int32_t index) const;

 private:
  struct Parsed;
  Parsed* parsed_ = nullptr;
  DocumentSurvey document_;
};

}  // namespace dotsmith::decode
