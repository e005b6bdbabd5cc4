#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Work that may not be trusted to end, or to stay within its memory, done in
// a child process under limits: its CPU time, its address space and the time
// it may take by the clock. The child hands its answer back through a pipe;
// a child that breaks a limit is ended, and the caller learns which way it
// ended, so that a hostile input costs a bounded time and memory and never
// brings down the program.
namespace dotsmith {

struct ProcessLimits {
  int cpuSeconds = 10;
  std::int64_t addressSpaceBytes = 0;  // 0: none
  int clockSeconds = 30;               // by the clock, from the start
};

enum class ProcessEnd {
  kExited,      // the child returned; `status` is what its work returned
  kOverTime,    // it used its CPU time or its time by the clock and was ended
  kSignalled,   // it ended on a signal of its own (`status`): a crash or an abort
  kStopped,     // the receiver refused what it sent, and it was ended
  kNotStarted,  // no pipe or no child could be made; `status` is the system's error number
};

struct ProcessOutcome {
  ProcessEnd end = ProcessEnd::kNotStarted;
  int status = 0;
};

// Runs `work` in a child process under `limits`. The child is a copy of this
// process that is not started afresh, so `work` may call only what is safe
// after a fork: in a process with other threads, a lock that one of them held
// at the fork stays locked in the child for ever (the memory allocators of
// the toolkits keep such locks). Work that needs more runs as a program of
// its own (RunLimitedProgram). `work` gets the descriptor of
// a pipe to write its answer to (see WriteAll) and returns the child's exit
// status; the child has no standard input or output and writes no core file.
// Everything the child writes is handed to `receive` in order, chunk by
// chunk, as it comes; `receive` returns false to refuse it. Returns once the
// child is gone; no child is left behind.
ProcessOutcome RunLimitedProcess(const std::function<int(int fd)>& work,
                                 const std::function<bool(const std::uint8_t* data, std::size_t size)>& receive,
                                 const ProcessLimits& limits);

// Runs the program `arguments[0]` (a path) with `arguments` in a child process
// under `limits`, with `input` as its standard input (read from its start;
// the child may seek in it) and nothing on its standard error. What it writes
// to its standard output is handed to `receive` as above; the outcome's
// status is its exit status, 127 when it could not be started. Nothing but
// what is safe after a fork runs between the fork and the program's start,
// so any process may call this, whatever its other threads do.
ProcessOutcome RunLimitedProgram(const std::vector<std::string>& arguments, std::string_view input,
                                 const std::function<bool(const std::uint8_t* data, std::size_t size)>& receive,
                                 const ProcessLimits& limits);

// Writes all `size` bytes at `data` to `fd`; false when that fails.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace dotsmith
