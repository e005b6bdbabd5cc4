#include "commands/PlayAudio.h"

namespace dotsmith {

// Placeholder until audio preview lands.
void OnPlayAudio(DialogServices&, Session&) {}
void ReleasePlayer(Session&) {}

}  // namespace dotsmith
