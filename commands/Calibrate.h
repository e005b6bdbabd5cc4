#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/DialogServices.h"
#include "commands/PrinterProfiles.h"
#include "commands/Session.h"
#include "print/SheetLayout.h"

namespace dotsmith {

// The calibration sheet's paper and patches; lengths in micrometres.
struct CalibrationOptions {
  // Ends in ".pdf" for one PDF file, or ".png" for one PNG file a page,
  // NAME-1.png, NAME-2.png, ... (any letter case).
  std::string outputPath;
  PaperSize paper{210000, 297000};
  std::int64_t margin = 10000;
  std::int64_t side = 15000;
  std::int64_t gap = 5000;
};

// Resolutions the calibration sheet is made for: below 100 dpi the grid has no
// room for a key dot; above 2400 dpi the sheet's hundreds of large patches
// would take minutes to draw.
inline constexpr std::int32_t kMinCalibrationResolution = 100;
inline constexpr std::int32_t kMaxCalibrationResolution = 2400;

enum class CalibrationResult {
  kRefused,     // a field or option was refused with its message; nothing was written
  kNotWritten,  // the sheet could not be written; nothing was left behind
  kWritten,
};

// Makes the calibration sheet of the code in the cell fields at the resolution
// of its field: checks the resolution, then the cells (as image creation
// does), then the output name and the layout; reports every patch and the
// output path, then writes the pages and shows whether that worked. The
// fields are only read.
CalibrationResult OnMakeCalibrationSheet(DialogServices& dialog, const CalibrationOptions& options);

// The calibration window as it opens: the resolution of its field shown, and
// the variant that the dot-size and offset fields hold now, by its name.
void FillCalibrationFields(DialogServices& dialog);

// Shows the dot size and the offsets of the variant typed, in micrometres at
// the resolution of its field, as the sheet labels its patches; nothing while
// the text names no variant.
void ShowCalibrationMeasures(DialogServices& dialog);

// The printer profile of the variant typed at the resolution of its field.
// Refused with its message when the resolution is outside the calibration
// sheet's range, or when the text names no variant that the sheet of this
// resolution shows (the focus then on the variant).
std::optional<PrinterProfile> TypedCalibrationProfile(DialogServices& dialog);

// Puts the profile of the variant typed into the layout fields; false when
// it was refused, and no field changed.
bool ApplyCalibrationVariant(DialogServices& dialog);

// Saves the profile of the variant typed under the profile name typed (see
// SavePrinterProfile) and then puts it into the layout fields. False when the
// variant, the name or the settings file was refused (the focus then on the
// name, unless the variant was refused); no field changed then.
bool SaveCalibrationVariant(DialogServices& dialog, const SessionConfig& config);

}  // namespace dotsmith
