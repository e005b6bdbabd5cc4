#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/ControlTable.h"

namespace dotsmith::testing {

// The open dialog for an MP3 file that the audio commands ask for, written out
// field by field so that a changed request shows.
inline FileDialogRequest Mp3OpenRequest(std::string optionCaption = {}) {
  return {false, "mp3", "MP3ファイル", "*.mp3", std::move(optionCaption)};
}

// A dialog with no window: a table of control values that logs every message,
// question, focus move and report, and answers file dialogs and questions from
// queues (an empty queue cancels, or answers no).
class FakeDialog : public ControlTable {
 public:
  struct Message {
    int id;
    MessageStyle style;
    std::string detail;
  };

  FakeDialog() { FillFirstStartDefaults(*this); }

  void ShowMessage(int stringId, MessageStyle style, std::string_view detail = {}) override {
    messages.push_back({stringId, style, std::string(detail)});
  }
  bool Ask(int stringId, std::string_view detail) override {
    questions.push_back({stringId, MessageStyle::kOk, std::string(detail)});
    if (replies.empty()) return false;
    const bool yes = replies.front();
    replies.pop_front();
    return yes;
  }
  void SetFocus(int id) override {
    ControlTable::SetFocus(id);
    focusMoves.push_back(id);
  }
  std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
  void Report(ReportItem item, std::string_view value) override { reports.emplace_back(item, std::string(value)); }
  // Progress is logged as "begin TEXT", the fractions in per cent, and "end".
  void BeginProgress(std::string_view text) override { progress.push_back("begin " + std::string(text)); }
  void SetProgress(double fraction) override {
    ++fractionsReported;
    progress.push_back(fraction < 0 ? "?" : std::to_string(static_cast<int>(fraction * 100 + 0.5)) + "%");
  }
  // The user asks to stop once `cancelAtFraction` fractions have been
  // reported, as if Cancel were clicked while the last of them was shown;
  // never while it is 0.
  bool CancelRequested() override { return cancelAtFraction > 0 && fractionsReported >= cancelAtFraction; }
  void EndProgress() override { progress.push_back("end"); }

  // The string numbers of the messages shown, in order.
  std::vector<int> MessageIds() const {
    std::vector<int> ids;
    for (const auto& m : messages) ids.push_back(m.id);
    return ids;
  }

  std::vector<Message> messages;
  std::vector<Message> questions;
  std::deque<bool> replies;
  std::vector<int> focusMoves;
  std::vector<FileDialogRequest> requests;
  std::deque<std::optional<FileDialogResult>> answers;
  std::vector<std::pair<ReportItem, std::string>> reports;
  std::vector<std::string> progress;
  int cancelAtFraction = 0;
  int fractionsReported = 0;
};

}  // namespace dotsmith::testing
