#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/DialogServices.h"

namespace dotsmith {

// Whether control `id` is one of the main dialog's layout fields, which the
// sheet, calibration and profile windows work on: the resolution, the two dot
// sizes, the key-dot and information-dot offsets, the sixteen cells and the
// checksum switch.
bool IsLayoutField(int id);

// The dialog services of a window that works on the main dialog's layout
// fields. Reading, writing and the enabled state of a layout field go to
// `fields`; every other control, every message, question, file dialog, focus
// move, report and progress step stays with `window`, the window that runs the
// command, so that its messages are shown over it and its focus never moves
// into the main dialog behind it. Neither is owned; both outlive the adapter.
class LayoutFieldsAdapter final : public DialogServices {
 public:
  LayoutFieldsAdapter(DialogServices& window, DialogServices& fields) : window_(window), fields_(fields) {}

  std::string ReadText(int id) override { return For(id).ReadText(id); }
  void WriteText(int id, std::string_view text) override { For(id).WriteText(id, text); }
  int GetCheck(int id) override { return For(id).GetCheck(id); }
  void SetCheck(int id, int state) override { For(id).SetCheck(id, state); }
  void Enable(int id, bool enabled) override { For(id).Enable(id, enabled); }
  bool IsEnabled(int id) override { return For(id).IsEnabled(id); }

  void ShowMessage(int stringId, MessageStyle style, std::string_view detail = {}) override {
    window_.ShowMessage(stringId, style, detail);
  }
  void ShowFilesMade(int stringId, const std::vector<std::string>& files) override {
    window_.ShowFilesMade(stringId, files);
  }
  bool Ask(int stringId, std::string_view detail) override { return window_.Ask(stringId, detail); }
  void SetFocus(int id) override { window_.SetFocus(id); }
  std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& request) override {
    return window_.RunFileDialog(request);
  }
  void Report(ReportItem item, std::string_view value) override { window_.Report(item, value); }
  bool ConfirmReplace(const std::vector<std::string>& ours, const std::vector<std::string>& others) override {
    return window_.ConfirmReplace(ours, others);
  }
  bool MayRemoveOthers() override { return window_.MayRemoveOthers(); }
  void BeginProgress(std::string_view text) override { window_.BeginProgress(text); }
  void SetProgress(double fraction) override { window_.SetProgress(fraction); }
  bool CancelRequested() override { return window_.CancelRequested(); }
  void EndProgress() override { window_.EndProgress(); }

 private:
  DialogServices& For(int id) { return IsLayoutField(id) ? fields_ : window_; }

  DialogServices& window_;
  DialogServices& fields_;
};

}  // namespace dotsmith
