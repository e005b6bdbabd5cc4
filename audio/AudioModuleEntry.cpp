// The audio module's side of audio/AudioModule.h: its table, over the
// decoder, the encoder and the meter built into the module.
#include "audio/AudioModule.h"
#include "audio/Loudness.h"
#include "audio/Mp3Encoder.h"

namespace dotsmith {
namespace {

// A handle is the object's own address as void*, so these casts must name the very type that
// newMeter or newEncoder allocated.
LoudnessMeter* Meter(void* meter) { return static_cast<LoudnessMeter*>(meter); }
const LoudnessMeter* Meter(const void* meter) { return static_cast<const LoudnessMeter*>(meter); }
Mp3Encoder* Encoder(void* encoder) { return static_cast<Mp3Encoder*>(encoder); }

// Entries match the fields of AudioFunctions by position alone, so a field added or moved there
// must be added or moved here too. Objects are both allocated and deleted inside the module.
const AudioFunctions kFunctions = {
    DecodeAudio,
    DecodeAudioBytes,
    [](int channels, bool truePeak) -> void* { return new LoudnessMeter(channels, truePeak); },
    [](void* meter) { delete Meter(meter); },
    [](const void* meter) { return Meter(meter)->Ready(); },
    [](void* meter, const PcmBlock& block) { Meter(meter)->Add(block); },
    [](const void* meter) { return Meter(meter)->IntegratedLufs(); },
    [](const void* meter) { return Meter(meter)->TruePeakDb(); },
    [](const void* meter) { return Meter(meter)->SamplePeak(); },
    []() -> void* { return new Mp3Encoder(); },
    [](void* encoder) { delete Encoder(encoder); },
    [](void* encoder, int channels, int kbps) { return Encoder(encoder)->Open(channels, kbps); },
    [](void* encoder, const PcmBlock& block) { return Encoder(encoder)->Add(block); },
    [](void* encoder) { return Encoder(encoder)->Finish(); },
};

}  // namespace
}  // namespace dotsmith

// C linkage keeps the name unmangled, so that looking up kAudioFunctionsSymbol finds it; default
// visibility exports it even where the build hides symbols.
extern "C" __attribute__((visibility("default"))) const dotsmith::AudioFunctions* dotsmith_audio_functions() {
  return &dotsmith::kFunctions;
}
