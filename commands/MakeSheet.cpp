#include "commands/MakeSheet.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "audio/AudioTags.h"
#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/AudioFileRequest.h"
#include "commands/CreateImage.h"
#include "commands/LongPath.h"
#include "commands/MakeCsv.h"
#include "commands/NameList.h"
#include "commands/NameScheme.h"
#include "commands/PageOutput.h"
#include "commands/Progress.h"
#include "commands/ReadImage.h"
#include "platform/AsciiText.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "print/LabelFont.h"
#include "print/SheetLayout.h"
#include "render/BitmapWriter.h"
#include "render/CodeNumberText.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// Labels are set 2.5 mm high unless the label-size field says otherwise (the
// least at which Latin letters and kana stay readable in print), smaller where
// a line would be wider than its patch.
constexpr std::int64_t kLabelTextMicrometres = 2500;

LabelMetrics MeasureLabels(const std::vector<SheetPatch>& patches, const LabelFont* font, std::int32_t resolution,
                           std::int64_t patchSide, std::int64_t labelMicrometres) {
  LabelMetrics m;
  std::size_t lines = 0;
  for (const SheetPatch& patch : patches) lines = std::max(lines, patch.label.size());
  if (lines == 0 || font == nullptr) return m;
  std::int64_t size = std::max<std::int64_t>(PixelsOfLength(labelMicrometres, resolution), 1);
  for (const SheetPatch& patch : patches) {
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

// Shows a refusal with its focus; no plan.
std::nullopt_t Refused(DialogServices& dialog, int stringId, int controlId, std::string_view detail = {}) {
  dialog.ShowMessage(stringId, MessageStyle::kOk, detail);
  if (controlId != 0) dialog.SetFocus(controlId);
  return std::nullopt;
}

std::string AudioLabelOf(const CellValues& values) {
  const DecodedAudioNumber audio = DecodeAudioNumber(values);
  return FormatAudioFileText(audio.folderNumber, audio.fileNumber, kPathSeparator);
}

// The codes of a comma-separated list of code strings; false once the
// message naming the first text that is no code string has been shown.
bool ReadCodeList(DialogServices& dialog, std::vector<SheetPatch>& patches, bool audioLabels) {
  // A code string names no file, so a title label falls back to the audio file it names.
  const std::string list = dialog.ReadText(IDC_SHEET_CODES);
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view text = TrimmedOf(
        std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start), " ");
    const ParsedCodeString parsed = ParseCodeString(text);
    // A code whose checksum cell holds another value than its checksum, of
    // either parity, is a code with a wrong checksum: the pen would not read it.
    const bool checksumCell = parsed.error == CodeStringError::kParity && parsed.position + 1 == text.size();
    if (parsed.error != CodeStringError::kNone && !checksumCell) {
      Refused(dialog, IDS_ERR_SHEET_CODE, IDC_SHEET_CODES, text.empty() ? "\"\"" : text);
      return false;
    }
    const int expected = ComputeChecksum(parsed.values);
    const int found = HeldChecksum(parsed.values);
    if (checksumCell || expected != found) {
      Refused(dialog, IDS_ERR_SHEET_CHECKSUM, IDC_SHEET_CODES,
              std::string(text) + ": checksum expected " + std::to_string(expected) +
                  (checksumCell ? "" : ", found " + std::to_string(found)));
      return false;
    }
    SheetPatch patch{std::string(text), parsed.values, {}};
    if (audioLabels) patch.label.push_back(AudioLabelOf(parsed.values));
    patches.push_back(std::move(patch));
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The codes of every audio file of the folder, as the CSV list lists them.
// Files whose numbers no code can carry are skipped and named in a notice;
// false once a message has ended the command.
bool ReadAudioFolder(DialogServices& dialog, std::vector<SheetPatch>& patches, bool audioLabels, bool titleLabels) {
  std::string folder = dialog.ReadText(IDC_SHEET_AUDIO_FOLDER);
  if (folder.empty()) {
    Refused(dialog, IDS_ERR_SHEET_AUDIO_FOLDER_EMPTY, IDC_SHEET_AUDIO_FOLDER);
    return false;
  }
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  if (RefusedForLength(dialog, JoinPath(folder, kAudioFilePattern), MessageStyle::kOk)) return false;
  const std::optional<std::vector<AudioFileCode>> files = ListAudioFileCodes(folder, SplitAtLastSeparator(folder).name);
  if (!files) {
    Refused(dialog, IDS_ERR_SHEET_NO_AUDIO, IDC_SHEET_AUDIO_FOLDER, folder);
    return false;
  }
  std::vector<std::string> skipped;
  std::vector<std::string> brokenTags;
  for (const AudioFileCode& file : *files) {
    if (!file.encoded.fileNumberFits) {
      skipped.push_back(file.fileName);
      continue;
    }
    SheetPatch patch;
    patch.values = CellValuesOfEncoded(file.encoded);
    patch.codeString = FormatCodeString(patch.values);
    if (audioLabels) patch.label.push_back(file.fileName);
    if (titleLabels) {
      // A file without a title, or whose tag cannot be read, is labelled
      // with its name; a broken tag is named in a notice.
      const TitleRead title = ReadTitle(JoinPath(folder, file.fileName));
      if (title.broken) brokenTags.push_back(file.fileName);
      patch.label.push_back(title.title.empty() ? file.fileName : title.title);
    }
    patches.push_back(std::move(patch));
  }
  if (!brokenTags.empty()) dialog.ShowMessage(IDS_WARN_TITLE_UNREADABLE, MessageStyle::kWarning, ListNames(brokenTags));
  ShowNameNotes(dialog, AudioFileNameNotes(folder));
  if (!skipped.empty()) {
    dialog.ShowMessage(IDS_SHEET_SKIPPED, patches.empty() ? MessageStyle::kOk : MessageStyle::kWarning,
                       ListNames(skipped));
    if (patches.empty()) return false;
  }
  if (patches.empty()) {
    Refused(dialog, IDS_ERR_SHEET_NO_AUDIO, IDC_SHEET_AUDIO_FOLDER, folder);
    return false;
  }
  return true;
}

std::string PatchLine(const SheetPatch& patch, const PatchPlace& place, std::int64_t side) {
  return patch.codeString + " page " + std::to_string(place.page) + " at " + std::to_string(place.x) + "," +
         std::to_string(place.y) + " size " + std::to_string(side);
}

}  // namespace

void FillSheetDefaults(DialogServices& dialog) {
  dialog.WriteText(IDC_SHEET_PAPER, "a4");
  dialog.WriteText(IDC_SHEET_MARGIN, "10");
  dialog.WriteText(IDC_SHEET_SIDE, "15");
  dialog.WriteText(IDC_SHEET_GAP, "5");
  dialog.WriteText(IDC_SHEET_LABEL_SIZE, "2.5");
  dialog.SetCheck(IDC_SHEET_FROM_FOLDER, 1);
  dialog.SetCheck(IDC_SHEET_FROM_CODES, 0);
  dialog.SetCheck(IDC_SHEET_LABEL_TITLE, 1);
  dialog.SetCheck(IDC_SHEET_LABEL_AUDIO, 0);
  dialog.SetCheck(IDC_SHEET_LABEL_CODE, 0);
  dialog.SetCheck(IDC_SHEET_LABEL_NONE, 0);
  dialog.SetCheck(IDC_SHEET_FRAME, 0);
  dialog.SetCheck(IDC_SHEET_NUMBER, 0);
}

std::optional<SheetPlan> PlanSheet(DialogServices& dialog, Session& session) {
  SheetPlan plan;
  // The layout fields, checked as image creation checks them.
  const std::variant<DotLayout, ImageRefusal> read = ReadDotLayout(dialog);
  if (const auto* refusal = std::get_if<ImageRefusal>(&read)) {
    return Refused(dialog, refusal->stringId, refusal->focus, refusal->detail);
  }
  const DotLayout& layout = std::get<DotLayout>(read);
  plan.resolution = layout.resolution;
  const TileGeometry geometry = TileGeometryOf(plan.resolution);

  plan.output = dialog.ReadText(IDC_SHEET_OUTPUT);
  plan.format = PageFormatOfPath(plan.output);
  if (plan.format == nullptr) return Refused(dialog, IDS_ERR_SHEET_FORMAT, IDC_SHEET_OUTPUT, plan.output);

  const std::optional<PaperSize> paper = ParsePaper(dialog.ReadText(IDC_SHEET_PAPER));
  // The detail names every paper known by name.
  if (!paper) {
    return Refused(dialog, IDS_ERR_SHEET_PAPER, IDC_SHEET_PAPER,
                   dialog.ReadText(IDC_SHEET_PAPER) + "\n" + NamedPaperList());
  }
  std::int64_t lengths[3] = {};
  const int lengthFields[3] = {IDC_SHEET_MARGIN, IDC_SHEET_SIDE, IDC_SHEET_GAP};
  for (int i = 0; i < 3; ++i) {
    const std::string text = dialog.ReadText(lengthFields[i]);
    const std::optional<std::int64_t> length = ParseMillimetres(text);
    if (!length) return Refused(dialog, IDS_ERR_SHEET_LENGTH, lengthFields[i], text);
    lengths[i] = *length;
  }

  const bool fromCodes = dialog.IsChecked(IDC_SHEET_FROM_CODES);
  const bool codeLabels = dialog.IsChecked(IDC_SHEET_LABEL_CODE);
  const bool audioLabels = !codeLabels && dialog.IsChecked(IDC_SHEET_LABEL_AUDIO);
  const bool titleLabels =
      !codeLabels && !audioLabels && !dialog.IsChecked(IDC_SHEET_LABEL_NONE) && dialog.IsChecked(IDC_SHEET_LABEL_TITLE);
  std::vector<SheetPatch>& patches = plan.patches;
  if (!(fromCodes ? ReadCodeList(dialog, patches, audioLabels || titleLabels)
                  : ReadAudioFolder(dialog, patches, audioLabels, titleLabels))) {
    return std::nullopt;
  }
  if (codeLabels || audioLabels || titleLabels) {
    for (SheetPatch& patch : patches) patch.label.push_back(patch.codeString);
  }

  const std::int64_t patchSide = PatchSideOf(lengths[1], plan.resolution, geometry.tileSide);
  if (patchSide == 0) return Refused(dialog, IDS_ERR_SHEET_SIDE, IDC_SHEET_SIDE);
  // The patch is drawn as one pattern image, which the page's format must hold.
  const std::int64_t maxSide = std::min<std::int64_t>(FindImageFormat(plan.format->name)->maxSide(plan.resolution),
                                                      std::numeric_limits<std::int32_t>::max());
  if (patchSide > maxSide) return Refused(dialog, IDS_ERR_IMAGE_TOO_LARGE, IDC_SHEET_SIDE);
  if (codeLabels || audioLabels || titleLabels) {
    plan.labelFont = session.services.labelFont != nullptr ? session.services.labelFont() : SharedLabelFont();
    if (plan.labelFont == nullptr) return Refused(dialog, IDS_ERR_SHEET_NO_FONT, 0);
  }
  // The label height: the field's, in millimetres, above zero; empty, the default.
  const std::string labelText = dialog.ReadText(IDC_SHEET_LABEL_SIZE);
  std::int64_t labelMicrometres = kLabelTextMicrometres;
  if (!labelText.empty()) {
    const std::optional<std::int64_t> length = ParseMillimetres(labelText);
    if (!length || *length == 0) return Refused(dialog, IDS_ERR_SHEET_LENGTH, IDC_SHEET_LABEL_SIZE, labelText);
    labelMicrometres = *length;
  }
  plan.label = MeasureLabels(patches, plan.labelFont, plan.resolution, patchSide, labelMicrometres);
  const SheetLayoutResult laid =
      LayOutSheet({*paper, lengths[0], lengths[1], lengths[2], plan.resolution, geometry.tileSide, plan.label.height});
  switch (laid.error) {
    case SheetLayoutError::kNone: break;
    case SheetLayoutError::kSideBelowTile: return Refused(dialog, IDS_ERR_SHEET_SIDE, IDC_SHEET_SIDE);
    case SheetLayoutError::kNoRoom: return Refused(dialog, IDS_ERR_SHEET_NO_ROOM, IDC_SHEET_MARGIN);
    case SheetLayoutError::kPageTooLarge: return Refused(dialog, IDS_ERR_SHEET_PAGE_TOO_LARGE, IDC_SHEET_PAPER);
  }
  plan.layout = laid.layout;
  plan.files = plan.format->Files(plan.output, plan.layout.PageCount(static_cast<std::int64_t>(patches.size())));
  if (!OutputPathsFit(plan.files)) return Refused(dialog, IDS_ERR_OUTPUT_PATH_TOO_LONG, IDC_SHEET_OUTPUT);

  PatternSettings& settings = plan.settings;
  settings = PatternSettingsFor(geometry, static_cast<std::int32_t>(patchSide / geometry.tileSide));
  settings.keyDotOffset = layout.keyDotOffset;
  settings.infoDotOffset = layout.infoDotOffset;
  settings.dotSize = layout.dotSize;
  settings.drawFrame = dialog.IsChecked(IDC_SHEET_FRAME);
  settings.drawCodeNumber = dialog.IsChecked(IDC_SHEET_NUMBER);
  return plan;
}

MakeSheetResult WriteSheet(DialogServices& dialog, Session& session, const SheetPlan& plan) {
  PatternSettings settings = plan.settings;
  NoticeUnreadableInfoDots(dialog, settings);
  const CodeNumberFont* numberFont = nullptr;
  if (settings.drawCodeNumber) {
    numberFont = session.services.font != nullptr ? session.services.font : &CodeNumberFont::Shared();
    NoticeMissingFont(dialog, session.shown, numberFont);
  }

  const SheetLayout& layout = plan.layout;
  std::vector<WrittenCode> written;
  const auto open = [&] { return plan.format->create(plan.output, plan.resolution, plan.labelFont); };
  // Stopped by the user, the sheet is not written: its document goes, and
  // with it every new file.
  ProgressScope progress(dialog, LoadString(IDS_PROGRESS_SHEET));
  const auto count = static_cast<std::int64_t>(plan.patches.size());
  const bool wrote = WriteDocument(dialog, plan.files, open, MessageStyle::kOk, [&](PageDocument& document) {
    for (std::size_t i = 0; i < plan.patches.size(); ++i) {
      if (!progress.Advance(static_cast<std::int64_t>(i), count)) return;
      const SheetPatch& patch = plan.patches[i];
      const PatchPlace place = layout.Place(static_cast<std::int64_t>(i));
      if (static_cast<std::int64_t>(i) % layout.PatchesPerPage() == 0) {
        document.BeginPage(layout.pageWidth, layout.pageHeight);
      }
      settings.cellValues = patch.values;
      settings.codeString = patch.codeString;
      const PatternImage image = RenderPattern(settings, numberFont);
      document.DrawBilevel(place.x, place.y,
                           {image.Side(), image.Side(), [&image](std::int32_t y) { return image.Row(y); }});
      document.NoteCode(place.x, place.y, image.Side(), image.Side(), image.Code());
      for (std::size_t line = 0; line < patch.label.size(); ++line) {
        document.DrawText(place.x, plan.label.Baseline(place.y + layout.patchSide, line), plan.label.size,
                          patch.label[line]);
      }
      dialog.Report(ReportItem::kSheetPatch, PatchLine(patch, place, layout.patchSide));
      written.push_back({patch.values, static_cast<int>(place.page)});
    }
    progress.Advance(count, count);
  });
  if (!wrote) return MakeSheetResult::kNotWritten;
  for (const std::string& file : plan.files) dialog.Report(ReportItem::kOutputPath, file);
  // A sheet whose codes do not all read back takes the message that says so
  // in place of the success message; its files stay.
  if (session.config.verifyAfterWrite && !VerifyWrittenSheet(dialog, session.services, plan.files, written)) {
    return MakeSheetResult::kWritten;
  }
  dialog.ShowFilesMade(IDS_SHEET_DONE, plan.files);
  return MakeSheetResult::kWritten;
}

MakeSheetResult OnMakeSheet(DialogServices& dialog, Session& session) {
  const std::optional<SheetPlan> plan = PlanSheet(dialog, session);
  if (!plan) return MakeSheetResult::kRefused;
  return WriteSheet(dialog, session, *plan);
}

}  // namespace dotsmith
