#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "app/TemplateDialog.h"
#include "commands/Session.h"

class QDragEnterEvent;
class QDropEvent;

namespace dotsmith {

// The import window: recordings added with the file dialog or dropped onto
// it, their titles edited in the list, the audio folder with its free
// numbers, and "取り込み", which runs the import on a worker thread while a
// progress bar and "中止" stand in for it. Once it has imported, it offers
// the sheet of the audio folder through `openSheet`.
class CImportDlg : public TemplateDialog {
  Q_OBJECT

 public:
  CImportDlg(SessionConfig& config, std::function<void(const std::string& audioFolder)> openSheet, QWidget* parent);
  ~CImportDlg() override;

  // Adds recordings, each folder as its recordings, with their default titles.
  void AddRecordings(const std::vector<std::string>& paths);
  bool Running() const { return worker_.joinable(); }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void reject() override;

 private:
  void OnImport();
  void ShowFreeNumbers();
  // Runs on the user-interface thread once the worker has ended.
  void Finished(bool imported, const std::string& audioFolder);

  SessionConfig& config_;
  std::function<void(const std::string&)> openSheet_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace dotsmith
