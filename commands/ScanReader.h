#pragma once

#include "commands/ReadImage.h"

namespace dotsmith {

// The code reader of scan/ as the commands use it; lives as long as the process.
const PageReader& ScanCodeReader();

}  // namespace dotsmith
