#pragma once

#include <string>

namespace dotsmith {

// Whether the file at `path` was written by this program, told by what every
// file of ours carries: the header our BMP writer makes (24-bit, square, the
// colour counts it states), the `Software` text chunk of our PNGs, the
// producer and the resolution key of our PDFs. False for every other file, and
// where there is none.
bool WrittenByDotsmith(const std::string& path);

}  // namespace dotsmith
