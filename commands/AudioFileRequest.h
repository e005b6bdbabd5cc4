#pragma once

#include <string_view>

#include "commands/DialogServices.h"

namespace dotsmith {

// The audio files of an audio folder, as its listings match them.
inline constexpr std::string_view kAudioFilePattern = "DS*.MP3";

// The open dialog in which an MP3 audio file is chosen, as audio file
// selection and audio preview ask for it.
inline FileDialogRequest AudioFileRequest() {
  FileDialogRequest request;
  request.defaultExtension = "mp3";
  request.filterDescription = "MP3ファイル";
  request.filterPattern = "*.mp3";
  return request;
}

}  // namespace dotsmith
