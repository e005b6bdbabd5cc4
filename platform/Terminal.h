#pragma once

namespace dotsmith {

// Whether the process's standard error is a terminal, where a line that is
// rewritten in place can show progress; false for a file or a pipe.
bool StandardErrorIsTerminal();

}  // namespace dotsmith
