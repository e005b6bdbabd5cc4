#pragma once

#include <string>
#include <vector>

#include "code/DotCode.h"
#include "scan/GrayImage.h"

// Reads dot codes back from a page: finds the dots, fits the grid, reads each
// tile's sixteen cells and takes a vote across tiles. A reading is given only
// when it is certain; otherwise the reader refuses and says why.
namespace dotsmith {

struct CodeReading {
  CellValues cells{};       // the sixteen cell values as read
  bool checksumOk = false;  // cell 15 is the checksum of cells 0-14
  int tiles = 0;            // tile positions whose reading agrees with `cells`
  double centreX = 0;       // centre of the area the code was read from,
  double centreY = 0;       // in pixels of the page
};

enum class ReadFailure {
  kNone,
  kNoDots,     // nothing on the page looks like a dot
  kNoGrid,     // dots, but no dot-code grid among them
  kUncertain,  // a grid, but too few tiles agree or a cell's vote is too close
  kTooFine,    // dots too small for the page's resolution: a finer scan is needed
};

struct ReadOutcome {
  std::vector<CodeReading> codes;  // the one code (or, for a whole page, every distinct code) read
  ReadFailure failure = ReadFailure::kNone;
  std::string detail;  // a short reason in English for a failure, for the message's detail line
  // For a whole page: every area a code was read from, each with its own
  // centre, before the areas of one code are joined in `codes`.
  std::vector<CodeReading> areas = {};
  // For one code: how many other distinct codes the page holds.
  int otherCodes = 0;
};

// One code: the best-supported reading of the page, or a failure.
ReadOutcome ReadCode(const GrayImage& page);

// Every distinct code of the page (a sheet of many patches), in reading order
// from the top-left; a failure only when none is read.
ReadOutcome ReadAllCodes(const GrayImage& page);

}  // namespace dotsmith
