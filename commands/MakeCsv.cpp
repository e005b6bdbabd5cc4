#include "commands/MakeCsv.h"

namespace dotsmith {

// Placeholder until the CSV code list lands.
void OnMakeCsv(DialogServices&, Session&) {}

}  // namespace dotsmith
