#include <algorithm>
#include <array>

#include "audio/Mp3Encoder.h"

// Built into the program and the audio module alike: checking a bit rate
// needs none of the audio libraries.
namespace dotsmith {

bool IsMp3BitRate(int kbps) {
  static constexpr std::array<int, 14> kBitRates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  return std::find(kBitRates.begin(), kBitRates.end(), kbps) != kBitRates.end();
}

}  // namespace dotsmith
