#pragma once

#include <memory>
#include <vector>

#include "audio/PcmBlock.h"

namespace dotsmith {

// EBU R128 measures of one recording (libebur128).
class LoudnessMeter {
 public:
  // With `truePeak`, the true peak is measured too (four times oversampled,
  // which costs time); otherwise only the loudness and the sample peak.
  LoudnessMeter(int channels, bool truePeak);
  ~LoudnessMeter();
  LoudnessMeter(const LoudnessMeter&) = delete;
  LoudnessMeter& operator=(const LoudnessMeter&) = delete;

  // False when the meter could not be made; it then measures nothing.
  bool Ready() const;
  void Add(const PcmBlock& block);

  // Integrated loudness in LUFS; -infinity when everything lies below the gate.
  double IntegratedLufs() const;
  // Highest true peak of any channel, in dBTP; -infinity for silence.
  double TruePeakDb() const;
  // Highest absolute sample value of any channel (full scale 1).
  double SamplePeak() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  int channels_ = 0;
  bool truePeak_ = false;
  std::vector<float> interleaved_;
};

}  // namespace dotsmith
