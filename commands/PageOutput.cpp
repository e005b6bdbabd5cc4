#include "commands/PageOutput.h"

#include <cstring>
#include <new>

#include "res/ResourceIds.h"

namespace dotsmith {

std::string OutputFailureDetail(const std::string& path, int error) {
  return error != 0 ? path + "\n" + std::strerror(error) : path;
}

bool WritePages(DialogServices& dialog, const std::vector<std::string>& files,
                const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw) {
  WriteOutcome written = WriteOutcome::kWriteFailed;
  int error = 0;
  try {
    const std::unique_ptr<PageDocument> document = open();
    draw(*document);
    // Stopped by the user: the document goes unwritten, and so does every
    // file of it.
    if (dialog.CancelRequested()) return false;
    written = document->Finish();
    error = document->ErrorNumber();
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kError);
    return false;
  }
  if (written != WriteOutcome::kOk) {
    // The message speaks of opening; the path and the system's reason say
    // where and what really went wrong.
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kError,
                       OutputFailureDetail(files.empty() ? std::string() : files.front(), error));
    return false;
  }
  for (const std::string& file : files) dialog.Report(ReportItem::kOutputPath, file);
  dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace dotsmith
