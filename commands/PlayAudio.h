#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

// Audio preview: plays the file named by the sound root and the audio file
// field at the typed volume, asking for the sound root first when none is known.
void OnPlayAudio(DialogServices& dialog, Session& session);

struct PlaybackResult {
  bool started = false;
  std::string failure;  // why not, when it did not start
};

// Releases the last player, then plays `path` at the player volume that
// `typedVolume` scales to. Returns at once; the player stays in the session.
PlaybackResult PlayAudioFile(Session& session, const std::string& path, std::int32_t typedVolume);

// The player volume of a typed volume: its square over 100 (so 50 gives 25
// and anything from -9 to 9 gives 0), the magnitude first clamped to 46340 so
// that the square fits in 32 bits, the result clamped to the player's range.
int ScaleVolume(std::int32_t typedVolume);

// The sound root of a file chosen in an audio folder: the folder two levels
// above it, "/" for a file near the top. A relative name is taken from the
// current folder.
std::string SoundRootOfChosenFile(std::string_view path);

// Releases the player of the last playback, if any (the close path calls it).
void ReleasePlayer(Session& session);

}  // namespace dotsmith
