#include "commands/SelectFile.h"

namespace dotsmith {

// Placeholder until audio file selection lands.
void OnSelectFile(DialogServices&, Session&) {}

}  // namespace dotsmith
