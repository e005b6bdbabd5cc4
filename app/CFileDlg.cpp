#include <QCheckBox>
#include <QDir>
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
// so that the option panel can be laid below its controls. The panel is there
// for every request; its check box is hidden when the request has no caption.
class CFileDlg : public QFileDialog {
 public:
  CFileDlg(QWidget* parent, const FileDialogRequest& request) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A chosen name need not exist; the commands take it as typed.
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(ToQString(request.defaultExtension));
    setNameFilter(ToQString(request.filterDescription) + " (" + ToQString(request.filterPattern) + ")");
    // Names match the filter whatever their letter case, as on Windows, so that
    // "DS001.MP3" is offered for "*.mp3".
    setFilter(filter() & ~QDir::CaseSensitive);
    AddOptionPanel(ToQString(request.optionCaption));
    if (request.folder) {
      setFileMode(QFileDialog::Directory);
      setOption(QFileDialog::ShowDirsOnly);
      if (!request.start.empty()) setDirectory(ToQString(request.start));
    }
  }

  // State of the check box, 0 or 1; 0 until the box is ticked.
  int CheckState() const { return checkState_; }

 private:
  void AddOptionPanel(const QString& caption) {
    auto* panel = new QWidget(this);
    auto* option = BuildDialog(*panel, FileOptionTemplate(), {}).Get<QCheckBox>(IDC_ALL_IN_FOLDER);
    option->setChecked(false);
    option->setText(caption);
    // Kept current on every change of the box, by click, key or program.
    connect(option, &QCheckBox::toggled, this, [this](bool checked) { checkState_ = checked ? 1 : 0; });
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
    panel->setVisible(!caption.isEmpty());
  }

  int checkState_ = 0;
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
  return FileDialogResult{dialog.selectedFiles().constFirst().toStdString(), dialog.CheckState() != 0};
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer) { Answerer() = std::move(answerer); }

void BrowseFolder(DialogServices& dialog, int field) {
  FileDialogRequest request;
  request.folder = true;
  request.start = dialog.ReadText(field);
  if (const std::optional<FileDialogResult> chosen = dialog.RunFileDialog(request)) {
    dialog.WriteText(field, chosen->path);
  }
}

}  // namespace dotsmith
