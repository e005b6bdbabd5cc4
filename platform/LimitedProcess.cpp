#include "platform/LimitedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

// AddressSanitizer reserves terabytes of address space for its shadow memory,
// so under it an address-space limit would stop every child at its start.
#if defined(__SANITIZE_ADDRESS__)
#define DOTSMITH_ADDRESS_SPACE_RESERVED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOTSMITH_ADDRESS_SPACE_RESERVED 1
#endif
#endif

namespace dotsmith {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

void SetLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  ::setrlimit(resource, &limit);
}

// In the child: the limits, no core file, and the default end on the
// CPU-time signal whatever the parent set. Only calls that are safe after a
// fork.
void LimitChild(const ProcessLimits& limits) {
  SetLimit(RLIMIT_CORE, 0, 0);
  if (limits.cpuSeconds > 0) {
    SetLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 1);
  }
#ifndef DOTSMITH_ADDRESS_SPACE_RESERVED
  if (limits.addressSpaceBytes > 0) {
    SetLimit(RLIMIT_AS, static_cast<rlim_t>(limits.addressSpaceBytes), static_cast<rlim_t>(limits.addressSpaceBytes));
  }
#endif
  ::signal(SIGXCPU, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
}

// In the child, before its work: the limits and no standard streams.
[[noreturn]] void RunChild(const std::function<int(int)>& work, int readEnd, int writeEnd,
                           const ProcessLimits& limits) {
  ::close(readEnd);
  LimitChild(limits);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  int status = 1;
  try {
    status = work(writeEnd);
  } catch (...) {
    status = 1;
  }
  // Nothing of the parent's is flushed or destroyed here: the child ends at once.
  ::_exit(status);
}

ProcessOutcome Reap(pid_t child, bool killed, ProcessEnd killedAs) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (killed) return {killedAs, SIGKILL};
  if (WIFEXITED(status)) return {ProcessEnd::kExited, WEXITSTATUS(status)};
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // The CPU-time limit ends the child with SIGXCPU, or SIGKILL at its hard limit.
  if (signal == SIGXCPU || signal == SIGKILL) return {ProcessEnd::kOverTime, signal};
  return {ProcessEnd::kSignalled, signal};
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

namespace {

// Hands what `child` writes into `readEnd` to `receive` until it closes it,
// within the child's time by the clock; then reaps the child.
ProcessOutcome Follow(pid_t child, const Descriptor& readEnd,
                      const std::function<bool(const std::uint8_t* data, std::size_t size)>& receive,
                      const ProcessLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.clockSeconds);
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      ::kill(child, SIGKILL);
      return Reap(child, true, ProcessEnd::kOverTime);
    }
    pollfd wait{readEnd.Get(), POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) {
      ::kill(child, SIGKILL);
      return Reap(child, true, ProcessEnd::kStopped);
    }
    if (ready <= 0) continue;
    const ssize_t got = ::read(readEnd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      ::kill(child, SIGKILL);
      return Reap(child, true, ProcessEnd::kStopped);
    }
    if (got == 0) break;  // the child closed its end: it has ended or is ending
    if (!receive(buffer, static_cast<std::size_t>(got))) {
      ::kill(child, SIGKILL);
      return Reap(child, true, ProcessEnd::kStopped);
    }
  }
  return Reap(child, false, ProcessEnd::kExited);
}

}  // namespace

ProcessOutcome RunLimitedProcess(const std::function<int(int fd)>& work,
                                 const std::function<bool(const std::uint8_t* data, std::size_t size)>& receive,
                                 const ProcessLimits& limits) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {ProcessEnd::kNotStarted, errno};
  Descriptor readEnd(ends[0]);
  Descriptor writeEnd(ends[1]);
  const pid_t child = ::fork();
  if (child < 0) return {ProcessEnd::kNotStarted, errno};
  if (child == 0) RunChild(work, readEnd.Get(), writeEnd.Get(), limits);
  writeEnd.Close();
  return Follow(child, readEnd, receive, limits);
}

ProcessOutcome RunLimitedProgram(const std::vector<std::string>& arguments, std::string_view input,
                                 const std::function<bool(const std::uint8_t* data, std::size_t size)>& receive,
                                 const ProcessLimits& limits) {
  if (arguments.empty()) return {ProcessEnd::kNotStarted, EINVAL};
  // Everything the child needs is made before the fork: the input in a file
  // of its own in memory, the output pipe, the null device, the arguments.
  Descriptor in(::memfd_create("dotsmith-input", MFD_CLOEXEC));
  if (in.Get() < 0 || !WriteAll(in.Get(), input.data(), input.size()) || ::lseek(in.Get(), 0, SEEK_SET) != 0) {
    return {ProcessEnd::kNotStarted, errno};
  }
  Descriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (null.Get() < 0) return {ProcessEnd::kNotStarted, errno};
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {ProcessEnd::kNotStarted, errno};
  Descriptor readEnd(ends[0]);
  Descriptor writeEnd(ends[1]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));  // execv only reads them
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return {ProcessEnd::kNotStarted, errno};
  if (child == 0) {
    // The descriptors land on 0, 1 and 2 without their close-on-exec mark;
    // all others close at the start of the program.
    if (::dup2(in.Get(), STDIN_FILENO) < 0 || ::dup2(writeEnd.Get(), STDOUT_FILENO) < 0 ||
        ::dup2(null.Get(), STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    LimitChild(limits);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  writeEnd.Close();
  return Follow(child, readEnd, receive, limits);
}

}  // namespace dotsmith
