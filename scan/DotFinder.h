#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/GrayImage.h"

// The first stage of reading a page: the dark spots that may be dots, found
// by a threshold that follows the page's local white level, with the spots
// too large to be a dot (text, frame lines) left out.
namespace dotsmith::scan {

struct Spot {
  double x = 0;  // darkness-weighted centre, in pixels
  double y = 0;
  double mass = 0;  // summed darkness, in pixels of full black
  std::int32_t area = 0;
};

struct SpotField {
  std::vector<Spot> spots;
  double noise = 0;      // noise left after the smoothing, in gray levels
  bool tooMany = false;  // the page holds more dark spots than any code could
};

// Limits on what one page may make the reader hold.
inline constexpr std::size_t kMaxSpots = 2'000'000;

// The noise of the page in gray levels, from neighbouring pixels.
double PageNoise(const GrayImage& page);

// The page in linear light, its levels taken as encoded with a gamma of 2.2
// as a camera's are.
GrayImage LinearLight(const GrayImage& page);

// The spots of the page, found after a box smoothing of `side` pixels (1: none).
SpotField FindSpots(const GrayImage& page, std::int32_t side);

// The median ink of the given spots (a sample of them), summed over the page
// around each against the white of a ring about it, in pixels of full black:
// a dot printed smaller than one pixel of the page shows less than one pixel
// of ink, however it is blurred.
double MedianInk(const GrayImage& page, const std::vector<Spot>& spots);

}  // namespace dotsmith::scan
