#pragma once

#include <array>
#include <string>
#include <vector>

#include "code/DotCode.h"
#include "scan/CodeReader.h"
#include "scan/LatticeModel.h"
#include "scan/TileOrientation.h"

// The last stages: what the cells of every tile say. Each cell is sampled
// (the dot nearest its centre), the dots are classified by direction once
// the step and the cell-centre shift are learnt from them, and the tiles'
// readings are put to a vote.
namespace dotsmith::scan {

// The dot found in one cell of one tile: its step from the cell's centre in
// parts of the cell's sides.
struct CellSample {
  int tile = 0, cell = 0;
  double u = 0, v = 0;
  Vec at;                        // the cell's centre on the page
  double width = 0, height = 0;  // the cell's sides, in page pixels
};

// A cell whose dot is to be read from the page.
struct MergedCell {
  int tile = 0, cell = 0;
  Vec at;      // the cell's centre on the page
  Vec ex, ey;  // the cell's sides on the page, right and down
};

struct CellSamples {
  std::vector<CellSample> samples;
  // Per cell, the places where it lies among grid dots and under no other
  // ink: where it ought to be read.
  std::array<int, kCellCount> open{};
  // The places whose dot has run together with dots beside it (at a corner
  // of the cell, where information dots of neighbouring cells meet a grid
  // dot) into one spot, and was not sampled: they are read from the page.
  std::vector<MergedCell> merged;
};

// Samples every cell of every tile the orientation places on the lattice.
CellSamples SampleCells(const LatticeModel& model, const Orientation& o, const std::vector<Spot>& spots,
                        const SpotIndex& index);

// One dot read as a cell value.
struct CellRead {
  int tile = 0;
  int cell = 0;
  int value = 0;
  double size = 0;  // the dot's step from the centre, in pitches along one axis
  Vec at;
};

// The dots classified, with what was learnt to classify them.
struct CellSteps {
  std::vector<CellRead> reads;
  double step = 0;                // the typical step, in pitches along one axis
  double shiftU = 0, shiftV = 0;  // the cell-centre shift common to every cell
  double wideU = 0, wideV = 0;    // how much further the last column's and row's centres lie off
};

CellSteps ClassifyCells(const std::vector<CellSample>& samples);

// Reads the places whose dot ran together with others from the page: the
// value whose place at the learnt step is clearly the darkest of the cell's
// four. Adds them to `steps`' readings.
void ReadMergedCells(const GrayImage& page, const std::vector<MergedCell>& merged, CellSteps& steps);

struct RegionReading {
  bool read = false;
  ReadFailure failure = ReadFailure::kNoGrid;
  std::string detail;
  CodeReading code;
  double weight = 0;  // readings behind the code
};

// The vote across tiles: a code when every rule of certainty holds, else a
// failure that says which did not.
RegionReading VoteCells(CellSteps steps, const std::array<int, kCellCount>& open);

}  // namespace dotsmith::scan
