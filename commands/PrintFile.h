#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "commands/DialogServices.h"
#include "platform/PrintService.h"
#include "scan/ImageFile.h"

// Printing a PDF that Dotsmith wrote (an image, a sheet, a calibration sheet,
// an art page) so that every dot lands on one printer dot: at the file's own
// resolution, never scaled, on the file's paper, in black alone for codes,
// and refused, before anything is sent, where the printer cannot do that.
namespace dotsmith {

// The most copies one job asks for.
inline constexpr std::int32_t kMaxPrintCopies = 999;

// What a print job will ask of the driver, and the lines that say so.
struct PrintPlan {
  std::string file;
  std::string printer;
  std::int32_t resolution = 0;
  bool colour = false;                                       // an art page: colour art, the dots in black
  std::vector<std::pair<std::string, std::string>> options;  // the job's options
  // The choices as "name: value" lines: printer, paper, resolution, color, scaling.
  std::vector<std::string> lines;
};

struct PrintRefusal {
  int stringId = 0;
  int focus = 0;
  std::string detail;
};

// Plans the job for `file` on the printer named `printer` (empty: the
// default) among `printers`, `copies` copies. Changes nothing and sends nothing.
std::variant<PrintPlan, PrintRefusal> PlanPrint(const std::string& file, const std::string& printer,
                                                std::int32_t copies, const PdfLayout& layout,
                                                const PrinterList& printers);

// The file's layout and the printers, as PlanPrint takes them.
std::variant<PrintPlan, PrintRefusal> PlanPrint(const std::string& file, const std::string& printer,
                                                std::int32_t copies, const PrinterList& printers);

// What a printer offers, as "name: value" lines: printer, default, state,
// resolution, color and one paper line per paper with its printable margins.
std::vector<std::string> DescribePrinter(const PrinterDescription& printer);

// The name of the printer a job goes to when none is named: the default,
// else the only one; empty when there is none to choose.
std::string ChosenPrinter(const PrinterList& printers, const std::string& named);

enum class PrintResult {
  kRefused,  // refused before anything was sent; its message was shown
  kFailed,   // the job was sent but did not complete; its message was shown
  kPrinted,  // the print service reports the job completed
};

// The print command: reads the file (IDC_PRINT_FILE), the printer
// (IDC_PRINT_PRINTER, empty: the default) and the copies (IDC_PRINT_COPIES,
// empty: one), plans the job, reports each chosen option as a print line,
// sends the job, reports its number, and follows it to its end.
PrintResult OnPrintFile(DialogServices& dialog);

// Lists the printers as DescribePrinter describes them, one report line
// each; false, after its message, when the print service cannot be asked.
bool OnListPrinters(DialogServices& dialog);

}  // namespace dotsmith
