#pragma once

#include <functional>
#include <vector>

#include "scan/GrayImage.h"
#include "scan/LatticeModel.h"

// The fourth stage: where the tiles lie on a region's lattice and which way
// is up, told by the key dot that stands off the grid point of every tile's
// origin.
namespace dotsmith::scan {

// Where the tiles lie on the lattice: their origins' phase and their up.
struct Orientation {
  int phaseI = 0, phaseJ = 0;  // lattice point of a tile origin, modulo 4
  int upI = 0, upJ = -1;       // the tile's up as a lattice step
  double keyShift = 0;         // how far the key dot stands up from its grid point, in pitches
  bool found = false;
  int barePhases = 0;     // phases of the lattice whose points nearly all lack their own dot (see kBarePhaseShare)
  bool doubtful = false;  // the key phase the dots took may be a phase of grid dots: no other way may choose one
};

// The page's level at a point, bilinear; -1 outside the page.
double Sample(const GrayImage& page, Vec p);

// The orientation of the region `model` was fitted to; not found when the
// key dots cannot be told apart. Where `thenByInkCentres` is given and says
// so of that orientation, FindOrientationByInkCentres's instead, on the same
// places of the grid points.
Orientation FindOrientation(const GrayImage& page, const LatticeModel& model, const std::vector<Spot>& spots,
                            const SpotIndex& index,
                            const std::function<bool(const Orientation&)>& thenByInkCentres = nullptr);

// The orientation of a blurred capture's region by the key dots' shift
// alone, told by where the ink about each grid point centres (see
// FindInkCentre) rather than by the spots found: faint blurred dots that no
// threshold found, and the centres that their neighbours' blur pulled, leave
// the key dots a printer pixel or two off their points in doubt there.
Orientation FindOrientationByInkCentres(const GrayImage& page, const LatticeModel& model,
                                        const std::vector<Spot>& spots);

}  // namespace dotsmith::scan
