/*
 * Collects recordings and a target folder from the user, then imports them on a worker thread that
 * leaves the widgets alone. OnImport() copies the fields into a request, locks the controls and
 * starts the worker. Progress and the result come back as calls queued to the user-interface
 * thread; the last one joins the worker, shows the messages DeferredDialog kept and ends in
 * Finished(). Both threads share `cancel_`, and a joinable `worker_` is what counts as a running
 * import, so the thread has to be joined before another can start.
 */
#include "app/CImportDlg.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>
#include <mutex>
#include <vector>

#include "commands/ImportAudio.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// The dialog services of the worker thread: the import only shows messages
// and reports, which are kept here and shown once it has ended.
class DeferredDialog : public DialogServices {
 public:
  struct Message {
    int id;
    MessageStyle style;
    std::string detail;
  };

  std::string ReadText(int) override { return {}; }
  void WriteText(int, std::string_view) override {}
  int GetCheck(int) override { return 0; }
  void SetCheck(int, int) override {}
  void Enable(int, bool) override {}
  bool IsEnabled(int) override { return false; }
  void ShowMessage(int stringId, MessageStyle style, std::string_view detail) override {
    messages.push_back({stringId, style, std::string(detail)});
  }
  // Nobody can be asked from the worker, so a question counts as answered with no.
  bool Ask(int, std::string_view) override { return false; }
  void SetFocus(int) override {}
  std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest&) override { return std::nullopt; }

  // Filled by the worker and read only after it has been joined, so it needs no lock.
  std::vector<Message> messages;
};

// The rows of the list: recording and title, as the table's text holds them.
std::vector<std::pair<std::string, std::string>> Rows(const std::string& text) {
  // A line "a.wav", tab, "Hello" gives the pair a.wav and Hello. Without a tab the whole line is
  // the recording and its title is empty; empty lines give no row.
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline; `start` then moves past the end of the text and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (!line.empty()) rows.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    start = end + 1;
  }
  return rows;
}

// Locked while the worker runs. IDCANCEL is not among them, so the window can still be closed
// during an import.
constexpr int kWorkControls[] = {IDOK,
                                 IDC_IMPORT_ADD,
                                 IDC_IMPORT_CLEAR,
                                 IDC_IMPORT_FILES,
                                 IDC_IMPORT_FOLDER,
                                 IDC_IMPORT_SOUND_ROOT,
                                 IDC_IMPORT_NORMALIZE};

}  // namespace

CImportDlg::CImportDlg(SessionConfig& config, std::function<void(const std::string&)> openSheet, QWidget* parent)
    : TemplateDialog(ImportTemplate(), parent), config_(config), openSheet_(std::move(openSheet)) {
  setWindowIcon(Icon());
  setAcceptDrops(true);
  WriteText(IDC_IMPORT_SOUND_ROOT, config_.soundRoot);
  WriteText(IDC_IMPORT_FOLDER, "0");
  OnEdit(IDC_IMPORT_FOLDER, [this] { ShowFreeNumbers(); });
  OnEdit(IDC_IMPORT_SOUND_ROOT, [this] { ShowFreeNumbers(); });
  OnClick(IDOK, [this] { OnImport(); });
  OnClick(IDCANCEL, [this] { reject(); });
  OnClick(IDC_IMPORT_STOP, [this] { cancel_ = true; });
  OnClick(IDC_IMPORT_CLEAR, [this] { WriteText(IDC_IMPORT_FILES, ""); });
  OnClick(IDC_IMPORT_ADD, [this] {
    if (const std::optional<FileDialogResult> answer = RunFileDialog(RecordingFileRequest())) {
      AddRecordings({answer->path});
    }
  });
  // The first texts were written before the edit handlers were set, so the count is brought up to
  // date here.
  ShowFreeNumbers();
}

CImportDlg::~CImportDlg() {
  // The worker uses `this` and `cancel_`, and destroying a joinable std::thread terminates the
  // program, so it is stopped and awaited first.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void CImportDlg::AddRecordings(const std::vector<std::string>& paths) {
  std::vector<std::string> unlisted;
  std::string text = ReadText(IDC_IMPORT_FILES);
  for (const std::string& path : ExpandImportInputs(paths, unlisted)) text += path + "\t" + DefaultTitle(path) + "\n";
  WriteText(IDC_IMPORT_FILES, text);
}

void CImportDlg::ShowFreeNumbers() {
  const std::string root = ReadText(IDC_IMPORT_SOUND_ROOT);
  const std::int32_t number = ReadInt(IDC_IMPORT_FOLDER);
  std::string text;
  // An empty root, a negative folder number or no answer from FreeFileNumbers() leaves the text
  // empty, which also clears an older count.
  if (!root.empty() && number >= 0) {
    if (const std::optional<std::vector<int>> free = FreeFileNumbers(JoinPath(root, AudioFolderName(number)))) {
      text = FormatString(IDS_IMPORT_FREE_COUNT, {std::to_string(free->size())});
    }
  }
  WriteText(IDC_IMPORT_FREE, text);
}

void CImportDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CImportDlg::dropEvent(QDropEvent* event) {
  // A successful run empties the list in Finished(), which would take recordings dropped meanwhile
  // with it.
  if (Running()) return;
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  AddRecordings(paths);
  event->acceptProposedAction();
}

void CImportDlg::reject() {
  // Closing stops a running import; what it has written stays.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  TemplateDialog::reject();
}

void CImportDlg::OnImport() {
  if (Running()) return;
  // Shared with the worker, which goes on using it after this method has returned.
  auto request = std::make_shared<ImportRequest>();
  request->soundRoot = ReadText(IDC_IMPORT_SOUND_ROOT);
  request->folderNumber = ReadInt(IDC_IMPORT_FOLDER);
  request->normalize = IsChecked(IDC_IMPORT_NORMALIZE);
  for (auto& [path, title] : Rows(ReadText(IDC_IMPORT_FILES))) {
    // The two lists run in parallel: a title belongs to the input at the same index.
    request->inputs.push_back(std::move(path));
    request->titles.push_back(std::move(title));
  }
  // A stop or close may have left the flag set; it has to be cleared before the new worker starts.
  cancel_ = false;
  request->cancel = &cancel_;
  request->progress = [this](int done, int total) {
    QMetaObject::invokeMethod(
        this,
        [this, done, total] { WriteText(IDC_IMPORT_PROGRESS, std::to_string(done) + "/" + std::to_string(total)); },
        Qt::QueuedConnection);
  };
  WriteText(IDC_IMPORT_PROGRESS, "0/1");
  for (const int id : kWorkControls) Enable(id, false);
  Enable(IDC_IMPORT_STOP, true);
  const std::string audioFolder = JoinPath(request->soundRoot, AudioFolderName(request->folderNumber));
  worker_ = std::thread([this, request, audioFolder] {
    auto dialog = std::make_shared<DeferredDialog>();
    const bool imported = ImportRecordings(*dialog, *request);
    QMetaObject::invokeMethod(
        this,
        [this, dialog, imported, audioFolder] {
          // reject() may have joined the worker already. Joining here turns Running() false before
          // the messages and Finished(), with little to wait for, as queuing this call is the
          // worker's last step.
          if (worker_.joinable()) worker_.join();
          for (const DeferredDialog::Message& m : dialog->messages) ShowMessage(m.id, m.style, m.detail);
          Finished(imported, audioFolder);
        },
        Qt::QueuedConnection);
  });
}

void CImportDlg::Finished(bool imported, const std::string& audioFolder) {
  for (const int id : kWorkControls) Enable(id, true);
  Enable(IDC_IMPORT_STOP, false);
  ShowFreeNumbers();
  // After a failed or stopped import the list stays, so that it can be corrected and run again.
  if (!imported) return;
  WriteText(IDC_IMPORT_FILES, "");
  config_.soundRoot = ReadText(IDC_IMPORT_SOUND_ROOT);
  if (openSheet_ && Ask(IDS_IMPORT_ASK_SHEET, audioFolder)) openSheet_(audioFolder);
}

}  // namespace dotsmith
