#pragma once

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

// The CSV code list: asks for a CSV file name and writes one line for every
// audio file in the audio folders beside it; that folder becomes the sound root.
void OnMakeCsv(DialogServices& dialog, Session& session);

}  // namespace dotsmith
