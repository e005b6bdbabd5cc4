#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/ImageDecoders.h"

// The worker program that renders a PDF file's pages for the program, in a
// process of its own under limits (see DecodePdf and DescribePdf). It lies
// beside the PDF reading module and is given that module's file; it reads
// its work from its standard input and writes its answer to its standard
// output. The answers' form is read back by the program (PdfModuleLoader).
namespace dotsmith::decode {

inline constexpr std::string_view kPdfWorkerFile = "dotsmith-pdf-worker";

// The kinds of work: a file's layout (PdfLayout), or pages (Result).
enum class WorkKind : std::uint64_t { kLayout = 0, kPage = 1 };

// What the worker is asked: the kind of work, the request's fields (used for
// pages), then the file's bytes.
std::string WorkInput(WorkKind kind, const Request& request, Bytes bytes);

// Does the work `input` asks for with the PDF reading module `module` and
// writes the answer to `out`. Returns the worker's exit status: 0 when the
// answer was written, else not 0.
int ServePdfWork(const std::string& module, std::string_view input, int out);

// Numbers in the answers and the work: 8 bytes, native order; texts after
// their length.
void PutNumber(std::string& out, std::uint64_t value);
void PutText(std::string& out, const std::string& text);

}  // namespace dotsmith::decode
