#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "code/DotCode.h"
#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "print/LabelFont.h"
#include "print/PageFormats.h"
#include "print/SheetLayout.h"
#include "render/PatternRenderer.h"

namespace dotsmith {

// One code of a sheet and the lines of its label, top first.
struct SheetPatch {
  std::string codeString;
  CellValues values{};
  std::vector<std::string> label;
};

// The label text size in pixels and the room a label takes below its patch.
struct LabelMetrics {
  std::int32_t size = 0;
  std::int64_t lineHeight = 0;
  std::int64_t height = 0;
  std::int64_t Baseline(std::int64_t patchBottom, std::size_t line) const {
    return patchBottom + size / 2 + size + static_cast<std::int64_t>(line) * lineHeight;
  }
};

// What the sheet command would make of the fields, before anything is drawn.
struct SheetPlan {
  std::int32_t resolution = 0;
  std::string output;                  // the path as typed
  const PageFormat* format = nullptr;  // chosen by its extension
  std::vector<std::string> files;      // the files the pages become
  std::vector<SheetPatch> patches;
  const LabelFont* labelFont = nullptr;  // nullptr when no labels are set
  LabelMetrics label;
  SheetLayout layout;
  PatternSettings settings;  // every patch's, but for its code
};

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

// Reads and checks the fields as the sheet command does, in its order; on a
// refusal its message has been shown with its focus, and nothing is given.
// Nothing is written; files of an audio folder whose numbers no code can
// carry are named in a notice.
std::optional<SheetPlan> PlanSheet(DialogServices& dialog, Session& session);

// Draws and writes the planned sheet, reporting each patch and then each file.
MakeSheetResult WriteSheet(DialogServices& dialog, Session& session, const SheetPlan& plan);

// The sheet window's fields as it first opens: A4 paper, margin 10 mm, side
// 15 mm, gap 5 mm, labels after the audio file, no frame and no code number,
// codes from an audio folder.
void FillSheetDefaults(DialogServices& dialog);

}  // namespace dotsmith
