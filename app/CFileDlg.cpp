#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QString>

#include "app/DialogBuilder.h"
#include "app/FileDialog.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// The file dialog of the application: the toolkit's own (not the desktop's),
// so that the option panel can be laid below its controls.
class CFileDlg : public QFileDialog {
 public:
  CFileDlg(QWidget* parent, const FileDialogRequest& request) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    setDefaultSuffix(ToQString(request.defaultExtension));
    setNameFilter(ToQString(request.filterDescription) + " (" + ToQString(request.filterPattern) + ")");
    if (!request.optionCaption.empty()) AddOptionPanel(ToQString(request.optionCaption));
  }

  bool OptionChecked() const { return option_ && option_->isChecked(); }

 private:
  void AddOptionPanel(const QString& caption) {
    auto* panel = new QWidget(this);
    option_ = BuildDialog(*panel, FileOptionTemplate(), {}).Get<QCheckBox>(IDC_ALL_IN_FOLDER);
    option_->setText(caption);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
  }

  QCheckBox* option_ = nullptr;
};

FileDialogAnswerer& Answerer() {
  static FileDialogAnswerer answerer;
  return answerer;
}

}  // namespace

std::optional<FileDialogResult> RunFileDialogQt(QWidget* parent, const FileDialogRequest& request) {
  if (Answerer()) return Answerer()(request);
  CFileDlg dialog(parent, request);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FileDialogResult{dialog.selectedFiles().constFirst().toStdString(), dialog.OptionChecked()};
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer) { Answerer() = std::move(answerer); }

}  // namespace dotsmith
