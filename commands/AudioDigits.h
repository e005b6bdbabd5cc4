#pragma once

#include <string>

#include "code/AudioNumber.h"
#include "commands/DialogServices.h"

namespace dotsmith {

// Writes the fifteen encoded digits into the cell edits, in digit order:
// position j goes to the edit of cell (j mod 4) * 4 + (j div 4). The checksum
// cell's edit is not written.
void WriteAudioDigits(DialogServices& dialog, const EncodedAudioNumber& encoded);

// The BLE code as audio file selection shows it: "0x%04X" from 1 to 3583
// (0x0DFF), otherwise "N/A".
std::string SelectionBleCodeText(std::int32_t bleCode);

}  // namespace dotsmith
