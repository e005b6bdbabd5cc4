#pragma once

#include <cstddef>

// The reader's thresholds, each with the reason for its value. Distances are
// in pitches (grid point to grid point) unless said otherwise; a cell's own
// coordinates run from -0.5 to 0.5 across it.
namespace dotsmith::scan {

inline constexpr double kRadiansPerDegree = 3.14159265358979 / 180;

// --- Regions and the lattice
inline constexpr std::size_t kMinRegionNodes = 16;      // grid points a region needs before it is read: one tile
inline constexpr std::size_t kMinSmallRegionNodes = 6;  // grid points of a region looked at only to explain a refusal
inline constexpr double kMinInk = 0.45;  // pixels of full black a dot holds at least where its place can be trusted
inline constexpr int kBlockSide = 8;     // grid points per side of one piece of the fitted lattice: two tiles
// Dots whose 3 x 3 pixels about their centres hold at most this share of
// the ink about them (see CoreShare) were blurred by the capture over more
// than a pixel, by a Gaussian of sigma 1.05 pixels or more, and are placed
// by their blur wherever they lay among the pixels. Dots of a pixel or less
// blurred by sigma 0.8 or less hold 0.83 of it or more.
inline constexpr double kMaxBlurredCoreShare = 0.68;
// A grid this far off pieces of two tiles (a view through a lens, a slant)
// is fitted again in pieces of one tile, each with the margin of two grid
// points around it, and those are kept when they lie this much closer.
// Pieces of half a tile followed a region along information dots closely
// enough to read a wrong code from it.
inline constexpr double kBentResidual = 0.05;
inline constexpr int kSmallBlockSide = 4;
inline constexpr double kBetterFit = 0.8;
inline constexpr int kMinBlockDots = 12;  // grid dots a piece needs for its own fit, else the whole region's is used
// A grid dot this far off the fitted lattice, or three times the typical
// distance, is no grid dot (a key dot, a stray spot) and is left out.
inline constexpr double kMinTrustedResidual = 0.06;
// Grid dots lie on their lattice; a region followed along the information
// dots of neighbouring cells lies this far off it and holds no code.
inline constexpr double kMaxTypicalResidual = 0.12;

// A lattice through every second grid point of a code has a dot (the grid
// dot it passes over) within this distance of the middle of nearly every
// step; a code's own lattice at half its steps at most (see
// ShareOfStepsWithADotMidway). Such a lattice is no code's.
inline constexpr double kMidwayDot = 0.25;
inline constexpr double kMaxMidwayShare = 0.65;
inline constexpr std::size_t kMidwayNodes = 160;  // grid points whose two steps are looked at, at most about

// How far a lattice's pitch may lie from the one a print at its true size
// has at the page's stated resolution (a print shrunk or grown, a scan's
// own error).
inline constexpr double kPitchTolerance = 0.12;

// --- The key dot and the orientation
// A grid point's own dot lies within four times the grid dots' scatter
// about their places (along an axis), and within these bounds, of its place.
inline constexpr double kOwnDotOfScatter = 4;
inline constexpr double kMinOwnDot = 0.035;
inline constexpr double kMaxOwnDot = 0.1;
// A grid dot further than this off the fitted lattice along either axis
// (a key dot, an information dot taken for a grid dot) tells nothing of
// where the lattice lies.
inline constexpr double kMaxGridDotOffset = 0.25;
// A grid point closer than this to the page's edge may have lost its dot to
// the edge, and tells nothing of the key dot; further in, its dot is whole
// (a dot is a fifth of a pitch across at most).
inline constexpr double kEdgeMargin = 0.3;
// The key dot lies within this distance of its grid point along an axis,
// and this close to the axis (further, when it has run together with a
// neighbouring information dot).
inline constexpr double kKeySearch = 0.62;
inline constexpr double kOnAxis = 0.15;
inline constexpr double kNearAxis = 0.3;
// Two dots run together within this distance of a grid point hide whether
// the point holds its own dot.
inline constexpr double kMergedNearby = 0.25;
// A spot with more than this many times a grid dot's ink is dots run
// together, though its area may be under the plain dot's bound: a grid dot
// and the information dots of neighbouring cells that step towards it, whose
// centre stands off the grid point as a key dot's does.
inline constexpr double kMaxPlainDotMass = 1.5;
// Grid points of the empty phase needed to trust it, unless every one of
// them is empty and their part, counted against one point more, stands
// this far above every other phase's part of empty points (a clear cut).
inline constexpr int kMinEmptyPoints = 4;
inline constexpr double kClearCutMargin = 0.25;
// The key dot's shift, when it is told by the shift of its phase: at least
// this much (half a printer pixel at 1200 dpi), from at least this many
// points, and this many times the spread of their mean clear of nothing.
inline constexpr double kMinKeyShift = 0.025;
inline constexpr std::size_t kMinShiftPoints = 6;
inline constexpr double kKeyShiftSpreads = 4;
// The key dots' phase told by its shift leads the runner-up's by this much
// and this many times over.
inline constexpr double kKeyShiftLead = 0.015;
inline constexpr double kKeyShiftRatio = 1.6;
// A phase whose own dots stand off their points by this many times the grid
// dots' scatter (within a point's own dot) may be the key dots' phase.
inline constexpr double kRivalShiftOfScatter = 3;
// When the key dots leave their points empty, another phase whose points
// look this much like theirs (empty, a single dot on an axis by them) leaves
// the key dots' phase in doubt, as a runner-up this close does for the
// missing dots.
inline constexpr double kRivalKeyPhase = 0.7;
// On a blurred capture the key dots' shift is also told by the ink about
// the grid points (FindOrientationByInkCentres): a window as wide as a dot of a
// pixel that the capture blurred, moved this part of a pitch at most from
// the point (a key dot a printer pixel or two off it is reached, the dots
// of the cells about it are not); the shift of the key dots' phase stands
// this many times clear of every other phase's.
inline constexpr double kPointInkSigma = 1.0;  // pixels
inline constexpr double kMaxPointInkMove = 0.3;
inline constexpr double kInkShiftOverRunnerUp = 2;
// A phase of four points or more of which this share lacks its own dot is
// bare. A code leaves one phase bare, its key dots'; a lattice with two
// bare phases is another, through information dots (drawn from blurred
// dots run together, or from spots placed by their ink), and is not read
// on a blurred capture: one read another code whose checksum held.
inline constexpr double kBarePhaseShare = 0.9;
// The least scatter of grid dots taken for a small view's test: a dot's
// centre is found to a tenth of a page pixel or so, and a page pixel is a
// tenth of a pitch at the coarsest views read.
inline constexpr double kMinScatter = 0.01;
// The key dots told by the ink on the page, when the dots could not tell
// them. The key phase's ink rises from its points to a place up the key
// dot's half-axis by this many times any other phase's rise: two dots run
// together with a grid dot, the likest rival, rise a third as far or less.
inline constexpr double kInkLiftMargin = 2.5;
// ... and by this part of the ink at a typical phase's points: a key dot
// within a printer pixel of its point, whose rise is a noise's, is left to
// the dots.
inline constexpr double kMinInkLift = 0.25;
// Its points hold at most this part of the ink of the palest other phase's
// points, and its other half-axes at most this part of the key dot's: a
// grid dot left in place, or the ink of information dots about the key
// dot, holds more.
inline constexpr double kMaxKeyCentreInk = 0.7;
inline constexpr double kMaxOtherRayInk = 0.7;
// Points the phase's ink is averaged over, at least.
inline constexpr int kMinInkPoints = 8;
// The dots' choice of the key phase is refused where another phase's
// points hold less than this part of the ink at the chosen phase's points:
// those are the key dots' points (a shift the dots took for a key dot's was
// a grid dot's, pulled by the information dots run into it).
inline constexpr double kPalerRivalPhase = 0.8;

// A blurred capture that no reading took is read once more with every spot
// placed by its ink (see FindInkCentre): through a window of this many
// pixels, narrower than the blurred dot, so that the dots beside it weigh
// nothing, and moved this many pixels at most (further, the window slid
// onto a neighbour's ink).
inline constexpr double kSpotInkSigma = 0.8;
inline constexpr double kMaxSpotInkMove = 1.5;

// --- Cells
inline constexpr double kCellHalfSide = 0.42;  // a dot further along either axis belongs to a neighbouring cell
// A spot of dots run together lies at a cell's corner within this distance
// of it, along each axis: a grid dot and information dots of the cells
// about it that step towards it.
inline constexpr double kMergedAtCorner = 0.15;
// A place whose dot has run together with others is read from the page when
// one of its four places at the learnt step is this many gray levels darker
// than its centre, and this many times as dark as the next darkest: the
// others lie no nearer than a step from any dot but the corner's.
inline constexpr double kMinMergedDarkness = 8;
inline constexpr double kMergedDarkerThan = 2;
// That is done only where the grid dots hold more than this share of their
// ink in their cores (see CoreShare; a blur of sigma 1.5 pixels or so leaves
// less): blurred further, dots run together everywhere, and the darkest
// place at the step is as often a neighbour's. The dots of an office laser
// print, grown by the toner and blurred by up to a pixel, hold 0.45 or so.
// (Down to this share, the cells so read also filled in a tile placed by a
// grid dot's shift taken for the key dot's, which kPalerRivalPhase now
// refuses.)
inline constexpr double kMinCoreShareToReadMerged = 0.44;
// A cell's missing corner, placed by its other three corners, is in doubt
// when placing those by the plain grid dots about them moves it further
// than this: spots of dots run together pull it, and the cell's centre a
// quarter as far. Two spots of touching dots on either side of it pull it
// 0.4 at R 386 (one-pixel steps); half this bound also refused blurred and
// toner-grown prints that read right.
inline constexpr double kMaxCornerPull = 0.3;
// A second spot this close to the centre makes the cell's reading ambiguous.
inline constexpr double kRivalDistance = 0.35;
// A speck with this part of a grid dot's ink (the ringing of JPEG blocks)
// is no information dot, nor a rival to one.
inline constexpr double kMinDotMassOfGridDot = 0.2;
// A spot of more than this many times a grid dot's area (and a pixel) is
// two dots run together, or other ink; up to the second, two dots of one size.
inline constexpr double kMaxPlainDotArea = 1.8;
inline constexpr double kMaxPairArea = 2.6;
// A spot taken for two dots run together, to be parted, holds this many
// times a grid dot's ink at least: a larger spot of one dot's ink is a dot
// seen larger (a lens, a blur), or ink that is no dot.
inline constexpr double kMinPairMassOfGridDot = 1.5;

// --- Steps and the cell-centre shift
inline constexpr double kMaxAngle = 25.0;               // degrees an information dot may stray from its direction
inline constexpr double kClearAngle = 15.0;             // degrees within which a dot points clearly
inline constexpr double kFirstConfidentAngle = 22.0;    // the same, for the first round, before the shift is known
inline constexpr std::size_t kShiftSearchSample = 160;  // dots looked at for each candidate shift
inline constexpr std::size_t kMinConfidentDots = 4;     // confident dots needed to learn the step
// A cell centre lies at most half a printer pixel off the middle of its
// square, and an information dot steps one printer pixel at least: the shift
// learnt from the dots stays within this part of a step (a little over half,
// for the noise of its measure), and within this part of a pitch.
inline constexpr double kMaxShiftOfStep = 0.55;
inline constexpr double kMaxShiftSearch = 0.1;
// A tile is at most three printer pixels wider than four pitches, and a
// pitch six printer pixels at least: the last column's and row's cells are
// at most three ninths of their side wider than the others, and their
// centres lie off by half that.
inline constexpr double kMaxWideCellOffset = 0.17;
// Every information dot of a code steps the same distance: a step under
// this is no step, and readings under this part of the typical step or over
// this many times it (and a little) are some other spot.
inline constexpr double kMinStep = 0.02;
inline constexpr double kMinStepOfTypical = 0.45;
inline constexpr double kMaxStepOfTypical = 2;
inline constexpr double kStepSlack = 0.03;

// --- The vote
inline constexpr int kVoteMargin = 3;        // a cell's value needs this many readings for each against it
inline constexpr int kSupportShare = 4;      // ... and at least this part of the readings a typical cell has
inline constexpr int kMinAgreeingTiles = 2;  // tile positions whose every cell agrees with the code
// Tiles that must agree before a checksum that does not hold is believed:
// the nine of the smallest patch a code number is drawn over, less some.
inline constexpr int kMinTilesForWrongChecksum = 6;
// A reading whose sixteen directions all lie on one side is what a wrong
// shift makes of any code: it is refused when the shift learnt has this part
// of a step across that side.
inline constexpr double kMaxOneSidedShiftOfStep = 0.2;

// --- The page
// Codes whose centres lie within this part of the page's height of a row's
// first share its row, in reading order.
inline constexpr double kRowTolerance = 0.05;

}  // namespace dotsmith::scan
