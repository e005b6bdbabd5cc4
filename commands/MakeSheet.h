#pragma once

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

enum class MakeSheetResult {
  kRefused,     // a field was refused; its message was shown and nothing was written
  kNotWritten,  // the sheet could not be made or written; nothing was left behind
  kWritten,
};

// The sheet command: lays the codes of an audio folder (in the CSV list's
// order) or of a list of code strings out on pages, each code a square patch
// of whole tiles drawn with the main dialog's resolution, offsets and dot size
// and the sheet window's frame and code-number switches, with its label
// below, and writes the pages as one PDF file or one PNG file per page. It
// reports every patch and then every file written.
MakeSheetResult OnMakeSheet(DialogServices& dialog, Session& session);

// The sheet window's fields as it first opens: A4 paper, margin 10 mm, side
// 15 mm, gap 5 mm, labels after the audio file, no frame and no code number,
// codes from an audio folder.
void FillSheetDefaults(DialogServices& dialog);

}  // namespace dotsmith
