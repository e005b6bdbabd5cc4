/*
 * Sorts control ids into those LayoutFieldsAdapter sends to the main dialog and the rest.
 */
#include "commands/LayoutFields.h"

#include "res/ResourceIds.h"

namespace dotsmith {

bool IsLayoutField(int id) {
  switch (id) {
    case IDC_RESOLUTION:
    case IDC_DOT_1X1:
    case IDC_DOT_2X2:
    case IDC_KEYDOT_OFFSET:
    case IDC_INFODOT_OFFSET:
    case IDC_CALC_CHECKSUM: return true;
    // Holds only while the cell ids stay consecutive.
    default: return id >= IDC_CELL_0 && id <= IDC_CELL_15;
  }
}

}  // namespace dotsmith
