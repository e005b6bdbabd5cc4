#include "commands/PageOutput.h"

#include <cstring>
#include <new>

#include "res/ResourceIds.h"

namespace dotsmith {

bool WritePages(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw, const std::function<bool()>& check) {
  WriteOutcome written = WriteOutcome::kWriteFailed;
  int error = 0;
  try {
    const std::unique_ptr<PageDocument> document = open();
    draw(*document);
    written = document->Finish();
    error = document->ErrorNumber();
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kError);
    return false;
  }
  if (written != WriteOutcome::kOk) {
    // The message speaks of opening; after a failed write the system's
    // reason says what really went wrong.
    const bool reason = written == WriteOutcome::kWriteFailed && error != 0;
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kError, reason ? std::strerror(error) : "");
    return false;
  }
  if (!check || check()) dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace dotsmith
