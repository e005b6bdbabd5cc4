#include "commands/MakeSheet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/AudioFileRequest.h"
#include "commands/CreateImage.h"
#include "commands/LongPath.h"
#include "commands/MakeCsv.h"
#include "commands/NameList.h"
#include "commands/ReadImage.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "print/LabelFont.h"
#include "print/PdfDocument.h"
#include "print/PngPages.h"
#include "print/SheetLayout.h"
#include "render/BitmapWriter.h"
#include "render/CodeNumberText.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// Labels are set 2 mm high, smaller where a line would be wider than its patch.
constexpr std::int64_t kLabelTextMicrometres = 2000;

enum class OutputFormat { kPdf, kPng };

struct Patch {
  std::string codeString;
  CellValues values{};
  std::vector<std::string> label;  // its lines, top first
};

// The label text size in pixels and the room a label of `lines` lines takes.
struct LabelMetrics {
  std::int32_t size = 0;
  std::int64_t lineHeight = 0;
  std::int64_t height = 0;
  std::int64_t Baseline(std::int64_t patchBottom, std::size_t line) const {
    return patchBottom + size / 2 + size + static_cast<std::int64_t>(line) * lineHeight;
  }
};

LabelMetrics MeasureLabels(const std::vector<Patch>& patches, const LabelFont* font, std::int32_t resolution,
                           std::int64_t patchSide) {
  LabelMetrics m;
  std::size_t lines = 0;
  for (const Patch& patch : patches) lines = std::max(lines, patch.label.size());
  if (lines == 0 || font == nullptr) return m;
  std::int64_t size = std::max<std::int64_t>(PixelsOfLength(kLabelTextMicrometres, resolution), 1);
  for (const Patch& patch : patches) {
    for (const std::string& line : patch.label) {
      const std::int64_t width = font->Width(line, static_cast<std::int32_t>(size));
      if (width > patchSide) size = std::max<std::int64_t>(size * patchSide / width, 1);
    }
  }
  m.size = static_cast<std::int32_t>(size);
  m.lineHeight = size * 5 / 4 + 1;
  // Half a line of room above the first, a descent below the last.
  m.height = size / 2 + size + static_cast<std::int64_t>(lines - 1) * m.lineHeight + size / 3 + 1;
  return m;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && SameIniName(text.substr(text.size() - suffix.size()), suffix);
}

MakeSheetResult Refuse(DialogServices& dialog, int stringId, int controlId, std::string_view detail = {}) {
  dialog.ShowMessage(stringId, MessageStyle::kOk, detail);
  if (controlId != 0) dialog.SetFocus(controlId);
  return MakeSheetResult::kRefused;
}

std::string_view TrimmedSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string AudioLabelOf(const CellValues& values) {
  const DecodedAudioNumber audio = DecodeAudioNumber(values);
  return FormatAudioFileText(audio.folderNumber, audio.fileNumber, kPathSeparator);
}

// The codes of a comma-separated list of code strings; false once the
// message naming the first text that is no code string has been shown.
bool ReadCodeList(DialogServices& dialog, std::vector<Patch>& patches, bool audioLabels) {
  const std::string list = dialog.ReadText(IDC_SHEET_CODES);
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view text = TrimmedSpaces(
        std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    const ParsedCodeString parsed = ParseCodeString(text);
    if (parsed.error != CodeStringError::kNone) {
      Refuse(dialog, IDS_ERR_SHEET_CODE, IDC_SHEET_CODES, text.empty() ? "\"\"" : text);
      return false;
    }
    Patch patch{std::string(text), parsed.values, {}};
    if (audioLabels) patch.label.push_back(AudioLabelOf(parsed.values));
    patches.push_back(std::move(patch));
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The codes of every audio file of the folder, as the CSV list lists them.
// Files whose numbers no code can carry are skipped and named in a notice;
// false once a message has ended the command.
bool ReadAudioFolder(DialogServices& dialog, std::vector<Patch>& patches, bool audioLabels) {
  std::string folder = dialog.ReadText(IDC_SHEET_AUDIO_FOLDER);
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  if (RefusedForLength(dialog, JoinPath(folder, kAudioFilePattern), MessageStyle::kOk)) return false;
  const std::optional<std::vector<AudioFileCode>> files = ListAudioFileCodes(folder, SplitAtLastSeparator(folder).name);
  if (!files) {
    Refuse(dialog, IDS_ERR_SHEET_NO_AUDIO, IDC_SHEET_AUDIO_FOLDER, folder);
    return false;
  }
  std::vector<std::string> skipped;
  for (const AudioFileCode& file : *files) {
    if (!file.encoded.fileNumberFits) {
      skipped.push_back(file.fileName);
      continue;
    }
    Patch patch;
    patch.values = CellValuesOfEncoded(file.encoded);
    patch.codeString = FormatCodeString(patch.values);
    if (audioLabels) patch.label.push_back(file.fileName);
    patches.push_back(std::move(patch));
  }
  if (!skipped.empty()) {
    dialog.ShowMessage(IDS_SHEET_SKIPPED, patches.empty() ? MessageStyle::kOk : MessageStyle::kWarning,
                       ListNames(skipped));
    if (patches.empty()) return false;
  }
  if (patches.empty()) {
    Refuse(dialog, IDS_ERR_SHEET_NO_AUDIO, IDC_SHEET_AUDIO_FOLDER, folder);
    return false;
  }
  return true;
}

std::string PatchLine(const Patch& patch, const PatchPlace& place, std::int64_t side) {
  return patch.codeString + " page " + std::to_string(place.page) + " at " + std::to_string(place.x) + "," +
         std::to_string(place.y) + " size " + std::to_string(side);
}

std::unique_ptr<PageDocument> CreateDocument(OutputFormat format, const std::string& path, std::int32_t resolution,
                                             const LabelFont* font) {
  if (format == OutputFormat::kPdf) return CreatePdfDocument(path, resolution);
  return CreatePngPages(path, resolution, font);
}

}  // namespace

void FillSheetDefaults(DialogServices& dialog) {
  dialog.WriteText(IDC_SHEET_PAPER, "a4");
  dialog.WriteText(IDC_SHEET_MARGIN, "10");
  dialog.WriteText(IDC_SHEET_SIDE, "15");
  dialog.WriteText(IDC_SHEET_GAP, "5");
  dialog.SetCheck(IDC_SHEET_FROM_FOLDER, 1);
  dialog.SetCheck(IDC_SHEET_FROM_CODES, 0);
  dialog.SetCheck(IDC_SHEET_LABEL_AUDIO, 1);
  dialog.SetCheck(IDC_SHEET_LABEL_CODE, 0);
  dialog.SetCheck(IDC_SHEET_LABEL_NONE, 0);
  dialog.SetCheck(IDC_SHEET_FRAME, 0);
  dialog.SetCheck(IDC_SHEET_NUMBER, 0);
}

MakeSheetResult OnMakeSheet(DialogServices& dialog, Session& session) {
  // The layout fields, checked as image creation checks them.
  const std::int32_t resolution = dialog.ReadInt(IDC_RESOLUTION);
  const std::int32_t keyDotOffset = dialog.ReadInt(IDC_KEYDOT_OFFSET);
  const std::int32_t infoDotOffset = dialog.ReadInt(IDC_INFODOT_OFFSET);
  const TileGeometry geometry = TileGeometryOf(resolution);
  if (const std::optional<ImageRefusal> refusal = CheckDotOffsets(keyDotOffset, infoDotOffset, geometry)) {
    return Refuse(dialog, refusal->stringId, refusal->focus, refusal->detail);
  }

  const std::string output = dialog.ReadText(IDC_SHEET_OUTPUT);
  OutputFormat format;
  if (EndsWithIgnoringCase(output, ".pdf")) {
    format = OutputFormat::kPdf;
  } else if (EndsWithIgnoringCase(output, ".png")) {
    format = OutputFormat::kPng;
  } else {
    return Refuse(dialog, IDS_ERR_SHEET_FORMAT, IDC_SHEET_OUTPUT, output);
  }

  const std::optional<PaperSize> paper = ParsePaper(dialog.ReadText(IDC_SHEET_PAPER));
  if (!paper) return Refuse(dialog, IDS_ERR_SHEET_PAPER, IDC_SHEET_PAPER, dialog.ReadText(IDC_SHEET_PAPER));
  std::int64_t lengths[3] = {};
  const int lengthFields[3] = {IDC_SHEET_MARGIN, IDC_SHEET_SIDE, IDC_SHEET_GAP};
  for (int i = 0; i < 3; ++i) {
    const std::string text = dialog.ReadText(lengthFields[i]);
    const std::optional<std::int64_t> length = ParseMillimetres(text);
    if (!length) return Refuse(dialog, IDS_ERR_SHEET_LENGTH, lengthFields[i], text);
    lengths[i] = *length;
  }

  const bool fromCodes = dialog.IsChecked(IDC_SHEET_FROM_CODES);
  const bool codeLabels = dialog.IsChecked(IDC_SHEET_LABEL_CODE);
  const bool audioLabels = !codeLabels && dialog.IsChecked(IDC_SHEET_LABEL_AUDIO);
  std::vector<Patch> patches;
  if (!(fromCodes ? ReadCodeList(dialog, patches, audioLabels) : ReadAudioFolder(dialog, patches, audioLabels))) {
    return MakeSheetResult::kRefused;
  }
  if (codeLabels || audioLabels) {
    for (Patch& patch : patches) patch.label.push_back(patch.codeString);
  }

  const std::int64_t patchSide = PatchSideOf(lengths[1], resolution, geometry.tileSide);
  if (patchSide == 0) return Refuse(dialog, IDS_ERR_SHEET_SIDE, IDC_SHEET_SIDE);
  if (patchSide > kMaxBitmapSide) return Refuse(dialog, IDS_ERR_IMAGE_TOO_LARGE, IDC_SHEET_SIDE);
  const LabelFont* labelFont = codeLabels || audioLabels ? SharedLabelFont() : nullptr;
  if ((codeLabels || audioLabels) && labelFont == nullptr) return Refuse(dialog, IDS_ERR_SHEET_NO_FONT, 0);
  const LabelMetrics label = MeasureLabels(patches, labelFont, resolution, patchSide);
  const SheetLayoutResult laid =
      LayOutSheet({*paper, lengths[0], lengths[1], lengths[2], resolution, geometry.tileSide, label.height});
  switch (laid.error) {
    case SheetLayoutError::kNone: break;
    case SheetLayoutError::kSideBelowTile: return Refuse(dialog, IDS_ERR_SHEET_SIDE, IDC_SHEET_SIDE);
    case SheetLayoutError::kNoRoom: return Refuse(dialog, IDS_ERR_SHEET_NO_ROOM, IDC_SHEET_MARGIN);
    case SheetLayoutError::kPageTooLarge: return Refuse(dialog, IDS_ERR_SHEET_PAGE_TOO_LARGE, IDC_SHEET_PAPER);
  }
  const SheetLayout& layout = laid.layout;
  const auto patchCount = static_cast<std::int64_t>(patches.size());
  std::vector<std::string> files;
  if (format == OutputFormat::kPdf) {
    files.push_back(output);
  } else {
    for (std::int64_t page = 1; page <= layout.PageCount(patchCount); ++page)
      files.push_back(PagePngPath(output, page));
  }
  for (const std::string& file : files) {
    if (RefusedForLength(dialog, file, MessageStyle::kOk)) return MakeSheetResult::kRefused;
  }

  PatternSettings settings = PatternSettingsFor(geometry, static_cast<std::int32_t>(patchSide / geometry.tileSide));
  settings.keyDotOffset = keyDotOffset;
  settings.infoDotOffset = infoDotOffset;
  settings.dotSize = dialog.IsChecked(IDC_DOT_2X2) ? 2 : 1;
  settings.drawFrame = dialog.IsChecked(IDC_SHEET_FRAME);
  settings.drawCodeNumber = dialog.IsChecked(IDC_SHEET_NUMBER);
  NoticeUnreadableInfoDots(dialog, session, settings);
  const CodeNumberFont* numberFont = nullptr;
  if (settings.drawCodeNumber) {
    numberFont = session.font != nullptr ? session.font : &CodeNumberFont::Shared();
    if (!numberFont->Available() && !session.fontNoticeShown) {
      session.fontNoticeShown = true;
      dialog.ShowMessage(IDS_WARN_NO_FONT, MessageStyle::kWarning);
    }
  }

  std::vector<WrittenCode> written;
  try {
    const std::unique_ptr<PageDocument> document = CreateDocument(format, output, resolution, labelFont);
    for (std::int64_t i = 0; i < patchCount; ++i) {
      const Patch& patch = patches[static_cast<std::size_t>(i)];
      const PatchPlace place = layout.Place(i);
      if (i % layout.PatchesPerPage() == 0) document->BeginPage(layout.pageWidth, layout.pageHeight);
      settings.cellValues = patch.values;
      settings.codeString = patch.codeString;
      const PatternImage image = RenderPattern(settings, numberFont);
      document->DrawBilevel(place.x, place.y,
                            {image.Side(), image.Side(), [&image](std::int32_t y) { return image.Row(y); }});
      document->NoteCode(place.x, place.y, image.Side(), image.Side(), image.Code());
      for (std::size_t line = 0; line < patch.label.size(); ++line) {
        document->DrawText(place.x, label.Baseline(place.y + layout.patchSide, line), label.size, patch.label[line]);
      }
      dialog.Report(ReportItem::kSheetPatch, PatchLine(patch, place, layout.patchSide));
      written.push_back({patch.values, static_cast<int>(place.page)});
    }
    if (document->Finish() != WriteOutcome::kOk) {
      // The message speaks of opening; the system's reason, when there is
      // one, says what really went wrong.
      const int error = document->ErrorNumber();
      dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kOk,
                         error != 0 ? output + "\n" + std::strerror(error) : output);
      return MakeSheetResult::kNotWritten;
    }
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kOk);
    return MakeSheetResult::kNotWritten;
  }
  for (const std::string& file : files) dialog.Report(ReportItem::kOutputPath, file);
  // A sheet whose codes do not all read back takes the message that says so
  // in place of the success message; its files stay.
  if (session.verifyAfterWrite && !VerifyWrittenSheet(dialog, session, files, written)) {
    return MakeSheetResult::kWritten;
  }
  dialog.ShowMessage(IDS_SHEET_DONE, MessageStyle::kSuccess);
  return MakeSheetResult::kWritten;
}

}  // namespace dotsmith
