#pragma once

#include <string_view>

#include "commands/DialogServices.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {

// The audio files of an audio folder, as its listings match them.
inline constexpr std::string_view kAudioFilePattern = "DS*.MP3";

// The open dialog in which an MP3 audio file is chosen, as audio file
// selection and audio preview ask for it.
inline FileDialogRequest AudioFileRequest() {
  FileDialogRequest request;
  request.defaultExtension = "mp3";
  request.filterDescription = LoadString(IDS_FILTER_MP3);
  request.filterPattern = "*.mp3";
  return request;
}

}  // namespace dotsmith
