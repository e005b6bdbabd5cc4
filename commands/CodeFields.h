#pragma once

#include "code/DotCode.h"
#include "commands/DialogServices.h"

namespace dotsmith {

// Reads the digits of the cell fields as image creation reads them: cells
// 0-14, and cell 15 while checksum calculation is off, must each hold 0 to 3.
// The first that does not is refused with message 107 and gets the focus;
// the result is then false and `digits` half filled.
bool ReadCellDigits(DialogServices& dialog, CellDigits& digits);

// The code of `digits`: the checksum digit is computed into the last cell
// when `calculateChecksum` is on, and taken as it stands otherwise.
CellValues CompleteCode(CellDigits& digits, bool calculateChecksum);

}  // namespace dotsmith
