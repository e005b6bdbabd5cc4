#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "audio/PcmBlock.h"

// Decoding any recording that FFmpeg's libraries read into 44.1 kHz float
// samples of one or two channels, through a filter graph that converts the
// rate and the channels and, when asked, applies a gain and a peak limiter.
namespace dotsmith {

enum class DecodeProblem {
  kNone,
  kCannotOpen,     // the file could not be opened or its format is not known
  kNoAudioStream,  // a file of a known format that holds no audio
  kDamaged,        // the audio could not be decoded to its end
  kCutShort,       // the file ends before the length its header states
  kTooLong,        // longer than kMaxRecordingSeconds
  kCancelled,      // the cancel flag was raised
  kFailed,         // the filter graph or memory failed
};

// The longest recording taken: a card's sound is seconds long, and a limit
// keeps a mistaken input (a whole album, an endless stream) from running on.
inline constexpr double kMaxRecordingSeconds = 30 * 60;

struct DecodeSettings {
  bool mono = false;  // mix every channel down to one; otherwise one or two are kept
  double gainDb = 0;
  // When set, sample peaks are held at or below this level (dBFS) by a
  // look-ahead limiter after the gain.
  std::optional<double> peakLimitDb;
  // When not 0, every block but the last holds exactly this many samples.
  int blockSamples = 0;
  const std::atomic<bool>* cancel = nullptr;
};

struct DecodeResult {
  DecodeProblem problem = DecodeProblem::kNone;
  int channels = 0;       // of the blocks handed out
  long long samples = 0;  // per channel, at kOutputSampleRate
  bool isMp3 = false;     // an MPEG audio layer III stream in an MP3 file
  double Seconds() const { return static_cast<double>(samples) / kOutputSampleRate; }
};

// Decodes `path` from start to end, handing each block to `sink` in order.
// Nothing is handed out for a file that cannot be opened; a problem found
// later ends the run with the blocks so far handed out.
DecodeResult DecodeAudio(const std::string& path, const DecodeSettings& settings,
                         const std::function<void(const PcmBlock&)>& sink);

// As DecodeAudio, for a file held in memory.
DecodeResult DecodeAudioBytes(const std::string& bytes, const DecodeSettings& settings,
                              const std::function<void(const PcmBlock&)>& sink);

}  // namespace dotsmith
