/*
 * Describes the printers of the default CUPS server and prints a PDF file on one of them. Both
 * entry points first make sure that the server can be reached. A listing then fills one
 * description per destination from its PPD, or from IPP attributes where no PPD can be read. A
 * print creates the job, sends and finishes its document, and polls the server until the job ends.
 * The steps share the library's default connection and its last error, so an error text has to be
 * read before the next request replaces it.
 */
#include "platform/PrintService.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/AsciiText.h"

// The PPD interface is marked deprecated in favour of IPP attributes, but a
// driver-based queue states what it really prints only in its PPD.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace dotsmith {
namespace {

// cupsFreeDests needs the length of the array, so the deleter carries it; users of the array take
// their loop bound from there too.
struct DestsFree {
  int count = 0;
  void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
using Dests = std::unique_ptr<cups_dest_t, DestsFree>;

Dests GetDests() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  return Dests(dests, DestsFree{count});
}

struct DinfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct PpdClose {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// Falls back on the name of the status code when the library has no text. Call it straight after
// the request that failed.
std::string LastError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// Whether the server answers at all: a connection to it can be made.
std::optional<std::string> ServerFailure() {
  // A connection of its own, given up after 5000 ms and closed at once when it succeeds; the
  // requests elsewhere use the default connection.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) {
    const char* server = cupsServer();
    std::string failure = "no print server answers at ";
    failure.append(server != nullptr ? server : "");
    // A name that starts with "/" is a local socket and has no port, and one with a colon is taken
    // to carry its port already. With port 631, "localhost" is reported as "localhost:631".
    if (server != nullptr && server[0] != '/' && std::strchr(server, ':') == nullptr) {
      failure.append(":").append(std::to_string(ippPort()));
    }
    return failure;
  }
  httpClose(http);
  return std::nullopt;
}

// Only `text` is lowered, so `word` has to be given in lower case.
bool ContainsWord(std::string_view text, std::string_view word) {
  return AsciiLowerOf(text).find(word) != std::string::npos;
}

bool IsDraft(std::string_view text) {
  // The space in "eco " keeps words such as "record" from matching, and the cut "toner sav" covers
  // both "toner save" and "toner saving".
  for (const char* word : {"draft", "economy", "eco ", "fast", "toner sav", "ink sav"}) {
    if (ContainsWord(text, word)) return true;
  }
  return false;
}

// The resolution a choice's PostScript code sets (`/HWResolution[600 600]`).
std::optional<std::pair<int, int>> HwResolutionOf(const char* code) {
  if (code == nullptr) return std::nullopt;
  const char* at = std::strstr(code, "HWResolution");
  if (at == nullptr) return std::nullopt;
  at = std::strchr(at, '[');
  int x = 0, y = 0;
  // Both numbers are required: "[600 600]" gives 600 by 600, while "[600]" gives nothing.
  if (at == nullptr || std::sscanf(at + 1, "%d %d", &x, &y) != 2 || x <= 0 || y <= 0) return std::nullopt;
  return std::pair(x, y);
}

// The resolution a choice names ("600dpi", "1200x600dpi").
std::optional<std::pair<int, int>> NamedResolution(const char* name) {
  int x = 0, y = 0;
  char unit[8] = {};
  // "1200x600dpi" fills all three fields. "600dpi" fails here at the missing "x" and is read by
  // the second pattern as 600 both ways. The width of 7 leaves room for the terminator in `unit`,
  // and longer endings such as "dpi-fast" do not compare equal to "dpi".
  if (std::sscanf(name, "%dx%d%7s", &x, &y, unit) == 3 && std::strcmp(unit, "dpi") == 0 && x > 0 && y > 0) {
    return std::pair(x, y);
  }
  if (std::sscanf(name, "%d%7s", &x, unit) == 2 && std::strcmp(unit, "dpi") == 0 && x > 0) return std::pair(x, x);
  return std::nullopt;
}

void ReadPpdResolutions(ppd_file_t* ppd, PrinterDescription& printer) {
  // The Resolution option's choices say what they set in their code, else in
  // their names; any other option whose choices set a resolution in their
  // code (an output mode, a print quality) decides it as much.
  for (ppd_option_t* option = ppdFirstOption(ppd); option != nullptr; option = ppdNextOption(ppd)) {
    const bool named = std::strcmp(option->keyword, "Resolution") == 0;
    for (int i = 0; i < option->num_choices; ++i) {
      const ppd_choice_t& choice = option->choices[i];
      std::optional<std::pair<int, int>> dpi = HwResolutionOf(choice.code);
      if (!dpi && named) dpi = NamedResolution(choice.choice);
      if (!dpi) continue;
      // Equal resolutions are not merged: a normal and a draft mode that both set 600 by 600
      // become two entries, told apart by `draft` and by the choice a job has to name.
      printer.resolutions.push_back({dpi->first,
                                     dpi->second,
                                     IsDraft(choice.text) || IsDraft(choice.choice),
                                     {option->keyword, choice.choice, choice.text}});
    }
  }
  if (printer.resolutions.empty()) {
    // A driver with one resolution states it only as its default.
    if (ppd_attr_t* attr = ppdFindAttr(ppd, "DefaultResolution", nullptr); attr != nullptr && attr->value != nullptr) {
      if (const auto dpi = NamedResolution(attr->value))
        printer.resolutions.push_back({dpi->first, dpi->second, false, {}});
    }
  }
}

// The colour space a choice's code sets (`/cupsColorSpace 6`), -1 when none.
int ColourSpaceOf(const char* code) {
  // -1 can stand for "none" because 0 is itself a colour space (CUPS_CSPACE_W).
  if (code == nullptr) return -1;
  const char* at = std::strstr(code, "cupsColorSpace");
  int space = -1;
  if (at == nullptr || std::sscanf(at + std::strlen("cupsColorSpace"), "%d", &space) != 1) return -1;
  return space;
}

// The driver's own ColorModel choices go in first and the two colour mode entries always follow,
// so the list is not empty even for a driver without a ColorModel option.
void ReadPpdColours(ppd_file_t* ppd, PrinterDescription& printer) {
  ppd_option_t* option = ppdFindOption(ppd, "ColorModel");
  if (option != nullptr) {
    for (int i = 0; i < option->num_choices; ++i) {
      const ppd_choice_t& choice = option->choices[i];
      PrinterColour colour;
      colour.choice = {"ColorModel", choice.choice, choice.text};
      switch (const int space = ColourSpaceOf(choice.code)) {
        case CUPS_CSPACE_W:
        case CUPS_CSPACE_K:
        case CUPS_CSPACE_SW:
        case CUPS_CSPACE_WHITE:
        case CUPS_CSPACE_GOLD:
        case CUPS_CSPACE_SILVER: colour.kind = ColourKind::kGray; break;
        case CUPS_CSPACE_CMYK:
        case CUPS_CSPACE_YMCK:
        case CUPS_CSPACE_KCMY:
        case CUPS_CSPACE_KCMYcm:
        case CUPS_CSPACE_GMCK:
        case CUPS_CSPACE_GMCS: colour.kind = ColourKind::kColour, colour.separateBlack = true; break;
        // A number not listed above, such as 1 for RGB, counts as colour without a black of its
        // own. Without a number (-1) the choice's name decides: "Gray" gives gray, "CMYK" gives
        // colour with separate black, and "RGB" gives plain colour.
        default:
          if (space >= 0) {
            colour.kind = ColourKind::kColour;
          } else if (ContainsWord(choice.choice, "gray") || ContainsWord(choice.choice, "grey") ||
                     ContainsWord(choice.choice, "mono") || ContainsWord(choice.choice, "black")) {
            colour.kind = ColourKind::kGray;
          } else {
            colour.kind = ColourKind::kColour;
            colour.separateBlack = ContainsWord(choice.choice, "cmyk") || ContainsWord(choice.choice, "kcmy");
          }
      }
      printer.colours.push_back(colour);
    }
  }
  // Filters also take the IPP colour mode, which selects a gray or a colour
  // raster where the driver has no colour model of its own.
  printer.colours.push_back({ColourKind::kGray, false, {"print-color-mode", "monochrome", "monochrome"}});
  printer.colours.push_back({ColourKind::kColour, false, {"print-color-mode", "color", "color"}});
}

void ReadPpdPapers(ppd_file_t* ppd, PrinterDescription& printer) {
  for (int i = 0; i < ppd->num_sizes; ++i) {
    const ppd_size_t& size = ppd->sizes[i];
    // "Custom" stands for sizes the user enters and has no fixed measures; its bounds are copied
    // separately below.
    if (std::strcmp(size.name, "Custom") == 0) continue;
    const ppd_choice_t* choice = ppdFindChoice(ppdFindOption(ppd, "PageSize"), size.name);
    printer.papers.push_back({size.name, choice != nullptr ? choice->text : size.name, size.width, size.length,
                              size.left, size.bottom, size.right, size.top});
  }
  if (ppd_option_t* option = ppdFindOption(ppd, "PageSize"); option != nullptr)
    printer.defaultPaper = option->defchoice;
  // The bounds and margins below are copied whatever this says, so they mean something only when
  // `customPapers` is true.
  printer.customPapers = ppd->variable_sizes != 0;
  for (int i = 0; i < 2; ++i) {
    printer.customMin[i] = ppd->custom_min[i];
    printer.customMax[i] = ppd->custom_max[i];
  }
  for (int i = 0; i < 4; ++i) printer.customMargins[i] = ppd->custom_margins[i];
}

// Reads the printer's PPD, fetched from the server into a file of its own,
// which is removed again; false when the printer has none.
bool ReadPpd(PrinterDescription& printer) {
  // The empty path makes cupsGetPPD3 create a temporary file and put its name here, and the zero
  // time asks for the PPD whatever its age.
  char path[1024] = "";
  time_t modified = 0;
  if (cupsGetPPD3(CUPS_HTTP_DEFAULT, printer.name.c_str(), &modified, path, sizeof path) != HTTP_STATUS_OK) {
    // A failed fetch can still have named a file, which must not stay behind.
    if (path[0] != '\0') ::unlink(path);
    return false;
  }
  // ppdOpenFile reads the whole file into memory, so the file can be removed right after, before
  // it is known whether it could be parsed.
  const std::unique_ptr<ppd_file_t, PpdClose> ppd(ppdOpenFile(path));
  ::unlink(path);
  // Nothing has been added to `printer` up to here, so the caller can start on the IPP attributes
  // with empty lists.
  if (!ppd) return false;
  ppdMarkDefaults(ppd.get());
  ReadPpdResolutions(ppd.get(), printer);
  ReadPpdColours(ppd.get(), printer);
  ReadPpdPapers(ppd.get(), printer);
  return true;
}

// A printer without a PPD, described by its IPP attributes.
void ReadIppCapabilities(cups_dest_t* dest, PrinterDescription& printer) {
  const std::unique_ptr<cups_dinfo_t, DinfoFree> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
  // The printer then stays in the list, with no resolutions, colours or papers.
  if (!info) return;
  if (ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), "printer-resolution")) {
    for (int i = 0; i < ippGetCount(attr); ++i) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      const int x = ippGetResolution(attr, i, &y, &units);
      // Resolutions in dots per centimetre are left out, not converted.
      if (units != IPP_RES_PER_INCH || x <= 0 || y <= 0) continue;
      const std::string text = x == y ? std::to_string(x) + "dpi" : std::to_string(x) + "x" + std::to_string(y) + "dpi";
      printer.resolutions.push_back({x, y, false, {"printer-resolution", text, text}});
    }
  }
  if (ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), "print-color-mode")) {
    for (int i = 0; i < ippGetCount(attr); ++i) {
      const std::string mode = ippGetString(attr, i, nullptr);
      // Modes that are neither plainly gray nor "color", such as "auto", are left out.
      const bool gray = mode == "monochrome" || mode == "process-monochrome" || mode == "bi-level";
      if (gray || mode == "color") {
        printer.colours.push_back(
            {gray ? ColourKind::kGray : ColourKind::kColour, false, {"print-color-mode", mode, mode}});
      }
    }
  }
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    // Sizes and margins come in hundredths of millimetres.
    const auto points = [](int hundredths) { return hundredths * 72.0 / 2540.0; };
    // Letter is 21590 by 27940 hundredths: 21590 * 72 / 2540 = 612 points wide and 792 high. CUPS
    // gives margins as distances from each edge, while a paper here keeps the edges' positions, so
    // right and top are subtracted: a right margin of 635 is 18 points and puts the right edge at
    // 594.
    const double width = points(size.width), height = points(size.length);
    printer.papers.push_back({size.media, size.media, width, height, points(size.left), points(size.bottom),
                              width - points(size.right), height - points(size.top)});
  }
  cups_size_t size{};
  if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    printer.defaultPaper = size.media;
  }
}

PrinterState StateOf(int state) {
  switch (state) {
    case IPP_PSTATE_IDLE: return PrinterState::kIdle;
    case IPP_PSTATE_PROCESSING: return PrinterState::kProcessing;
    case IPP_PSTATE_STOPPED: return PrinterState::kStopped;
    default: return PrinterState::kUnknown;
  }
}

// The text belongs to the destination, so it is valid only while the destination list lives.
const char* OptionOf(const cups_dest_t& dest, const char* name) {
  return cupsGetOption(name, dest.num_options, dest.options);
}

// The attributes `names` of the object at `uri` (a printer's or a job's).
Ipp AskAttributes(ipp_op_t operation, const char* uri, int job, const std::vector<const char*>& names) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  // A query about a printer passes 0 and so carries no job number.
  if (job > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(names.size()),
                nullptr, names.data());
  // cupsDoRequest frees the request itself, so only the response needs an owner.
  Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  // An error status is dropped like a missing answer, so callers test only for null.
  if (response && ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) response.reset();
  return response;
}

std::string TextOf(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const char* text = attr != nullptr ? ippGetString(attr, 0, nullptr) : nullptr;
  return text != nullptr ? text : "";
}

void CancelJob(const char* uri, int job) {
  ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  // The answer is discarded: the caller reports the same end whether or not the cancellation
  // succeeds.
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

// Follows job `job` of the printer at `uri` until it ends.
JobOutcome FollowJob(const char* uri, int job) {
  // Counts failed queries in a row; one good answer sets it back. Nineteen pauses of 250 ms come
  // before the twentieth failure gives up, about 4.75 seconds plus the time of the requests.
  int unanswered = 0;
  while (true) {
    const Ipp jobAttributes =
        AskAttributes(IPP_OP_GET_JOB_ATTRIBUTES, uri, job, {"job-state", "job-state-message", "job-state-reasons"});
    if (!jobAttributes) {
      // A server that stops answering for a few seconds is gone.
      if (++unanswered >= 20) return {JobEnd::kServerGone, LastError()};
      ::usleep(250000);
      continue;
    }
    unanswered = 0;
    // A missing attribute reads as 0, which matches no state below, so polling goes on.
    const int state = ippGetInteger(ippFindAttribute(jobAttributes.get(), "job-state", IPP_TAG_ENUM), 0);
    std::string message = TextOf(jobAttributes.get(), "job-state-message");
    switch (state) {
      case IPP_JSTATE_COMPLETED: return {JobEnd::kCompleted, message};
      case IPP_JSTATE_CANCELED: return {JobEnd::kCancelled, message};
      case IPP_JSTATE_ABORTED: return {JobEnd::kAborted, message};
      // A stopped job would stay in the queue and could print later, after its failure was
      // reported, so it is cancelled.
      case IPP_JSTATE_STOPPED: CancelJob(uri, job); return {JobEnd::kStopped, message};
      default: break;
    }
    // A job waiting on a stopped printer may never reach an end state, so the printer is asked as
    // well. The job's own state is looked at first, so one that completed just before the printer
    // stopped still counts as completed. An unanswered printer query is ignored until the next
    // round.
    const Ipp printer =
        AskAttributes(IPP_OP_GET_PRINTER_ATTRIBUTES, uri, 0, {"printer-state", "printer-state-message"});
    if (printer &&
        ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED) {
      CancelJob(uri, job);
      return {JobEnd::kStopped, TextOf(printer.get(), "printer-state-message")};
    }
    ::usleep(100000);
  }
}

}  // namespace

PrinterList ListPrinters() {
  PrinterList list;
  list.serverFailure = ServerFailure();
  // Without this check a server that is down would look like one without printers.
  if (list.serverFailure) return list;
  const Dests dests = GetDests();
  for (int i = 0; i < dests.get_deleter().count; ++i) {
    cups_dest_t& dest = dests.get()[i];
    // An instance is a saved set of options for a printer that is also listed without one, so it
    // would repeat that printer.
    if (dest.instance != nullptr) continue;
    PrinterDescription printer;
    printer.name = dest.name;
    printer.isDefault = dest.is_default != 0;
    const char* info = OptionOf(dest, "printer-info");
    if (info == nullptr || *info == '\0') info = OptionOf(dest, "printer-make-and-model");
    printer.info = info != nullptr ? info : "";
    const char* state = OptionOf(dest, "printer-state");
    // A missing state becomes 0, which StateOf turns into kUnknown.
    printer.state = StateOf(state != nullptr ? std::atoi(state) : 0);
    const char* accepting = OptionOf(dest, "printer-is-accepting-jobs");
    // Only the word "false" marks a printer as refusing jobs; a missing option counts as
    // accepting.
    printer.acceptingJobs = accepting == nullptr || std::strcmp(accepting, "false") != 0;
    printer.fromPpd = ReadPpd(printer);
    if (!printer.fromPpd) ReadIppCapabilities(&dest, printer);
    list.printers.push_back(std::move(printer));
  }
  return list;
}

JobOutcome PrintAndFollow(const JobRequest& request, const std::function<void(int job)>& created) {
  if (const std::optional<std::string> failure = ServerFailure()) return {JobEnd::kNotSent, *failure};
  const Dests dests = GetDests();
  // Points into `dests` and is not freed by itself; `dests` has to live until the job has been
  // followed, as `uri` points into it too.
  cups_dest_t* dest = cupsGetDest(request.printer.c_str(), nullptr, dests.get_deleter().count, dests.get());
  if (dest == nullptr) return {JobEnd::kNotSent, "no printer " + request.printer};
  const char* uri = OptionOf(*dest, "printer-uri-supported");
  if (uri == nullptr) return {JobEnd::kNotSent, "the printer has no address"};
  const std::unique_ptr<cups_dinfo_t, DinfoFree> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
  if (!info) return {JobEnd::kNotSent, LastError()};

  // Opened before the job is created, so that an unreadable file leaves no empty job in the queue.
  std::ifstream file(request.file, std::ios::binary);
  if (!file) return {JobEnd::kNotSent, std::strerror(errno)};

  int optionCount = 0;
  cups_option_t* options = nullptr;
  for (const auto& [name, value] : request.options) {
    // Each call may move the array and returns the new count; a name given twice keeps its last
    // value.
    optionCount = cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);
  }
  int job = 0;
  const ipp_status_t createdStatus =
      cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info.get(), &job, request.title.c_str(), optionCount, options);
  // Freed before the status is looked at, so that the return on failure needs no clean-up of its
  // own.
  cupsFreeOptions(optionCount, options);
  if (createdStatus > IPP_STATUS_OK_EVENTS_COMPLETE || job <= 0) return {JobEnd::kNotSent, LastError()};
  // From here on the job exists on the server, so a failure while sending has to cancel it.
  created(job);

  // HTTP_STATUS_CONTINUE means that the server is ready for data; the final 1 marks this as the
  // job's last document.
  bool sent = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info.get(), job, request.title.c_str(), CUPS_FORMAT_PDF, 0,
                                    nullptr, 1) == HTTP_STATUS_CONTINUE;
  std::vector<char> chunk(1 << 16);
  while (sent && file) {
    // The last read usually comes up short and sets the stream's failure state, but its bytes
    // still count: a file of 100000 bytes goes out as 65536 and then 34464. The loop test
    // therefore comes only after the write.
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > 0) sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.data(), got) == HTTP_STATUS_CONTINUE;
  }
  // The loop also ends on a read error; only reaching the end of the file shows that the whole
  // document went out.
  sent = sent && file.eof();
  // The document is finished even after a failed write, so that the
  // connection is free for the cancellation.
  const ipp_status_t finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info.get());
  if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // Copied before the cancellation, whose own result would replace the last error.
    const std::string detail = LastError();
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    return {JobEnd::kNotSent, detail};
  }
  return FollowJob(uri, job);
}

}  // namespace dotsmith
