#pragma once

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

// Audio file selection: asks for an MP3 file in an audio folder, makes the
// folder above it the sound root, and writes the file's code into the cell
// edits, or, with the dialog's option ticked, makes the images of every audio
// file of the folder.
void OnSelectFile(DialogServices& dialog, Session& session);

}  // namespace dotsmith
