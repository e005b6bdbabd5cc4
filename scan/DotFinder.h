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

// How the page is looked at for spots: its levels as stored or in linear
// light (taken as encoded with a gamma of 2.2, as scanners and cameras store
// them); as they are, smoothed by a box, or through a small Gaussian matched
// to the dots' size, whose faint dots stand out of the noise left after it.
struct SpotFilter {
  bool linear = false;
  std::int32_t box = 1;    // side of a box mean, in pixels (1: none)
  std::int32_t order = 0;  // the Gaussian's binomial order, even: sigma sqrt(order) / 2 pixels (0: none)
  // With the Gaussian: a pixel is dark this many times the noise left after
  // it, and this share of its white, under the white.
  double noiseFactor = 4;
  double minDarkness = 0.05;
};

// The spots of the page, as `filter` shows them. With `share` > 1 as many
// findings run side by side, and each holds that share of the memory for
// runs and spots that a page leaves. `pageNoise`, when not negative, is what
// PageNoise gave for the page: a look at the page as stored, whose noise is
// that, takes it rather than measuring it again.
SpotField FindSpots(const GrayImage& page, const SpotFilter& filter, int share = 1, double pageNoise = -1);

// The median ink of the given spots (a sample of them), summed in linear
// light over the page around each against the white of a ring about it, in
// pixels of full black:
// a dot printed smaller than one pixel of the page shows less than one pixel
// of ink, however it is blurred.
double MedianInk(const GrayImage& page, const std::vector<Spot>& spots);

// The share of the given spots' ink (a sample of them, summed) that lies in
// the 3 x 3 pixels about their centres, of the ink in the 7 x 7 about them,
// in linear light. For dots of a pixel, 0.83 or more where the capture
// blurred them by a Gaussian of sigma 0.8 pixels or less, 0.71 for sigma 1,
// 0.66 for 1.1, 0.58 for 1.25 and 0.47 for 1.5; larger dots hold less.
// Other dots within three pixels of them lower it, and faint dots found
// where noise darkened their middle raise it.
double CoreShare(const GrayImage& page, const std::vector<Spot>& spots);

// Where the ink about (x, y) centres: a Gaussian window of `sigma` pixels
// over the 7 x 7 pixels about it, moved to the centroid of the ink under
// it, in linear light against the white of a ring of pixels 4 from the
// start, until it stays. A blurred dot too faint to pass any threshold is
// placed by it, and the dots a few pixels beside it weigh almost nothing.
// Not found by the page's edge, where the window holds no ink, or where it
// would move further than `maxMove` pixels. `levels` is room for the ring.
struct InkCentre {
  double x = 0, y = 0;
  bool found = false;
};
InkCentre FindInkCentre(const GrayImage& page, double x, double y, double sigma, double maxMove,
                        std::vector<int>& levels);

// The spots, each placed where FindInkCentre finds its ink (through a
// window of `sigma`, moved `maxMove` pixels at most), or left where it was.
std::vector<Spot> PlaceByInk(const GrayImage& page, const std::vector<Spot>& spots, double sigma, double maxMove);

}  // namespace dotsmith::scan
