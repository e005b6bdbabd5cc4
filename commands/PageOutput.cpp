#include "commands/PageOutput.h"

#include <algorithm>
#include <new>

#include "platform/Paths.h"
#include "print/PageFormats.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {

bool WriteDocument(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                   const std::function<void(PageDocument&)>& draw) {
  WriteOutcome written = WriteOutcome::kWriteFailed;
  std::string reason;
  try {
    const std::unique_ptr<PageDocument> document = open();
    draw(*document);
    written = document->Finish();
    if (written != WriteOutcome::kOk) reason = document->FailureReason();
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kError);
    return false;
  }
  if (written != WriteOutcome::kOk) {
    // The message speaks of opening; after a failed write the reason says
    // what really went wrong.
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kError, written == WriteOutcome::kWriteFailed ? reason : "");
    return false;
  }
  return true;
}

bool OutputPathsFit(const std::vector<std::string>& files) {
  return std::all_of(files.begin(), files.end(), [](const std::string& file) { return file.size() <= kMaxPathBytes; });
}

FileDialogRequest PageFileRequest() {
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = std::string(PdfPageFormat().name);
  std::string names;
  for (const PageFormat& format : PageFormats()) {
    if (!names.empty()) names += LoadString(IDS_FILTER_NAME_SEPARATOR);
    for (const char c : format.name) names += static_cast<char>(c - 'a' + 'A');
  }
  request.filterDescription = FormatString(IDS_FILTER_FILES, {names});
  request.filterPattern = PageFormatsFilter();
  return request;
}

bool WritePages(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw, const std::function<bool()>& check) {
  if (!WriteDocument(dialog, open, draw)) return false;
  if (!check || check()) dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace dotsmith
