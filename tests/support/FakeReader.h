#pragma once

#include <deque>
#include <vector>

#include "code/DotCode.h"
#include "commands/ReadImage.h"

namespace dotsmith::testing {

// A double of the code reader: gives the queued outcomes one per page read,
// then `fallback`, and keeps the size and resolution of every page it saw.
class FakeReader : public PageReader {
 public:
  struct Seen {
    std::int32_t width;
    std::int32_t height;
    double dpi;
    bool all;
  };

  ReadOutcome ReadCode(const GrayImage& page) const override { return Next(page, false); }
  ReadOutcome ReadAllCodes(const GrayImage& page) const override { return Next(page, true); }

  mutable std::deque<ReadOutcome> outcomes;
  ReadOutcome fallback{{}, ReadFailure::kNoDots, "no dots"};
  mutable std::vector<Seen> seen;

 private:
  ReadOutcome Next(const GrayImage& page, bool all) const {
    seen.push_back({page.width, page.height, page.dpi, all});
    if (outcomes.empty()) return fallback;
    ReadOutcome next = std::move(outcomes.front());
    outcomes.pop_front();
    return next;
  }
};

// A reading of these cells from `tiles` tiles, centred at (x, y).
inline CodeReading Reading(const CellValues& cells, int tiles, double x = 0, double y = 0) {
  return {cells, ChecksumHolds(cells), tiles, x, y};
}

inline ReadOutcome Found(std::vector<CodeReading> codes) { return {std::move(codes), ReadFailure::kNone, {}}; }

}  // namespace dotsmith::testing
