#include "commands/PageOutput.h"

#include <new>

#include "res/ResourceIds.h"

namespace dotsmith {

bool WritePages(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw) {
  WriteOutcome written = WriteOutcome::kWriteFailed;
  try {
    const std::unique_ptr<PageDocument> document = open();
    draw(*document);
    written = document->Finish();
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kError);
    return false;
  }
  if (written != WriteOutcome::kOk) {
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kError);
    return false;
  }
  dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace dotsmith
