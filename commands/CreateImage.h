#pragma once

#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "platform/Paths.h"

namespace dotsmith {

enum class CreateImageResult {
  kRefused,     // a field was refused; its message was shown and nothing changed
  kNotWritten,  // the fields were updated but the image could not be made or written
  kWritten,
};

// The image creation command: reads the layout settings and cell digits,
// validates them in a fixed order (stopping at the first bad field with its
// message and focus), shows checksum, code string, audio file and BLE code,
// renders the pattern and writes the bitmap file into the output folder.
CreateImageResult OnCreateImage(DialogServices& dialog, Session& session);

}  // namespace dotsmith
