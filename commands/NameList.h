#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dotsmith {

// How many names a message lists before it only counts the rest, so that a
// box over thousands of files still fits on the screen.
inline constexpr std::size_t kListedNamesCap = 20;

// The first `cap` names, one a line, then "… ほか N 件" for the N left out.
std::string ListNames(const std::vector<std::string>& names, std::size_t cap = kListedNamesCap);

}  // namespace dotsmith
