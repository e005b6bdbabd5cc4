#pragma once

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

// Audio preview: plays the file named by the sound root and the audio file
// field at the typed volume, asking for the sound root first when none is known.
void OnPlayAudio(DialogServices& dialog, Session& session);

// Releases the player of the last playback, if any (the close path calls it).
void ReleasePlayer(Session& session);

}  // namespace dotsmith
