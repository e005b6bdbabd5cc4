#include "commands/CreateImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "code/DotCode.h"
#include "commands/PageOutput.h"
#include "commands/ReadImage.h"
#include "platform/FileCompare.h"
#include "render/CodeNumberText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// The messages of the range checks name ranges other than the ones checked;
// the detail line below them gives the real one.
std::string RangeDetail(std::int64_t low, std::int64_t high) {
  return FormatString(IDS_RANGE_DETAIL, {std::to_string(low), std::to_string(high)});
}

std::string KeyDotRangeDetail(const TileGeometry& geometry) {
  if (geometry.halfPitch < 1) return std::string(LoadString(IDS_KEYDOT_NO_RANGE));
  return RangeDetail(1, geometry.halfPitch);
}

// An information dot moved further than this from its cell centre reaches the
// neighbouring reference dots, where the pen cannot tell it from them.
std::int64_t ReadableInfoDotOffset(const PatternSettings& settings) {
  return std::int64_t{settings.halfPitch} - settings.dotSize;
}

std::string UnreadableDetail(std::int64_t readable) {
  if (readable < 1) return std::string(LoadString(IDS_INFODOT_ALWAYS_OVERLAPS));
  return FormatString(IDS_READABLE_RANGE_DETAIL, {std::to_string(readable)});
}

// Fails with `stringId` after the fields were updated; a batch stops.
BatchImageResult NotWritten(DialogServices& dialog, int stringId, const std::string& detail) {
  dialog.ShowMessage(stringId, MessageStyle::kOk, detail);
  return {CreateImageResult::kNotWritten, BatchStep::kStop};
}

}  // namespace

DataCellDigits DataCellDigitsOf(const EncodedAudioNumber& encoded) {
  DataCellDigits cells{};
  for (std::size_t j = 0; j < encoded.digits.size(); ++j) {
    cells[static_cast<std::size_t>(kDigitOrderCells[j])] = encoded.digits[j];
  }
  return cells;
}

std::optional<ImageRefusal> ReadCellDigits(DialogServices& dialog, bool calculateChecksum, CellDigits& digits,
                                           const DataCellDigits* cells) {
  for (int i = 0; i < kChecksumCell; ++i) {
    const auto cell = static_cast<std::size_t>(i);
    const std::int32_t digit = cells != nullptr ? (*cells)[cell] : dialog.ReadInt(IDC_CELL_0 + i);
    if (digit < 0 || digit > 3) return ImageRefusal{IDS_ERR_DIGIT_RANGE, IDC_CELL_0 + i, RangeDetail(0, 3)};
    digits[cell] = digit;
  }
  if (!calculateChecksum) {
    const std::int32_t digit = dialog.ReadInt(IDC_CELL_15);
    if (digit < 0 || digit > 3) return ImageRefusal{IDS_ERR_DIGIT_RANGE, IDC_CELL_15, RangeDetail(0, 3)};
    digits[kChecksumCell] = digit;
  }
  return std::nullopt;
}

CellValues CompleteCode(CellDigits& digits, bool calculateChecksum) {
  CellValues values = BuildCellValues(digits, 0);
  if (calculateChecksum) digits[kChecksumCell] = ComputeChecksum(values);
  values[kChecksumCell] = CellValue(kChecksumCell, digits[kChecksumCell]);
  return values;
}

std::variant<DotLayout, ImageRefusal> ReadDotLayout(DialogServices& dialog) {
  DotLayout layout;
  layout.resolution = dialog.ReadInt(IDC_RESOLUTION);
  layout.dotSize = dialog.IsChecked(IDC_DOT_2X2) ? 2 : 1;
  layout.keyDotOffset = dialog.ReadInt(IDC_KEYDOT_OFFSET);
  layout.infoDotOffset = dialog.ReadInt(IDC_INFODOT_OFFSET);
  const std::optional<LayoutField> field = FirstUnusableField(layout);
  if (!field) return layout;
  switch (*field) {
    case LayoutField::kResolution:  // no key-dot offset fits
    case LayoutField::kKeyDotOffset:
      return ImageRefusal{IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET,
                          KeyDotRangeDetail(TileGeometryOf(layout.resolution))};
    case LayoutField::kInfoDotOffset:
      return ImageRefusal{IDS_ERR_INFODOT_RANGE, IDC_INFODOT_OFFSET, FormatString(IDS_RANGE_FROM_DETAIL, {"1"})};
    case LayoutField::kDotSize:  // the buttons give no other
      break;
  }
  return layout;
}

void NoticeMissingFont(DialogServices& dialog, ShownNotices& shown, const CodeNumberFont* font) {
  if (font != nullptr && !font->Available() && !shown.missingFont) {
    shown.missingFont = true;
    dialog.ShowMessage(IDS_WARN_NO_FONT, MessageStyle::kWarning);
  }
}

void NoticeUnreadableInfoDots(DialogServices& dialog, const PatternSettings& settings, BatchRun* batch) {
  // Such a code is still made as asked; a batch says so once.
  const std::int64_t readable = ReadableInfoDotOffset(settings);
  if (settings.infoDotOffset > readable && !(batch != nullptr && batch->unreadableNoticeShown)) {
    if (batch != nullptr) batch->unreadableNoticeShown = true;
    dialog.ShowMessage(IDS_WARN_INFODOT_UNREADABLE, MessageStyle::kWarning, UnreadableDetail(readable));
  }
}

std::variant<ImagePlan, ImageRefusal> PlanImage(DialogServices& dialog, const ImageFormat& format,
                                                const DataCellDigits* cells) {
  ImagePlan plan;
  plan.format = &format;
  std::variant<DotLayout, ImageRefusal> read = ReadDotLayout(dialog);
  if (auto* refusal = std::get_if<ImageRefusal>(&read)) return *std::move(refusal);
  const DotLayout& layout = std::get<DotLayout>(read);
  plan.resolution = layout.resolution;
  const std::int32_t codeCount = dialog.ReadInt(IDC_CODE_COUNT);
  const TileGeometry geometry = TileGeometryOf(plan.resolution);

  CellDigits& digits = plan.digits;
  plan.calculateChecksum = dialog.IsChecked(IDC_CALC_CHECKSUM);
  if (auto refusal = ReadCellDigits(dialog, plan.calculateChecksum, digits, cells)) return *std::move(refusal);

  // Sizes the file format and 32-bit arithmetic can hold, checked before
  // anything changes.
  const std::int64_t maxSide = format.maxSide(plan.resolution);
  if (codeCount < 0) return ImageRefusal{IDS_ERR_CODE_COUNT_NEGATIVE, IDC_CODE_COUNT, {}};
  if (geometry.tileSide > maxSide && codeCount > 0) return ImageRefusal{IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION, {}};
  const std::int64_t imageSide = geometry.tileSide * codeCount;
  if (imageSide > maxSide) return ImageRefusal{IDS_ERR_IMAGE_TOO_LARGE, IDC_CODE_COUNT, {}};
  if (imageSide < format.minSide) return ImageRefusal{IDS_ERR_IMAGE_EMPTY, IDC_CODE_COUNT, {}};

  const CellValues values = CompleteCode(digits, plan.calculateChecksum);
  plan.codeString = FormatCodeString(values);
  plan.audio = DecodeAudioNumber(values);

  // An empty folder would put the file into the root folder.
  const std::string folder = dialog.ReadText(IDC_OUTPUT_FOLDER);
  if (folder.empty()) return ImageRefusal{IDS_ERR_OUTPUT_FOLDER_EMPTY, IDC_OUTPUT_FOLDER, {}};
  // A NUL (from a settings file's FOLDER_PATH) would end the path early for
  // the system, and the file would land elsewhere; the detail shows where.
  if (const std::size_t nul = folder.find('\0'); nul != std::string::npos) {
    return ImageRefusal{IDS_ERR_OUTPUT_FOLDER_NUL, IDC_OUTPUT_FOLDER,
                        folder.substr(0, nul) + "<NUL>" + folder.substr(nul + 1)};
  }
  // The output path is never cut to fit: a folder that leaves no room for the
  // file name is refused.
  plan.path = folder + kPathSeparator;
  if (dialog.IsChecked(IDC_NAME_BY_AUDIO)) {
    char name[16];
    std::snprintf(name, sizeof name, "DS%03d", plan.audio.fileNumber);
    plan.path += name;
  } else {
    plan.path += plan.codeString;
  }
  plan.path += format.extension;
  if (plan.path.size() > kMaxPathBytes) return ImageRefusal{IDS_ERR_OUTPUT_PATH_TOO_LONG, IDC_OUTPUT_FOLDER, {}};

  PatternSettings& settings = plan.settings;
  settings = PatternSettingsFor(geometry, codeCount);
  settings.keyDotOffset = layout.keyDotOffset;
  settings.infoDotOffset = layout.infoDotOffset;
  settings.cellValues = values;
  settings.dotSize = layout.dotSize;
  settings.drawFrame = dialog.IsChecked(IDC_DRAW_FRAME);
  settings.drawCodeNumber = dialog.IsChecked(IDC_DRAW_NUMBER);
  settings.codeString = plan.codeString;
  return plan;
}

const CodeNumberFont* FontOfPlan(const ImagePlan& plan, const SessionServices& services) {
  if (!plan.settings.drawCodeNumber || plan.settings.tileSide * std::int64_t{plan.settings.codeCount} == 0) {
    return nullptr;
  }
  return services.font != nullptr ? services.font : &CodeNumberFont::Shared();
}

void ShowPlannedCode(DialogServices& dialog, const ImagePlan& plan, BatchRun* batch) {
  if (plan.calculateChecksum) dialog.WriteInt(IDC_CELL_15, plan.digits[kChecksumCell]);
  dialog.WriteText(IDC_DOT_CODE, plan.codeString);
  dialog.WriteText(IDC_AUDIO_FILE, FormatAudioFileText(plan.audio.folderNumber, plan.audio.fileNumber, kPathSeparator));
  dialog.Enable(IDC_PLAY_AUDIO, true);
  dialog.WriteText(IDC_BLE_CODE, FormatBleCode(plan.audio.bleCode));

  NoticeUnreadableInfoDots(dialog, plan.settings, batch);
}

namespace {

// Image creation alone (without `batch`) or as one image of `batch`.
BatchImageResult CreateImage(DialogServices& dialog, Session& session, BatchRun* batch) {
  std::variant<ImagePlan, ImageRefusal> planned = PlanImage(dialog, *session.config.imageFormat);
  if (const auto* refusal = std::get_if<ImageRefusal>(&planned)) {
    dialog.ShowMessage(refusal->stringId, MessageStyle::kOk, refusal->detail);
    dialog.SetFocus(refusal->focus);
    return {CreateImageResult::kRefused, BatchStep::kStop};
  }
  const ImagePlan& plan = std::get<ImagePlan>(planned);
  ShowPlannedCode(dialog, plan, batch);

  const CodeNumberFont* font = FontOfPlan(plan, session.services);
  NoticeMissingFont(dialog, session.shown, font);

  PatternImage image;
  try {
    image = RenderPattern(plan.settings, font);
  } catch (const std::bad_alloc&) {
    return NotWritten(dialog, IDS_ERR_IMAGE_MEMORY, {});
  }

  // A single image over a file of other bytes is written only once the user
  // has agreed; a batch asked for all its images before it began.
  if (batch == nullptr && IsRegularFile(plan.path) && !plan.format->holds(plan.path, image, plan.resolution) &&
      !MayReplaceFile(dialog, plan.path)) {
    return {CreateImageResult::kNotWritten, BatchStep::kStop};
  }
  std::string failure;
  WriteOutcome outcome;
  try {
    outcome = plan.format->write(plan.path, image, plan.resolution, &failure);
  } catch (const std::bad_alloc&) {
    return NotWritten(dialog, IDS_ERR_IMAGE_MEMORY, {});
  }
  if (outcome != WriteOutcome::kOk) {
    // The message speaks of opening; the path and the reason say where and
    // what really went wrong.
    return NotWritten(dialog, IDS_ERR_OPEN_OUTPUT, OutputFailureDetail(plan.path, failure));
  }
  // Named once it is in place, never before a write that then fails.
  dialog.Report(ReportItem::kOutputPath, plan.path);
  // An image whose code does not read back as written ends a batch, as a
  // failed write does, and takes the place of the success message.
  if (session.config.verifyAfterWrite &&
      !VerifyWrittenImage(dialog, session.services, plan.path, plan.settings.cellValues)) {
    return {CreateImageResult::kWritten, BatchStep::kStop};
  }
  if (batch == nullptr) dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return {CreateImageResult::kWritten, BatchStep::kGoOn};
}

}  // namespace

CreateImageResult OnCreateImage(DialogServices& dialog, Session& session) {
  return CreateImage(dialog, session, nullptr).image;
}

BatchImageResult CreateBatchImage(DialogServices& dialog, Session& session, BatchRun& batch) {
  return CreateImage(dialog, session, &batch);
}

}  // namespace dotsmith
