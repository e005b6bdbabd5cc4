#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "commands/ControlTable.h"

namespace dotsmith {

// The dialog services of the command-line tool: the controls are a table that
// the options fill; what a command writes into the fields is printed as
// "name: value" lines, messages are printed as their text.
class CliDialog : public ControlTable {
 public:
  // With `showProgress`, long work is shown on one line of `err` that is
  // rewritten as it goes and cleared when it ends; meant for a terminal only.
  CliDialog(std::ostream& out, std::ostream& err, bool showProgress = false)
      : out_(out), err_(err), showProgress_(showProgress) {}

  // From here on field writes are printed (the options' own writes are not).
  void StartPrinting() { printing_ = true; }
  // Whether the fifteen digits written into cells 0-14 are printed, as one
  // "digits" line when FlushDigits is called.
  void PrintDigits(bool on) { printDigits_ = on; }
  void FlushDigits();

  // The answer the next file dialog gets; later ones are cancelled.
  void SetFileDialogAnswer(FileDialogResult answer) { answer_ = std::move(answer); }

  // Whether questions are answered yes (--overwrite); otherwise each is
  // answered no and its refusal is printed as an error.
  void AnswerYes(bool yes) { answerYes_ = yes; }

  int ExitStatus() const { return errorShown_ ? 1 : 0; }

  void WriteText(int id, std::string_view text) override;
  void ShowMessage(int stringId, MessageStyle style, std::string_view detail = {}) override;
  bool Ask(int stringId, std::string_view detail) override;
  bool ConfirmReplace(const std::vector<std::string>& ours, const std::vector<std::string>& others) override;
  bool MayRemoveOthers() override { return answerYes_; }
  // The files were printed as output; the message stands alone.
  void ShowFilesMade(int stringId, const std::vector<std::string>&) override {
    ShowMessage(stringId, MessageStyle::kSuccess);
  }
  std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& request) override;
  void Report(ReportItem item, std::string_view value) override;
  void BeginProgress(std::string_view text) override;
  void SetProgress(double fraction) override;
  void EndProgress() override;

 private:
  void PrintField(std::string_view name, std::string_view value);
  // Takes the progress line off the terminal before other output.
  void ClearProgress();

  std::ostream& out_;
  std::ostream& err_;
  bool printing_ = false;
  bool printDigits_ = false;
  bool digitsPending_ = false;
  bool errorShown_ = false;
  bool answerYes_ = false;
  bool showProgress_ = false;
  std::string progressText_;
  int shownPercent_ = -2;  // the per cent on the line now; -1 for none, -2 while no line is shown
  std::optional<FileDialogResult> answer_;
};

// "2003 0311 3032 230": cell digits row by row, groups of four.
std::string FormatDigitGroups(const std::string* digits, std::size_t count);

}  // namespace dotsmith
