#pragma once

#include <functional>
#include <optional>
#include <string>

#include "audio/AudioDecoder.h"
#include "audio/PcmBlock.h"

// What the audio module offers the program. The module holds the decoder,
// the MP3 encoder and the loudness meter with the libraries they need
// (FFmpeg's and libebur128: some hundred and fifty libraries in all); the
// program loads it when it first decodes or makes a recording, so that every
// other run starts without them. The functions of audio/*.h in the program
// pass their calls on to this table. Titles are read and written by a module
// of their own (audio/TagModule.h), so that a batch reading the titles of a
// folder's recordings does not load all of those libraries for them.
namespace dotsmith {

struct AudioFunctions {
  DecodeResult (*decodeAudio)(const std::string& path, const DecodeSettings& settings,
                              const std::function<void(const PcmBlock&)>& sink);
  DecodeResult (*decodeAudioBytes)(const std::string& bytes, const DecodeSettings& settings,
                                   const std::function<void(const PcmBlock&)>& sink);

  // A loudness meter of the module, behind an opaque handle.
  void* (*newMeter)(int channels, bool truePeak);
  void (*deleteMeter)(void* meter);
  bool (*meterReady)(const void* meter);
  void (*meterAdd)(void* meter, const PcmBlock& block);
  double (*meterIntegratedLufs)(const void* meter);
  double (*meterTruePeakDb)(const void* meter);
  double (*meterSamplePeak)(const void* meter);

  // An MP3 encoder of the module, behind an opaque handle.
  void* (*newEncoder)();
  void (*deleteEncoder)(void* encoder);
  bool (*encoderOpen)(void* encoder, int channels, int kbps);
  bool (*encoderAdd)(void* encoder, const PcmBlock& block);
  std::string (*encoderFinish)(void* encoder);
};

// The module's function returning its table, which lives as long as the
// process.
using AudioFunctionsGetter = const AudioFunctions* (*)();
inline constexpr char kAudioModule[] = "dotsmith-audio.so";
inline constexpr char kAudioFunctionsSymbol[] = "dotsmith_audio_functions";

}  // namespace dotsmith
