#pragma once

#include <random>

#include "code/DotCode.h"

namespace dotsmith::testing {

// Sixteen cell digits 0-3, drawn one after the other from `random`.
inline CellDigits RandomCellDigits(std::mt19937& random) {
  std::uniform_int_distribution<int> digit(0, 3);
  CellDigits digits{};
  for (auto& d : digits) d = digit(random);
  return digits;
}

}  // namespace dotsmith::testing
