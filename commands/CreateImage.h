#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "code/AudioNumber.h"
#include "commands/DialogServices.h"
#include "commands/DotLayout.h"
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

// One batch of images, kept by the batch loop for as long as it runs and
// handed to each image it makes.
struct BatchRun {
  // Set once the batch has shown the notice that its information dots reach
  // the reference dots: a batch shows it once, a single image each time.
  bool unreadableNoticeShown = false;
};

// What a batch does after one of its images.
enum class BatchStep { kGoOn, kStop };

struct BatchImageResult {
  CreateImageResult image = CreateImageResult::kRefused;
  BatchStep next = BatchStep::kStop;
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
  const ImageFormat* format = nullptr;  // the format the image is written in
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

// Reads the digits of the cell fields as image creation does: cells 0-14 (or
// `cells` in their place), and cell 15 unless the checksum is calculated,
// must each hold 0 to 3. The first that does not is refused.
std::optional<ImageRefusal> ReadCellDigits(DialogServices& dialog, bool calculateChecksum, CellDigits& digits,
                                           const DataCellDigits* cells = nullptr);

// Reads the resolution, the dot size (1 or 2, from its two buttons) and the
// offsets as image creation does, and checks them by FirstUnusableField. A
// resolution too low for any key dot is refused as the key-dot offset is;
// the refusal's detail names the range really allowed.
std::variant<DotLayout, ImageRefusal> ReadDotLayout(DialogServices& dialog);

// Shows the notice that the pen may not read the code when the information
// dots lie so far out that they reach the reference dots: each time, or once
// in `batch` when one is given.
void NoticeUnreadableInfoDots(DialogServices& dialog, const PatternSettings& settings, BatchRun* batch = nullptr);

// Shows, once a session (as `shown` records), that the code number is drawn
// without its font when `font` (if any) has none.
void NoticeMissingFont(DialogServices& dialog, ShownNotices& shown, const CodeNumberFont* font);

// The code of `digits`: the checksum digit is computed into the last cell
// when `calculateChecksum` is on, and taken as it stands otherwise.
CellValues CompleteCode(CellDigits& digits, bool calculateChecksum);

// Reads and checks the fields as image creation does, in its order, for an
// image in `format`, and changes nothing. With `cells`, those digits stand in
// for the edits of cells 0-14, as a batch writes them before each run.
std::variant<ImagePlan, ImageRefusal> PlanImage(DialogServices& dialog, const ImageFormat& format,
                                                const DataCellDigits* cells = nullptr);

// The encoded digits in cell order, as WriteAudioDigits puts them into the edits.
DataCellDigits DataCellDigitsOf(const EncodedAudioNumber& encoded);

// The font the plan's code number is drawn with (nullptr when none is drawn).
const CodeNumberFont* FontOfPlan(const ImagePlan& plan, const SessionServices& services);

// Writes the plan's checksum digit, code string, audio file and BLE code into
// the fields, enables audio preview, and warns when the information dots
// would touch the reference dots (once in `batch`, when one is given), as
// image creation does before it draws.
void ShowPlannedCode(DialogServices& dialog, const ImagePlan& plan, BatchRun* batch = nullptr);

// The image creation command: reads the layout settings and cell digits,
// validates them in a fixed order (stopping at the first bad field with its
// message and focus), shows checksum, code string, audio file and BLE code,
// renders the pattern and writes the image file, in the session's format,
// into the output folder, then says so. A file of other bytes is replaced
// only once the user agrees.
CreateImageResult OnCreateImage(DialogServices& dialog, Session& session);

// Image creation as one image of `batch`: as OnCreateImage, but without the
// success message and without asking before a file is replaced (the batch
// asked before it began). The batch is to stop after a refusal of the fields
// (its every other image would be refused the same way), after an image that
// could not be made or written, and after one that does not read back as
// written; it goes on after any other written image.
BatchImageResult CreateBatchImage(DialogServices& dialog, Session& session, BatchRun& batch);

}  // namespace dotsmith
