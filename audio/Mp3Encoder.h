#pragma once

#include <memory>
#include <string>

#include "audio/PcmBlock.h"

namespace dotsmith {

// Bit rates (kbit/s) at which an MP3 of 44.1 kHz can be written at a constant rate.
bool IsMp3BitRate(int kbps);

// Encodes 44.1 kHz samples into an MP3 file held in memory (libmp3lame
// through libavcodec), constant bit rate, with an Info frame that gives the
// exact length and no tag. Blocks must hold kMp3FrameSamples samples each,
// the last one fewer.
class Mp3Encoder {
 public:
  static constexpr int kMp3FrameSamples = 1152;

  Mp3Encoder();
  ~Mp3Encoder();
  Mp3Encoder(const Mp3Encoder&) = delete;
  Mp3Encoder& operator=(const Mp3Encoder&) = delete;

  // False when the encoder cannot be set up for these channels (1 or 2) and
  // this rate.
  bool Open(int channels, int kbps);
  // False once anything failed; later calls then do nothing.
  bool Add(const PcmBlock& block);
  // Flushes the encoder and returns the whole file; empty on failure.
  std::string Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dotsmith
