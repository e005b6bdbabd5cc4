/*
 * Stands in for the dialog window on the command line: field writes and reports become lines on
 * the output stream, while errors, warnings and progress go to the error stream. Questions are
 * answered from the overwrite flag, and a refusal counts as an error in the exit status. The
 * progress line is shared state, so fields and messages erase it before they print.
 */
#include "cli/CliDialog.h"

#include <algorithm>

#include "commands/NameList.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {

std::string FormatDigitGroups(const std::string* digits, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // The blank goes before digits 4, 8 and 12 of fifteen, so none leads or trails.
    if (i > 0 && i % 4 == 0) text += ' ';
    text += digits[i];
  }
  return text;
}

void CliDialog::PrintField(std::string_view name, std::string_view value) {
  ClearProgress();
  out_ << name << ": " << value << '\n';
}

void CliDialog::BeginProgress(std::string_view text) {
  if (!showProgress_) return;
  progressText_ = text;
  SetProgress(-1);
}

void CliDialog::SetProgress(double fraction) {
  if (!showProgress_ || progressText_.empty()) return;
  // Fractions are cut to whole per cents and capped: 0.999 shows 99, 1.5 shows 100. A negative one
  // shows the text alone.
  const int percent = fraction < 0 ? -1 : static_cast<int>(std::min(fraction, 1.0) * 100);
  // Frequent calls cost no output until the whole per cent changes.
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  // Carriage return, the text, and "erase to the end of the line".
  err_ << '\r' << progressText_;
  if (percent >= 0) err_ << ' ' << percent << '%';
  err_ << "\x1b[K" << std::flush;
}

void CliDialog::EndProgress() {
  ClearProgress();
  progressText_.clear();
}

void CliDialog::ClearProgress() {
  // While no line is shown nothing is written, so without progress the error stream gets no escape
  // codes.
  if (shownPercent_ == -2) return;
  // The value -2 matches no per cent, so the next SetProgress draws the line again after other
  // output.
  shownPercent_ = -2;
  err_ << "\r\x1b[K" << std::flush;
}

void CliDialog::WriteText(int id, std::string_view text) {
  // Stored even while not printing, since FlushDigits reads the cells back.
  ControlTable::WriteText(id, text);
  if (!printing_) return;
  switch (id) {
    case IDC_CELL_15: PrintField("checksum", text); break;
    case IDC_DOT_CODE: PrintField("dot code", text); break;
    case IDC_AUDIO_FILE: PrintField("audio file", text); break;
    case IDC_BLE_CODE: PrintField("BLE code", text); break;
    default:
      if (id >= IDC_CELL_0 && id < IDC_CELL_15 && printDigits_) digitsPending_ = true;
      break;
  }
}

void CliDialog::FlushDigits() {
  if (!digitsPending_) return;
  digitsPending_ = false;
  std::array<std::string, 15> digits;
  // Relies on the ids of cells 0 to 14 being consecutive.
  for (int i = 0; i < 15; ++i) digits[static_cast<std::size_t>(i)] = ReadText(IDC_CELL_0 + i);
  PrintField("digits", FormatDigitGroups(digits.data(), digits.size()));
}

void CliDialog::ShowMessage(int stringId, MessageStyle style, std::string_view detail) {
  const bool success = style == MessageStyle::kSuccess;
  ClearProgress();
  std::ostream& stream = success ? out_ : err_;
  stream << LoadString(stringId) << '\n';
  if (!detail.empty()) stream << detail << '\n';
  // Never reset: a later success does not undo an earlier error. Warnings leave the exit status
  // alone.
  if (!success && style != MessageStyle::kWarning) errorShown_ = true;
}

bool CliDialog::Ask(int stringId, std::string_view detail) {
  if (answerYes_) return true;
  // With nobody to ask, a question is answered no, and the run ends with the
  // message that says what was not done and how to have it done.
  switch (stringId) {
    case IDS_ASK_REPLACE_IMAGES:
      ShowMessage(IDS_ERR_IMAGES_NOT_REPLACED, MessageStyle::kOk,
                  std::string(detail) + "\n" + std::string(LoadString(IDS_OVERWRITE_HINT)));
      break;
    default: ShowMessage(stringId, MessageStyle::kOk, detail); break;
  }
  return false;
}

bool CliDialog::ConfirmReplace(const std::vector<std::string>&, const std::vector<std::string>& others) {
  // Files this program wrote are replaced without a question; others only
  // when told to.
  if (others.empty() || answerYes_) return true;
  ShowMessage(IDS_ERR_FILES_NOT_REPLACED, MessageStyle::kOk,
              ListNames(others) + "\n" + std::string(LoadString(IDS_OVERWRITE_HINT)));
  return false;
}

std::optional<FileDialogResult> CliDialog::RunFileDialog(const FileDialogRequest&) {
  std::optional<FileDialogResult> answer = std::move(answer_);
  // A moved-from optional still holds a value, so without the reset a second request would get an
  // emptied answer instead of a cancel.
  answer_.reset();
  return answer;
}

void CliDialog::Report(ReportItem item, std::string_view value) {
  if (!printing_) return;
  switch (item) {
    case ReportItem::kSoundRoot: PrintField("sound root", value); break;
    case ReportItem::kOutputPath: PrintField("output", value); break;
    case ReportItem::kSheetPatch: PrintField("code", value); break;
    case ReportItem::kCalibrationPatch: PrintField("variant", value); break;
    case ReportItem::kImportedFile: PrintField("import", value); break;
    case ReportItem::kTitle: PrintField("title", value); break;
    case ReportItem::kDuration: PrintField("duration", value); break;
    case ReportItem::kLoudness: PrintField("loudness", value); break;
    case ReportItem::kDotCode: PrintField("dot code", value); break;
    case ReportItem::kPrintLine: out_ << value << '\n'; break;
    case ReportItem::kCopied: PrintField("copied", value); break;
    case ReportItem::kUnchanged: PrintField("unchanged", value); break;
    case ReportItem::kDeleted: PrintField("deleted", value); break;
    case ReportItem::kBytes: PrintField("bytes", value); break;
  }
}

}  // namespace dotsmith
