#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/AudioNumber.h"
#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "platform/DirectoryListing.h"

namespace dotsmith {

// The CSV code list: asks for a CSV file name and writes one line for every
// audio file in the audio folders beside it; that folder becomes the sound root.
void OnMakeCsv(DialogServices& dialog, Session& session);

struct AudioFileCode {
  std::string fileName;
  EncodedAudioNumber encoded;  // fileNumberFits is false for a number no code carries
};

// The audio files of `folder`, whose bare name is `folderName`, with their
// codes, in the order of their lines in the CSV list; nullopt when the folder
// cannot be listed.
std::optional<std::vector<AudioFileCode>> ListAudioFileCodes(const std::string& folder, std::string_view folderName);

enum class FolderLines {
  kWritten,     // every line of the folder was appended (none for a folder without audio files)
  kTooLong,     // the folder's listing pattern would be longer than a path may be; nothing appended
  kUnreadable,  // the folder could not be listed; nothing appended
};

// Appends to `lines` the line of every "DS*.MP3" entry of the audio folder
// `folderName` inside `parentFolder`: folder name, file name, BLE code and the
// dot code with its computed checksum, each line ended by CR LF.
// `mp3Files`, when given, is the folder's listing of "*.MP3" entries already
// made (commands/NameScheme.h), of which the "DS*.MP3" ones are taken.
FolderLines WriteFolderLines(std::string_view folderName, std::string& lines, std::string_view parentFolder,
                             const DirectoryListing* mp3Files = nullptr);

}  // namespace dotsmith
