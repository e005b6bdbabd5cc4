#pragma once

#include <string>

#include "commands/DialogServices.h"

namespace dotsmith {

struct SyncRequest {
  std::string soundRoot;
  std::string destination;    // the pen's drive, or a folder on it
  bool deleteOthers = false;  // remove the scheme's files that the sound root does not hold
  bool eject = false;         // unmount and power the drive off afterwards
};

// Copies the audio folders of the sound root and their DS*.MP3 files into
// the destination, only the files whose bytes differ there. Names are
// matched without regard to letter case, as FAT matches them. The room the
// files need is checked first, and too little copies nothing. Each file is
// written beside its target, flushed, renamed and read back. Reports the
// counts of files copied, unchanged and deleted and the bytes written, then
// shows the success message; true when everything was done.
bool SyncSoundRoot(DialogServices& dialog, const SyncRequest& request);

}  // namespace dotsmith
