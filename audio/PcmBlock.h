#pragma once

namespace dotsmith {

// Every recording is brought to this rate before it is measured or encoded.
inline constexpr int kOutputSampleRate = 44100;

// A run of decoded samples: one plane of 32-bit floats (full scale ±1) per
// channel, `samples` long each. The planes belong to the decoder and are
// valid only during the call they are handed to.
struct PcmBlock {
  const float* const* planes = nullptr;
  int channels = 0;
  int samples = 0;
};

}  // namespace dotsmith
