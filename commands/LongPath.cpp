/*
 * Turns away overlong paths with a message before a command uses them.
 */
#include "commands/LongPath.h"

#include "platform/Paths.h"
#include "res/ResourceIds.h"

namespace dotsmith {

bool RefusedForLength(DialogServices& dialog, std::string_view path, MessageStyle style) {
  // Counts bytes, not characters; exactly kMaxPathBytes still passes.
  if (path.size() <= kMaxPathBytes) return false;
  dialog.ShowMessage(IDS_ERR_PATH_TOO_LONG, style, path);
  return true;
}

}  // namespace dotsmith
