/*
 * Shows an encoded audio number in the dialog and formats BLE codes for display.
 */
#include "commands/AudioDigits.h"

#include "res/ResourceIds.h"

namespace dotsmith {

void WriteAudioDigits(DialogServices& dialog, const EncodedAudioNumber& encoded) {
  for (std::size_t j = 0; j < encoded.digits.size(); ++j) {
    dialog.WriteInt(IDC_CELL_0 + kDigitOrderCells[j], encoded.digits[j]);
  }
}

std::string SelectionBleCodeText(std::int32_t bleCode) {
  constexpr std::int32_t kMaxShownBleCode = 3583;
  // Both bounds are included: 3583 is still formatted, 0 and 3584 give "N/A".
  return bleCode >= 1 && bleCode <= kMaxShownBleCode ? FormatBleCode(bleCode) : "N/A";
}

}  // namespace dotsmith
