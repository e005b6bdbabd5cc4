/*
 * Reads a code's digits from the cell fields and completes them into cell values.
 */
#include "commands/CodeFields.h"

#include "res/ResourceIds.h"

namespace dotsmith {

bool ReadCellDigits(DialogServices& dialog, CellDigits& digits) {
  // With calculation on, the checksum cell is not read and its entry in `digits` stays as the
  // caller left it.
  const int last = dialog.IsChecked(IDC_CALC_CHECKSUM) ? kChecksumCell - 1 : kChecksumCell;
  for (int i = 0; i <= last; ++i) {
    const std::int32_t digit = dialog.ReadInt(IDC_CELL_0 + i);
    if (digit < 0 || digit > 3) {
      dialog.ShowMessage(IDS_ERR_DIGIT_RANGE, MessageStyle::kOk);
      dialog.SetFocus(IDC_CELL_0 + i);
      return false;
    }
    digits[static_cast<std::size_t>(i)] = digit;
  }
  return true;
}

CellValues CompleteCode(CellDigits& digits, bool calculateChecksum) {
  CellValues values = BuildCellValues(digits, 0);
  // The checksum is computed from the built values, and the last value is set only once its digit
  // is final.
  if (calculateChecksum) digits[kChecksumCell] = ComputeChecksum(values);
  values[kChecksumCell] = CellValue(kChecksumCell, digits[kChecksumCell]);
  return values;
}

}  // namespace dotsmith
