#pragma once

#include <ostream>

namespace dotsmith {

// Runs dotsmith-cli with its arguments; returns the exit status: 0 without an
// error message, 1 after one of the system's error messages, 2 for a usage error.
// With `errIsTerminal`, long work shows its progress on a line of `err` that
// it rewrites in place and clears when done.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

}  // namespace dotsmith
