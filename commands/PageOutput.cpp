#include "commands/PageOutput.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "commands/NameList.h"
#include "platform/AsciiText.h"
#include "platform/Paths.h"
#include "print/OwnFiles.h"
#include "print/PageFormats.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// The decision over what writing a document would change: files of other
// bytes are replaced as the dialog answers; pages an earlier, longer run
// left go when this program wrote them, others stay (named in `kept`)
// unless the dialog may remove them.
ReplaceDecision AskToReplace(DialogServices& dialog, const ReplaceCheck& check, std::vector<std::string>& kept) {
  ReplaceDecision decision;
  if (!check.differing.empty()) {
    std::vector<std::string> ours, others;
    for (const std::string& file : check.differing) (WrittenByDotsmith(file) ? ours : others).push_back(file);
    decision.write = dialog.ConfirmReplace(ours, others);
    if (!decision.write) return decision;
  }
  const bool removeOthers = dialog.MayRemoveOthers();
  for (const std::string& page : check.leftover) {
    if (removeOthers || WrittenByDotsmith(page)) {
      decision.removeLeftover.push_back(page);
    } else {
      kept.push_back(page);
    }
  }
  return decision;
}

}  // namespace

bool MayReplaceFile(DialogServices& dialog, const std::string& path) {
  const bool ours = WrittenByDotsmith(path);
  return dialog.ConfirmReplace(ours ? std::vector<std::string>{path} : std::vector<std::string>{},
                               ours ? std::vector<std::string>{} : std::vector<std::string>{path});
}

std::string OutputFailureDetail(const std::string& path, std::string_view reason) {
  return reason.empty() ? path : path + "\n" + std::string(reason);
}

std::string OutputFailureDetail(const std::string& path, int error) {
  return OutputFailureDetail(path, error != 0 ? std::string_view(std::strerror(error)) : std::string_view());
}

bool WriteDocument(DialogServices& dialog, const std::vector<std::string>& files,
                   const std::function<std::unique_ptr<PageDocument>()>& open, MessageStyle style,
                   const std::function<void(PageDocument&)>& draw) {
  WriteOutcome written = WriteOutcome::kWriteFailed;
  std::string reason;
  std::vector<std::string> kept;
  try {
    const std::unique_ptr<PageDocument> document = open();
    document->SetReplaceGuard([&](const ReplaceCheck& check) { return AskToReplace(dialog, check, kept); });
    draw(*document);
    // Stopped by the user: the document goes unwritten, and so does every
    // file of it.
    if (dialog.CancelRequested()) return false;
    written = document->Finish();
    // Not replacing what is there was the user's answer: nothing more to say.
    if (document->Declined()) return false;
    if (written != WriteOutcome::kOk) reason = document->FailureReason();
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kError);
    return false;
  }
  if (written != WriteOutcome::kOk) {
    // The message speaks of opening; the path and the reason say where and
    // what really went wrong.
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, style,
                       OutputFailureDetail(files.empty() ? std::string() : files.front(), reason));
    return false;
  }
  if (!kept.empty()) dialog.ShowMessage(IDS_WARN_OLD_PAGES_KEPT, MessageStyle::kWarning, ListNames(kept));
  return true;
}

bool OutputPathsFit(const std::vector<std::string>& files) {
  return std::all_of(files.begin(), files.end(), [](const std::string& file) { return file.size() <= kMaxPathBytes; });
}

bool PrintsAsOnePdf(std::string_view path) { return PageFormatOfPath(path) == &PdfPageFormat(); }

FileDialogRequest PageFileRequest() {
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = std::string(PdfPageFormat().name);
  std::string names;
  for (const PageFormat& format : PageFormats()) {
    if (!names.empty()) names += LoadString(IDS_FILTER_NAME_SEPARATOR);
    for (const char c : format.name) names += AsciiUpper(c);
  }
  request.filterDescription = FormatString(IDS_FILTER_FILES, {names});
  request.filterPattern = PageFormatsFilter();
  return request;
}

bool WritePages(DialogServices& dialog, const std::vector<std::string>& files,
                const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw, const std::function<bool()>& check) {
  if (!WriteDocument(dialog, files, open, MessageStyle::kError, draw)) return false;
  for (const std::string& file : files) dialog.Report(ReportItem::kOutputPath, file);
  if (!check || check()) dialog.ShowFilesMade(IDS_OUTPUT_DONE, files);
  return true;
}

}  // namespace dotsmith
