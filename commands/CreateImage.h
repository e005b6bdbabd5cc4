#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "code/AudioNumber.h"
#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "platform/Paths.h"
#include "render/PatternImage.h"
#include "render/PatternRenderer.h"

namespace dotsmith {

enum class CreateImageResult {
  kRefused,     // a field was refused; its message was shown and nothing changed
  kNotWritten,  // the fields were updated but the image could not be made or written
  kWritten,
};

// What image creation would make of the dialog's fields: the checked inputs,
// the code and the output path, before anything is changed.
struct ImagePlan {
  std::int32_t resolution = 0;
  bool calculateChecksum = false;
  CellDigits digits{};  // cell 15 as computed or typed
  std::string codeString;
  DecodedAudioNumber audio;
  std::string path;
  PatternSettings settings;
};

// A field that image creation refuses: its message, the detail shown below
// it, and the control that gets the focus.
struct ImageRefusal {
  int stringId = 0;
  int focus = 0;
  std::string detail;
};

// The digits of cells 0-14 in cell order.
using DataCellDigits = std::array<std::int32_t, kChecksumCell>;

// Reads and checks the fields as image creation does, in its order, and
// changes nothing. With `cells`, those digits stand in for the edits of cells
// 0-14, as a batch writes them before each run.
std::variant<ImagePlan, ImageRefusal> PlanImage(DialogServices& dialog, const DataCellDigits* cells = nullptr);

// The encoded digits in cell order, as WriteAudioDigits puts them into the edits.
DataCellDigits DataCellDigitsOf(const EncodedAudioNumber& encoded);

// The font the plan's code number is drawn with (nullptr when none is drawn).
const CodeNumberFont* FontOfPlan(const ImagePlan& plan, const Session& session);

// The image creation command: reads the layout settings and cell digits,
// validates them in a fixed order (stopping at the first bad field with its
// message and focus), shows checksum, code string, audio file and BLE code,
// renders the pattern and writes the bitmap file into the output folder.
CreateImageResult OnCreateImage(DialogServices& dialog, Session& session);

}  // namespace dotsmith
