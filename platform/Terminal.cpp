/*
 * Asks about descriptor 2 itself, so a redirection changes the answer.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace dotsmith {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace dotsmith
