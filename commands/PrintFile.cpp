/*
 * Prints a PDF of dot codes so that one picture pixel falls on one printer dot, or refuses with a
 * message saying what stands in the way. The command loads the file's layout and, when that is
 * usable, the printer list; planning works on these and gives either a refusal or the job's
 * options and report lines. Its checks run from the file to the printer, the resolution, the
 * colour and last the paper and margins, since later ones use what earlier ones settled. Lengths
 * are in points and become millimetres for messages.
 */
#include "commands/PrintFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "code/CodePlaces.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// Poppler gives the area a picture covers in whole points, so its edges may
// lie up to two points from the true ones.
constexpr double kPlacementSlack = 2.0;
// Sizes closer than this (points) are the same paper.
constexpr double kSamePaper = 1.5;

std::string Decimal(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A point is 1/72 inch and an inch 25.4 mm, so 595 points read as 209.9.
std::string Millimetres(double points) { return Decimal(points * 25.4 / 72.0); }

std::string DpiText(const PrinterResolution& resolution) {
  return resolution.x == resolution.y ? std::to_string(resolution.x) + " dpi"
                                      : std::to_string(resolution.x) + "x" + std::to_string(resolution.y) + " dpi";
}

std::string ChoiceText(const DriverChoice& choice) { return choice.option + "=" + choice.choice; }

std::string StateText(PrinterState state) {
  switch (state) {
    case PrinterState::kIdle: return "idle";
    case PrinterState::kProcessing: return "printing";
    case PrinterState::kStopped: return "stopped";
    case PrinterState::kUnknown: break;
  }
  return "unknown";
}

// The printable margins of a paper: left, top, right, bottom, in points.
struct Margins {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// A paper holds the edges of its printable area as positions from the bottom-left corner, so left
// and bottom already are margins, while top and right are subtracted from the full size: a height
// of 842 with top at 830 leaves 12 points.
Margins MarginsOf(const PrinterPaper& paper) {
  return {paper.left, paper.height - paper.top, paper.width - paper.right, paper.bottom};
}
std::string MarginsText(const Margins& m) {
  return "left " + Millimetres(m.left) + ", top " + Millimetres(m.top) + ", right " + Millimetres(m.right) +
         ", bottom " + Millimetres(m.bottom) + " mm";
}

std::string PaperText(const PrinterPaper& paper) {
  return paper.name + " (" + Millimetres(paper.width) + " x " + Millimetres(paper.height) + " mm)";
}

const PrinterDescription* FindPrinter(const PrinterList& printers, const std::string& name) {
  for (const PrinterDescription& printer : printers.printers) {
    if (printer.name == name) return &printer;
  }
  return nullptr;
}

std::string PrinterNames(const PrinterList& printers) {
  std::string names;
  for (const PrinterDescription& printer : printers.printers) names += (names.empty() ? "" : ", ") + printer.name;
  return names.empty() ? "none" : names;
}

// The resolution the file was drawn at: the one its writer recorded, else the
// one every page's pictures tell, as reading finds it; 0 when they disagree.
std::int32_t ResolutionOf(const PdfLayout& layout) {
  if (layout.recordedResolution > 0) return layout.recordedResolution;
  double resolution = 0;
  for (const PdfPageLayout& page : layout.pages) {
    // One page without a resolution, or with another than the pages before it, leaves the whole
    // file without one, since the plan carries a single resolution for all pages.
    if (page.resolution <= 0 || (resolution > 0 && page.resolution != resolution)) return 0;
    resolution = page.resolution;
  }
  // A fractional value such as 599.5 is turned down rather than rounded: rounding would hide that
  // pixels and printer dots drift apart across the page.
  if (resolution != std::round(resolution)) return 0;
  return static_cast<std::int32_t>(resolution);
}

// Whether every code picture lies one pixel on one printer dot at `resolution`.
bool PicturesFit(const PdfLayout& layout, std::int32_t resolution) {
  for (const PdfPageLayout& page : layout.pages) {
    for (const PdfPicture& picture : page.pictures) {
      if (!picture.bilevel) continue;
      // The size the pixels take at one dot each: 1200 pixels at 600 dpi are 144 points, so a
      // placed width from 142 to 146 passes. The resolution must be above 0, as it divides here;
      // PlanPrint tests that first.
      const double width = picture.width * 72.0 / resolution, height = picture.height * 72.0 / resolution;
      const double placedWidth = picture.right - picture.left, placedHeight = picture.bottom - picture.top;
      if (std::abs(placedWidth - width) > kPlacementSlack || std::abs(placedHeight - height) > kPlacementSlack) {
        return false;
      }
    }
  }
  return true;
}

// One picture that is not bilevel makes the whole file art, which turns the job to colour and
// drops the margin check in PlanPrint.
bool IsArt(const PdfLayout& layout) {
  for (const PdfPageLayout& page : layout.pages) {
    for (const PdfPicture& picture : page.pictures) {
      if (!picture.bilevel) return true;
    }
  }
  return false;
}

struct PaperChoice {
  PrinterPaper paper;    // the paper, with its printable area
  std::string media;     // the job's media value
  bool centred = false;  // the page lies in the middle of a larger paper
};

// The paper the pages go on: the printer's paper of their size, else a custom
// paper of that size where the driver takes one, else (a page smaller than a
// paper: a single image, an art page) the default paper, the page in its middle.
std::optional<PaperChoice> ChoosePaper(const PrinterDescription& printer, double width, double height) {
  for (const PrinterPaper& paper : printer.papers) {
    // Width and height are compared as they stand, so a landscape page does not match the same
    // paper held upright. The first paper within the tolerance on both sides wins.
    if (std::abs(paper.width - width) < kSamePaper && std::abs(paper.height - height) < kSamePaper) {
      return PaperChoice{paper, paper.name, false};
    }
  }
  if (printer.customPapers && width >= printer.customMin[0] && height >= printer.customMin[1] &&
      width <= printer.customMax[0] && height <= printer.customMax[1]) {
    // The custom margins come in the order left, bottom, right, top. The last two are subtracted
    // from the size so that this paper holds edge positions like the listed ones and MarginsOf
    // works on both. A page of 595.28 x 841.89 points is named Custom.595.28x841.89.
    PrinterPaper paper{"Custom." + Decimal(width, 2) + "x" + Decimal(height, 2),
                       "custom",
                       width,
                       height,
                       printer.customMargins[0],
                       printer.customMargins[1],
                       width - printer.customMargins[2],
                       height - printer.customMargins[3]};
    return PaperChoice{paper, paper.name, false};
  }
  // Only the default paper is tried here. A page larger than it on either side is neither shrunk
  // nor turned: nothing is returned and PlanPrint refuses.
  for (const PrinterPaper& paper : printer.papers) {
    if (paper.name == printer.defaultPaper && width <= paper.width && height <= paper.height) {
      return PaperChoice{paper, paper.name, true};
    }
  }
  return std::nullopt;
}

// The first code picture that falls outside the paper's printable area.
// A code's rectangle on its page, in points from the page's top-left corner.
struct CodeArea {
  std::size_t page = 0;  // from 0
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string code;  // empty when the file does not say
};

// Where the codes lie: as the writer recorded them, exactly, else the code
// pictures as the reader finds them (their size exact at R, their corner to
// within a point).
std::vector<CodeArea> CodeAreas(const PdfLayout& layout, std::int32_t resolution) {
  std::vector<CodeArea> areas;
  // At 600 dpi a pixel is 0.12 points, so a code recorded at x = 500 starts 60 points from the
  // left edge.
  const double point = 72.0 / resolution;
  // An unreadable or empty record falls through to the pictures instead of passing for a file
  // without codes, which would leave the margin check nothing to test.
  if (const std::optional<std::vector<CodePlace>> places = ParseCodePlaces(layout.codeList);
      places && !places->empty()) {
    for (const CodePlace& place : *places) {
      const auto at = [&](std::int64_t pixels) { return static_cast<double>(pixels) * point; };
      areas.push_back({static_cast<std::size_t>(place.page - 1), at(place.x), at(place.y), at(place.x + place.width),
                       at(place.y + place.height), place.code});
    }
    return areas;
  }
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    for (const PdfPicture& picture : layout.pages[i].pictures) {
      if (!picture.bilevel) continue;
      // Right and bottom come from the pixel count, not from the placed edges, whose error of up
      // to two points could refuse a code that fits.
      areas.push_back({i,
                       picture.left,
                       picture.top,
                       picture.left + picture.width * point,
                       picture.top + picture.height * point,
                       {}});
    }
  }
  return areas;
}

// The first code that falls outside the paper's printable area.
std::optional<std::string> CodeInMargin(const PdfLayout& layout, std::int32_t resolution, const PaperChoice& choice) {
  const PrinterPaper& paper = choice.paper;
  const Margins margins = MarginsOf(paper);
  for (const CodeArea& area : CodeAreas(layout, resolution)) {
    // A record may name a page the document does not have; there is no page size to centre its
    // rectangle by, so it is passed over.
    if (area.page >= layout.pages.size()) continue;
    const PdfPageLayout& page = layout.pages[area.page];
    // A centred page shifts by half the spare room: a 500 point page on a 595 point paper moves
    // its codes 47.5 points to the right, away from the unprintable edge.
    const double dx = choice.centred ? (paper.width - page.width) / 2 : 0;
    const double dy = choice.centred ? (paper.height - page.height) / 2 : 0;
    const double left = area.left + dx, top = area.top + dy, right = area.right + dx, bottom = area.bottom + dy;
    // Positions are measured from the paper's top-left corner, so right and bottom are held
    // against the size less the margin. The 1e-6 keeps a code that ends exactly on the limit from
    // failing through floating-point rounding.
    if (left + 1e-6 >= margins.left && top + 1e-6 >= margins.top && right <= paper.width - margins.right + 1e-6 &&
        bottom <= paper.height - margins.bottom + 1e-6) {
      continue;
    }
    return (area.code.empty() ? std::string("the code") : area.code) + " on page " + std::to_string(area.page + 1) +
           " at " + Millimetres(left) + ", " + Millimetres(top) + " mm from the paper's top-left corner; " +
           paper.name + " prints inside the margins " + MarginsText(margins);
  }
  return std::nullopt;
}

}  // namespace

// A typed name is handed back unchecked; PlanPrint looks it up. Without one the default printer is
// taken, then a sole printer; an empty result means there was nothing to decide by.
std::string ChosenPrinter(const PrinterList& printers, const std::string& named) {
  if (!named.empty()) return named;
  for (const PrinterDescription& printer : printers.printers) {
    if (printer.isDefault) return printer.name;
  }
  return printers.printers.size() == 1 ? printers.printers.front().name : std::string();
}

std::vector<std::string> DescribePrinter(const PrinterDescription& printer) {
  std::vector<std::string> lines;
  lines.push_back("printer: " + printer.name);
  if (!printer.info.empty()) lines.push_back("description: " + printer.info);
  lines.push_back(std::string("default: ") + (printer.isDefault ? "yes" : "no"));
  lines.push_back("state: " + StateText(printer.state) + (printer.acceptingJobs ? "" : ", not accepting jobs"));
  std::string resolutions;
  for (const PrinterResolution& resolution : printer.resolutions) {
    std::string text = DpiText(resolution);
    if (!resolution.choice.option.empty()) text += " (" + ChoiceText(resolution.choice) + ")";
    if (resolution.draft) text += " draft";
    resolutions += (resolutions.empty() ? "" : ", ") + text;
  }
  lines.push_back("resolution: " + (resolutions.empty() ? std::string("not stated") : resolutions));
  std::string colours;
  for (const PrinterColour& colour : printer.colours) {
    colours += (colours.empty() ? "" : ", ") + std::string(colour.kind == ColourKind::kGray ? "gray" : "color") + " (" +
               ChoiceText(colour.choice) + ")";
  }
  lines.push_back("color: " + (colours.empty() ? std::string("not stated") : colours));
  for (const PrinterPaper& paper : printer.papers) {
    lines.push_back("paper: " + PaperText(paper) + (paper.name == printer.defaultPaper ? " default" : "") +
                    ", margins " + MarginsText(MarginsOf(paper)));
  }
  if (printer.customPapers) {
    lines.push_back("paper: custom sizes " + Millimetres(printer.customMin[0]) + " x " +
                    Millimetres(printer.customMin[1]) + " to " + Millimetres(printer.customMax[0]) + " x " +
                    Millimetres(printer.customMax[1]) + " mm");
  }
  return lines;
}

// Sends nothing and shows nothing: the first check that fails returns its message, the field to
// focus and a detail. The printers are first looked at after the copies and file checks, so a
// caller may pass an empty list when those are bound to fail.
std::variant<PrintPlan, PrintRefusal> PlanPrint(const std::string& file, const std::string& printerName,
                                                std::int32_t copies, const PdfLayout& layout,
                                                const PrinterList& printers) {
  if (copies < 1 || copies > kMaxPrintCopies) return PrintRefusal{IDS_ERR_PRINT_COPIES, IDC_PRINT_COPIES, {}};
  if (layout.type != ImageFileType::kPdf) {
    if (layout.error != LoadError::kNone) return PrintRefusal{IDS_ERR_PRINT_UNREADABLE, IDC_PRINT_FILE, layout.detail};
    // An image file prints through the print service's image filters, which
    // shift rows; the PDF of the same code prints exactly.
    if (layout.type != ImageFileType::kUnknown) {
      return PrintRefusal{IDS_ERR_PRINT_NOT_PDF, IDC_PRINT_FILE,
                          file + ": " + std::string(ImageFileTypeName(layout.type))};
    }
    return PrintRefusal{IDS_ERR_PRINT_UNREADABLE, IDC_PRINT_FILE, file + ": not a PDF file"};
  }
  if (layout.error != LoadError::kNone) return PrintRefusal{IDS_ERR_PRINT_UNREADABLE, IDC_PRINT_FILE, layout.detail};

  PrintPlan plan;
  plan.file = file;
  plan.resolution = ResolutionOf(layout);
  // Both tests are needed: ResolutionOf takes a recorded resolution without a look at the
  // pictures, and PicturesFit then holds it against the sizes they are placed at.
  if (plan.resolution <= 0 || !PicturesFit(layout, plan.resolution)) {
    std::string found;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
      found += (found.empty() ? "" : ", ") + std::string("page ") + std::to_string(i + 1) + ": " +
               (layout.pages[i].resolution > 0 ? Decimal(layout.pages[i].resolution, 0) + " dpi" : "none");
    }
    return PrintRefusal{IDS_ERR_PRINT_NO_RESOLUTION, IDC_PRINT_FILE, found};
  }
  plan.colour = IsArt(layout);

  // Focus 0 names no field, as no entry in the window can bring the server back; OnPrintFile then
  // leaves the focus where it is.
  if (printers.serverFailure) return PrintRefusal{IDS_ERR_PRINT_NO_SERVER, 0, *printers.serverFailure};
  plan.printer = ChosenPrinter(printers, printerName);
  if (plan.printer.empty()) {
    return PrintRefusal{IDS_ERR_PRINT_NO_PRINTER, IDC_PRINT_PRINTER,
                        printers.printers.empty() ? "" : "printers: " + PrinterNames(printers)};
  }
  const PrinterDescription* printer = FindPrinter(printers, plan.printer);
  if (printer == nullptr) {
    return PrintRefusal{IDS_ERR_PRINT_UNKNOWN_PRINTER, IDC_PRINT_PRINTER,
                        plan.printer + "; printers: " + PrinterNames(printers)};
  }
  if (printer->state == PrinterState::kStopped || !printer->acceptingJobs) {
    return PrintRefusal{IDS_ERR_PRINT_STOPPED, IDC_PRINT_PRINTER, plan.printer};
  }

  // The resolution: for every option that sets one, a choice at R that is no
  // economy or draft mode; never a resample.
  std::vector<std::string> resolutionOptions;
  // Gathers each option name once, in the order the printer lists them. Resolutions without an
  // option share the empty name and are tested as one group.
  for (const PrinterResolution& resolution : printer->resolutions) {
    if (std::find(resolutionOptions.begin(), resolutionOptions.end(), resolution.choice.option) ==
        resolutionOptions.end()) {
      resolutionOptions.push_back(resolution.choice.option);
    }
  }
  std::string resolutionChoices;
  for (const std::string& option : resolutionOptions) {
    const PrinterResolution* chosen = nullptr;
    for (const PrinterResolution& resolution : printer->resolutions) {
      // Both axes must equal the file's: a 600x1200 dpi mode does not serve a 600 dpi file, since
      // a square pixel would no longer be one dot.
      if (resolution.choice.option == option && resolution.x == plan.resolution && resolution.y == plan.resolution &&
          !resolution.draft) {
        chosen = &resolution;
        break;
      }
    }
    if (chosen == nullptr) {
      // Clearing the list marks the failure for the test below, which a printer without stated
      // resolutions meets too. One option lacking the resolution is enough to refuse, even when
      // another offers it; the options already added are dropped with the plan.
      resolutionOptions.clear();
      break;
    }
    if (!option.empty()) {
      plan.options.emplace_back(option, chosen->choice.choice);
      resolutionChoices += (resolutionChoices.empty() ? "" : ", ") + ChoiceText(chosen->choice);
    }
  }
  if (resolutionOptions.empty()) {
    // The set drops repeats that several options give and sorts as text, so 1200 dpi comes before
    // 600 dpi.
    std::set<std::string> offered;
    for (const PrinterResolution& resolution : printer->resolutions) {
      offered.insert(DpiText(resolution) + (resolution.draft ? " (draft)" : ""));
    }
    std::string list;
    for (const std::string& text : offered) list += (list.empty() ? "" : ", ") + text;
    return PrintRefusal{IDS_ERR_PRINT_RESOLUTION, IDC_PRINT_PRINTER,
                        std::to_string(plan.resolution) + " dpi; " + plan.printer + " prints at " +
                            (list.empty() ? std::string("no stated resolution") : list)};
  }

  // Black alone for codes; colour for art, keeping black ink apart where the
  // driver can.
  const PrinterColour* driverColour = nullptr;
  const PrinterColour* ippColour = nullptr;
  bool driverHasColourModels = false;
  for (const PrinterColour& colour : printer->colours) {
    const bool wanted = plan.colour ? colour.kind == ColourKind::kColour : colour.kind == ColourKind::kGray;
    // The print service's own colour option is kept apart from the driver's, so that both can be
    // sent and a printer without driver colour models is told from one whose models lack the
    // wanted kind.
    if (colour.choice.option == "print-color-mode") {
      if (wanted && ippColour == nullptr) ippColour = &colour;
      continue;
    }
    driverHasColourModels = true;
    if (!wanted) continue;
    // The first fitting choice stays, but for art it gives way once to a choice that keeps black
    // apart; after that the last term is false and later ones change nothing.
    if (driverColour == nullptr || (plan.colour && colour.separateBlack && !driverColour->separateBlack)) {
      driverColour = &colour;
    }
  }
  if (driverHasColourModels && driverColour == nullptr && !plan.colour) {
    // A driver that prints only in colour still prints gray 0 in black ink
    // alone when it keeps black apart.
    for (const PrinterColour& colour : printer->colours) {
      if (colour.separateBlack) {
        driverColour = &colour;
        break;
      }
    }
  }
  if (driverHasColourModels && driverColour == nullptr) {
    return PrintRefusal{IDS_ERR_PRINT_NO_COLOUR, IDC_PRINT_PRINTER, plan.printer};
  }
  std::string colourChoices;
  if (driverColour != nullptr) {
    plan.options.emplace_back(driverColour->choice.option, driverColour->choice.choice);
    colourChoices = ChoiceText(driverColour->choice);
  }
  const std::string mode = plan.colour ? "color" : "monochrome";
  // The mode is left out in one case: the driver's own choice is set and the printer does not list
  // this mode. So at least one colour option reaches the job.
  if (ippColour != nullptr || driverColour == nullptr) {
    plan.options.emplace_back("print-color-mode", mode);
    colourChoices += (colourChoices.empty() ? "" : ", ") + std::string("print-color-mode=") + mode;
  }

  // The paper: every page the same size, on a paper that holds each code
  // inside its printable area.
  const PdfPageLayout& first = layout.pages.front();
  for (const PdfPageLayout& page : layout.pages) {
    // Each page is held against the first, since one media value serves the whole job and the
    // paper is chosen from the first page's size.
    if (std::abs(page.width - first.width) >= kSamePaper || std::abs(page.height - first.height) >= kSamePaper) {
      return PrintRefusal{IDS_ERR_PRINT_PAPER, IDC_PRINT_FILE, "the pages differ in size"};
    }
  }
  const std::optional<PaperChoice> paper = ChoosePaper(*printer, first.width, first.height);
  if (!paper) {
    std::string names;
    for (const PrinterPaper& offered : printer->papers) names += (names.empty() ? "" : ", ") + offered.name;
    return PrintRefusal{IDS_ERR_PRINT_PAPER, IDC_PRINT_PRINTER,
                        Millimetres(first.width) + " x " + Millimetres(first.height) + " mm; " + plan.printer +
                            " has " + (names.empty() ? std::string("no stated paper") : names)};
  }
  // Art lies under a code that repeats over the whole page: an edge the
  // printer leaves bare cuts tiles, never the only copy of a code.
  if (!plan.colour) {
    if (const std::optional<std::string> where = CodeInMargin(layout, plan.resolution, *paper)) {
      return PrintRefusal{IDS_ERR_PRINT_MARGIN, IDC_PRINT_PRINTER, *where};
    }
  }
  plan.options.emplace_back("media", paper->media);
  // Both options ask for no scaling: a page shrunk by even 3 percent to fit the printable area
  // would no longer put one pixel on one dot.
  plan.options.emplace_back("print-scaling", "none");
  plan.options.emplace_back("fit-to-page", "false");
  // A landscape page on portrait paper would be turned: the dots stay as drawn.
  plan.options.emplace_back("pdfAutoRotate", "false");
  plan.options.emplace_back("copies", std::to_string(copies));

  plan.lines.push_back("printer: " + plan.printer);
  plan.lines.push_back("paper: " + PaperText(paper->paper) + (paper->centred ? ", the page in its middle" : ""));
  plan.lines.push_back("resolution: " + std::to_string(plan.resolution) + " dpi" +
                       (resolutionChoices.empty() ? "" : " (" + resolutionChoices + ")"));
  plan.lines.push_back("color: " + std::string(plan.colour ? "color, the dots in black" : "black only") + " (" +
                       colourChoices + ")");
  plan.lines.push_back("scaling: none (print-scaling=none, fit-to-page=false)");
  if (copies > 1) plan.lines.push_back("copies: " + std::to_string(copies));
  return plan;
}

// Loads the layout itself, for a caller that has not read the file; the checks and their order are
// the same.
std::variant<PrintPlan, PrintRefusal> PlanPrint(const std::string& file, const std::string& printer,
                                                std::int32_t copies, const PrinterList& printers) {
  return PlanPrint(file, printer, copies, LoadPdfLayout(file), printers);
}

PrintResult OnPrintFile(DialogServices& dialog) {
  const std::string file = dialog.ReadText(IDC_PRINT_FILE);
  const auto refuse = [&](const PrintRefusal& refusal) {
    dialog.ShowMessage(refusal.stringId, MessageStyle::kError, refusal.detail);
    if (refusal.focus != 0) dialog.SetFocus(refusal.focus);
    return PrintResult::kRefused;
  };
  if (file.empty()) return refuse({IDS_ERR_PRINT_NO_FILE, IDC_PRINT_FILE, {}});
  const std::string copiesText = dialog.ReadText(IDC_PRINT_COPIES);
  // An empty field means one copy. Other text goes through ReadInt, and PlanPrint refuses a number
  // below 1 or above kMaxPrintCopies.
  const std::int32_t copies = copiesText.empty() ? 1 : dialog.ReadInt(IDC_PRINT_COPIES);
  // The file is checked first: a PNG is refused without asking the server.
  const PdfLayout layout = LoadPdfLayout(file);
  PrinterList printers;
  // These are the tests PlanPrint makes before it looks at the printers, so when the server is not
  // asked, planning has already refused. A condition changed in one place has to change in the
  // other, or an unasked server would read as one without printers.
  if (layout.type == ImageFileType::kPdf && layout.error == LoadError::kNone && copies >= 1 &&
      copies <= kMaxPrintCopies) {
    printers = ListPrinters();
  }
  std::variant<PrintPlan, PrintRefusal> planned =
      PlanPrint(file, dialog.ReadText(IDC_PRINT_PRINTER), copies, layout, printers);
  if (const auto* refusal = std::get_if<PrintRefusal>(&planned)) return refuse(*refusal);
  const PrintPlan& plan = std::get<PrintPlan>(planned);
  for (const std::string& line : plan.lines) dialog.Report(ReportItem::kPrintLine, line);

  const JobOutcome outcome =
      PrintAndFollow({plan.printer, plan.file, SplitAtLastSeparator(plan.file).name, plan.options},
                     [&](int job) { dialog.Report(ReportItem::kPrintLine, "job: " + std::to_string(job)); });
  int message = IDS_ERR_PRINT_NOT_SENT;
  switch (outcome.end) {
    case JobEnd::kCompleted: dialog.ShowMessage(IDS_PRINT_DONE, MessageStyle::kSuccess); return PrintResult::kPrinted;
    case JobEnd::kCancelled: message = IDS_ERR_PRINT_CANCELLED; break;
    case JobEnd::kAborted: message = IDS_ERR_PRINT_ABORTED; break;
    case JobEnd::kStopped: message = IDS_ERR_PRINT_STOPPED; break;
    case JobEnd::kServerGone: message = IDS_ERR_PRINT_SERVER_GONE; break;
    case JobEnd::kNotSent: message = IDS_ERR_PRINT_NOT_SENT; break;
  }
  dialog.ShowMessage(message, MessageStyle::kError, outcome.detail);
  // When nothing was sent the caller gets the same result as for a refused field; kFailed is kept
  // for the other ends short of completion.
  return outcome.end == JobEnd::kNotSent ? PrintResult::kRefused : PrintResult::kFailed;
}

bool OnListPrinters(DialogServices& dialog) {
  const PrinterList printers = ListPrinters();
  if (printers.serverFailure) {
    dialog.ShowMessage(IDS_ERR_PRINT_NO_SERVER, MessageStyle::kError, *printers.serverFailure);
    return false;
  }
  if (printers.printers.empty()) {
    dialog.ShowMessage(IDS_ERR_PRINT_NO_PRINTER, MessageStyle::kWarning);
    // An empty list still counts as an answer, so it gives a warning and true; false is kept for a
    // server that could not be asked.
    return true;
  }
  for (const PrinterDescription& printer : printers.printers) {
    for (const std::string& line : DescribePrinter(printer)) dialog.Report(ReportItem::kPrintLine, line);
  }
  return true;
}

}  // namespace dotsmith
