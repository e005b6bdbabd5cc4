#include "commands/CreateImage.h"

#include <cstdio>
#include <new>

#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/ReadImage.h"
#include "render/BitmapWriter.h"
#include "render/CodeNumberText.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// Fails with `stringId`, then moves the focus to `controlId`.
CreateImageResult Refuse(DialogServices& dialog, int stringId, int controlId) {
  dialog.ShowMessage(stringId, MessageStyle::kOk);
  dialog.SetFocus(controlId);
  return CreateImageResult::kRefused;
}

}  // namespace

CreateImageResult OnCreateImage(DialogServices& dialog, Session& session) {
  const std::int32_t resolution = dialog.ReadInt(IDC_RESOLUTION);
  const std::int32_t codeCount = dialog.ReadInt(IDC_CODE_COUNT);
  const std::int32_t keyDotOffset = dialog.ReadInt(IDC_KEYDOT_OFFSET);
  const std::int32_t infoDotOffset = dialog.ReadInt(IDC_INFODOT_OFFSET);
  const TileGeometry geometry = TileGeometryOf(resolution);

  if (keyDotOffset < 1 || keyDotOffset > geometry.halfPitch) {
    return Refuse(dialog, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET);
  }
  if (infoDotOffset < 1) return Refuse(dialog, IDS_ERR_INFODOT_RANGE, IDC_INFODOT_OFFSET);

  CellDigits digits{};
  for (int i = 0; i < kChecksumCell; ++i) {
    const std::int32_t digit = dialog.ReadInt(IDC_CELL_0 + i);
    if (digit < 0 || digit > 3) return Refuse(dialog, IDS_ERR_DIGIT_RANGE, IDC_CELL_0 + i);
    digits[static_cast<std::size_t>(i)] = digit;
  }
  const bool calculateChecksum = dialog.IsChecked(IDC_CALC_CHECKSUM);
  if (!calculateChecksum) {
    const std::int32_t digit = dialog.ReadInt(IDC_CELL_15);
    if (digit < 0 || digit > 3) return Refuse(dialog, IDS_ERR_DIGIT_RANGE, IDC_CELL_15);
    digits[kChecksumCell] = digit;
  }

  // Sizes the bitmap format and 32-bit arithmetic can hold, checked before
  // anything changes.
  if (codeCount < 0) return Refuse(dialog, IDS_ERR_CODE_COUNT_NEGATIVE, IDC_CODE_COUNT);
  if (geometry.tileSide > kMaxBitmapSide && codeCount > 0) {
    return Refuse(dialog, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION);
  }
  const std::int64_t imageSide = geometry.tileSide * codeCount;
  if (imageSide > kMaxBitmapSide) return Refuse(dialog, IDS_ERR_IMAGE_TOO_LARGE, IDC_CODE_COUNT);

  CellValues values = BuildCellValues(digits, 0);
  if (calculateChecksum) digits[kChecksumCell] = ComputeChecksum(values);
  values[kChecksumCell] = CellValue(kChecksumCell, digits[kChecksumCell]);
  const std::string codeString = FormatCodeString(values);
  const DecodedAudioNumber audio = DecodeAudioNumber(values);

  // The output path is never cut to fit: a folder that leaves no room for the
  // file name is refused.
  std::string path = dialog.ReadText(IDC_OUTPUT_FOLDER);
  path += kPathSeparator;
  if (dialog.IsChecked(IDC_NAME_BY_AUDIO)) {
    char name[16];
    std::snprintf(name, sizeof name, "DS%03d.bmp", audio.fileNumber);
    path += name;
  } else {
    path += codeString + ".bmp";
  }
  if (path.size() > kMaxPathBytes) return Refuse(dialog, IDS_ERR_OUTPUT_PATH_TOO_LONG, IDC_OUTPUT_FOLDER);

  if (calculateChecksum) dialog.WriteInt(IDC_CELL_15, digits[kChecksumCell]);
  dialog.WriteText(IDC_DOT_CODE, codeString);
  dialog.WriteText(IDC_AUDIO_FILE, FormatAudioFileText(audio.folderNumber, audio.fileNumber, kPathSeparator));
  dialog.Enable(IDC_PLAY_AUDIO, true);
  dialog.WriteText(IDC_BLE_CODE, FormatBleCode(audio.bleCode));

  PatternSettings settings = PatternSettingsFor(geometry, codeCount);
  settings.keyDotOffset = keyDotOffset;
  settings.infoDotOffset = infoDotOffset;
  settings.cellValues = values;
  settings.dotSize = dialog.IsChecked(IDC_DOT_2X2) ? 2 : 1;
  settings.drawFrame = dialog.IsChecked(IDC_DRAW_FRAME);
  settings.drawCodeNumber = dialog.IsChecked(IDC_DRAW_NUMBER);
  settings.codeString = codeString;

  const CodeNumberFont* font = nullptr;
  if (settings.drawCodeNumber && imageSide > 0) {
    font = session.font != nullptr ? session.font : &CodeNumberFont::Shared();
    if (!font->Available() && !session.fontNoticeShown) {
      session.fontNoticeShown = true;
      dialog.ShowMessage(IDS_WARN_NO_FONT, MessageStyle::kWarning);
    }
  }

  PatternImage image;
  try {
    image = RenderPattern(settings, font);
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kOk);
    session.batchMode = false;
    return CreateImageResult::kNotWritten;
  }

  dialog.Report(ReportItem::kOutputPath, path);
  if (WriteBitmapFile(path, image, resolution) != WriteOutcome::kOk) {
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kOk);
    session.batchMode = false;
    return CreateImageResult::kNotWritten;
  }
  // An image whose code does not read back as written ends a batch, as a
  // failed write does, and takes the place of the success message.
  if (session.verifyAfterWrite && !VerifyWrittenImage(dialog, session, path, values)) {
    session.batchMode = false;
    return CreateImageResult::kWritten;
  }
  if (!session.batchMode) dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return CreateImageResult::kWritten;
}

}  // namespace dotsmith
