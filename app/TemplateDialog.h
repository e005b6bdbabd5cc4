#pragma once

#include <QDialog>
#include <QIcon>
#include <functional>

#include "app/DialogBuilder.h"
#include "commands/DialogServices.h"
#include "res/DialogTemplates.h"

namespace dotsmith {

// A dialog whose widgets are built from a template of res/ and whose controls
// are read and written only by their numbers, through the dialog services the
// commands use. A window of the application is then its template, its control
// numbers and the handlers it connects with OnClick.
//
// Messages go through MessagePresenter with the application's name as their
// caption; file dialogs through RunFileDialogQt. Both have test seams, so a
// test never blocks on either.
class TemplateDialog : public QDialog, public DialogServices {
  Q_OBJECT

 public:
  // Builds the template's controls; caption bar, window menu and close box,
  // no minimize or maximize box. Icon controls show the application icon.
  explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

  const DialogControls& Controls() const { return controls_; }
  const QIcon& Icon() const { return icon_; }

  // DialogServices. A number the template has no control for reads as empty,
  // unchecked and disabled, and writes to it change nothing.
  std::string ReadText(int id) override;
  void WriteText(int id, std::string_view text) override;
  int GetCheck(int id) override;
  void SetCheck(int id, int state) override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) override;
  void ShowMessage(int stringId, MessageStyle style, std::string_view detail = {}) override;
  bool Ask(int stringId, std::string_view detail) override;
  // The message with a "フォルダーを開く" button for the first file's folder.
  void ShowFilesMade(int stringId, const std::vector<std::string>& files) override;
  void SetFocus(int id) override;
  std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& request) override;
  // Progress goes to the progress window of the command that runs off the
  // user-interface thread; without one it is not shown.
  void BeginProgress(std::string_view text) override;
  void SetProgress(double fraction) override;
  bool CancelRequested() override;
  void EndProgress() override;

  // Runs a command that may take long off the user-interface thread, with the
  // progress window over this dialog, and returns once it has ended. Every
  // service above may be called from the command's thread: each runs on the
  // user-interface thread while the command waits.
  void RunCommand(const std::function<void()>& command);

 protected:
  // Runs `handler` on every click of button `id`.
  void OnClick(int id, std::function<void()> handler);
  // Runs `handler` whenever the text of edit `id` changes, by typing or by a write.
  void OnEdit(int id, std::function<void()> handler);

 private:
  std::string ReadTextHere(int id);
  void WriteTextHere(int id, std::string_view text);
  void SetCheckHere(int id, int state);

  QIcon icon_;
  DialogControls controls_;
};

}  // namespace dotsmith
