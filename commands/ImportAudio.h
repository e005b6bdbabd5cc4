#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/DialogServices.h"

namespace dotsmith {

inline constexpr int kDefaultImportKbps = 128;

struct ImportRequest {
  std::string soundRoot;
  std::int32_t folderNumber = 0;
  std::vector<std::string> inputs;  // recordings and folders of recordings, in order
  bool normalize = false;           // even the loudness out (re-encodes)
  bool mono = false;                // mix down to one channel (re-encodes)
  std::optional<int> kbps;          // a bit rate asked for (re-encodes)
  // Titles chosen for the recordings, in the order ExpandImportInputs gives;
  // a missing or empty one takes the recording's own title.
  std::vector<std::string> titles;
  // Raised from any thread to stop: files already written stay, no other is.
  const std::atomic<bool>* cancel = nullptr;
  // Called with the steps done and the steps in all (two a recording: read,
  // then written), from the worker threads one call at a time.
  std::function<void(int done, int total)> progress;
};

// The recordings that `inputs` name: a file as it is, a folder's files whose
// extension is one of a recording, sorted by name as listings sort them.
// Folders that cannot be listed are added to `unlisted`.
std::vector<std::string> ExpandImportInputs(const std::vector<std::string>& inputs, std::vector<std::string>& unlisted);

// The open dialog in which a recording is added.
FileDialogRequest RecordingFileRequest();

// "D231300" followed by the folder number.
std::string AudioFolderName(std::int32_t folderNumber);

// The file numbers 0-127 that no file of the audio folder takes, lowest
// first; all of them for a folder that is not there; nullopt when it cannot
// be listed.
std::optional<std::vector<int>> FreeFileNumbers(const std::string& audioFolder);

// The title a recording gets unless one is chosen: its own title tag, else
// its file name without the extension. `broken` is set when its tag could
// not be read.
std::string DefaultTitle(const std::string& path, bool* broken = nullptr);

// Imports the recordings into the audio folder `folderNumber` of the sound
// root: every recording is read first and nothing is written unless each
// one can be; each then becomes the MP3 file of the lowest free number.
// Reports every file written and ends with the success message, or shows
// why nothing (or, cancelled or failed while writing, not everything) was
// written. True when every recording was written.
bool ImportRecordings(DialogServices& dialog, const ImportRequest& request);

}  // namespace dotsmith
