#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The system's print service (CUPS): its destinations, what each one's
// driver really offers, and jobs sent to one and followed to their end. What
// a driver offers is read from its PPD where it has one (its Resolution and
// OutputMode choices, its colour models and its papers with their printable
// areas), because a driver-based queue's IPP attributes often differ from
// what it prints; a queue without one is described by its IPP attributes.
// Every call goes to the default server (CUPS_SERVER, else the system's).
namespace dotsmith {

// One choice of a driver option, as a job names it: `option=choice`.
struct DriverChoice {
  std::string option;  // "Resolution", "OutputMode", "ColorModel", "print-color-mode", ...
  std::string choice;  // "600dpi", "Normal", "Gray", ...
  std::string text;    // the driver's words for it
};

// A resolution the printer prints at, and the choice that asks for it.
struct PrinterResolution {
  std::int32_t x = 0;  // dots per inch across
  std::int32_t y = 0;  // and down
  // An economy or draft mode, which prints fewer dots or lighter ink.
  bool draft = false;
  DriverChoice choice;  // option empty: the printer has only this one
};

enum class ColourKind { kGray, kColour };

struct PrinterColour {
  ColourKind kind = ColourKind::kGray;
  bool separateBlack = false;  // a colour model that keeps black ink of its own (CMYK)
  DriverChoice choice;
};

// A paper, in points (1/72 inch), with its printable area.
struct PrinterPaper {
  std::string name;  // as a job's `media` names it: "A4", "Letter", ...
  std::string text;
  double width = 0;
  double height = 0;
  // The printable area: its left, bottom, right and top edges from the
  // paper's bottom-left corner.
  double left = 0, bottom = 0, right = 0, top = 0;
};

enum class PrinterState { kIdle, kProcessing, kStopped, kUnknown };

struct PrinterDescription {
  std::string name;
  std::string info;  // the queue's description or make and model
  bool isDefault = false;
  PrinterState state = PrinterState::kUnknown;
  bool acceptingJobs = true;
  bool fromPpd = false;  // described by its PPD, else by IPP attributes
  std::vector<PrinterResolution> resolutions;
  std::vector<PrinterColour> colours;
  std::vector<PrinterPaper> papers;
  std::string defaultPaper;  // a name among `papers`, or empty
  // Papers of any size within these bounds (points), where the driver takes
  // them, with the printable margins of such a paper (left, bottom, right, top).
  bool customPapers = false;
  double customMin[2] = {0, 0};
  double customMax[2] = {0, 0};
  double customMargins[4] = {0, 0, 0, 0};
};

struct PrinterList {
  std::vector<PrinterDescription> printers;
  // Set when the server could not be asked: its words, else the library's.
  std::optional<std::string> serverFailure;
};

// Every destination of the default server, described; the default first
// named where it is one. PPD files fetched to read are removed again.
PrinterList ListPrinters();

enum class JobEnd {
  kCompleted,
  kCancelled,
  kAborted,
  kStopped,     // the printer stopped while the job waited or printed; the job is cancelled
  kNotSent,     // the job could not be created or its document not sent
  kServerGone,  // the server stopped answering while the job was followed
};

struct JobOutcome {
  JobEnd end = JobEnd::kNotSent;
  std::string detail;  // the server's or the printer's words, where there are any
};

struct JobRequest {
  std::string printer;
  std::string file;   // a PDF file
  std::string title;  // the job's name
  std::vector<std::pair<std::string, std::string>> options;
};

// Creates the job, sends the file as its one document, and follows the job
// until it ends. `created` is called with the job's number once it exists,
// before the document is sent.
JobOutcome PrintAndFollow(const JobRequest& request, const std::function<void(int job)>& created);

}  // namespace dotsmith
