/*
 * Measures a recording by feeding interleaved copies of its planar blocks to one libebur128 state,
 * which the queries then read. The mode fixed at construction decides which queries can succeed. A
 * state that could not be made stays null: adding then does nothing, the loudness and true peak
 * are -infinity and the sample peak is 0.
 */
#include "audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dotsmith {

struct LoudnessMeter::State {
  ebur128_state* meter = nullptr;
  ~State() {
    if (meter != nullptr) ebur128_destroy(&meter);
  }
};

LoudnessMeter::LoudnessMeter(int channels, bool truePeak)
    : state_(std::make_unique<State>()), channels_(channels), truePeak_(truePeak) {
  const int mode = EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | (truePeak ? EBUR128_MODE_TRUE_PEAK : 0);
  // Checked before the cast, which would turn -1 into a huge unsigned count.
  if (channels > 0) state_->meter = ebur128_init(static_cast<unsigned>(channels), kOutputSampleRate, mode);
}

LoudnessMeter::~LoudnessMeter() = default;

bool LoudnessMeter::Ready() const { return state_->meter != nullptr; }

void LoudnessMeter::Add(const PcmBlock& block) {
  // The loop below indexes the planes by channels_, so a block with another channel count is
  // dropped whole.
  if (state_->meter == nullptr || block.channels != channels_ || block.samples <= 0) return;
  const auto samples = static_cast<std::size_t>(block.samples);
  const auto channels = static_cast<std::size_t>(channels_);
  interleaved_.resize(samples * channels);
  for (std::size_t c = 0; c < channels; ++c) {
    const float* plane = block.planes[c];
    // Sample 3 of channel 1 in a stereo block lands at 3 * 2 + 1 = 7.
    for (std::size_t i = 0; i < samples; ++i) interleaved_[i * channels + c] = plane[i];
  }
  ebur128_add_frames_float(state_->meter, interleaved_.data(), samples);
}

double LoudnessMeter::IntegratedLufs() const {
  double loudness = -std::numeric_limits<double>::infinity();
  if (state_->meter == nullptr || ebur128_loudness_global(state_->meter, &loudness) != EBUR128_SUCCESS) {
    return -std::numeric_limits<double>::infinity();
  }
  return loudness;
}

double LoudnessMeter::TruePeakDb() const {
  double peak = 0;
  for (int c = 0; truePeak_ && state_->meter != nullptr && c < channels_; ++c) {
    double channelPeak = 0;
    if (ebur128_true_peak(state_->meter, static_cast<unsigned>(c), &channelPeak) == EBUR128_SUCCESS) {
      peak = std::max(peak, channelPeak);
    }
  }
  // An amplitude of 0.5 gives about -6.02 dB; 0, also what remains without truePeak_, gives
  // -infinity.
  return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

double LoudnessMeter::SamplePeak() const {
  double peak = 0;
  for (int c = 0; state_->meter != nullptr && c < channels_; ++c) {
    double channelPeak = 0;
    if (ebur128_sample_peak(state_->meter, static_cast<unsigned>(c), &channelPeak) == EBUR128_SUCCESS) {
      peak = std::max(peak, channelPeak);
    }
  }
  return peak;
}

}  // namespace dotsmith
