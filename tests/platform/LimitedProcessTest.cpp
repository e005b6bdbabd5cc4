#include "platform/LimitedProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace dotsmith {
namespace {

struct ChildRun {
  ProcessOutcome outcome;
  std::string received;
};

ChildRun RunChild(const std::function<int(int)>& work, const ProcessLimits& limits = {}) {
  ChildRun run;
  run.outcome = RunLimitedProcess(
      work,
      [&](const std::uint8_t* data, std::size_t size) {
        run.received.append(reinterpret_cast<const char*>(data), size);
        return run.received.size() <= (std::size_t{1} << 24);
      },
      limits);
  return run;
}

TEST(LimitedProcessTest, HandsBackWhatTheChildWritesAndItsStatus) {
  // More than a pipe holds at once, so the parent must read while the child writes.
  const std::string answer(std::size_t{3} << 20, 'x');
  const ChildRun run = RunChild([&](int fd) { return WriteAll(fd, answer.data(), answer.size()) ? 7 : 1; });
  EXPECT_EQ(run.outcome.end, ProcessEnd::kExited);
  EXPECT_EQ(run.outcome.status, 7);
  EXPECT_EQ(run.received, answer);
}

TEST(LimitedProcessTest, EndsAChildThatBreaksALimitAndSaysWhich) {
  // Spinning uses the CPU time; waiting uses the time by the clock.
  ChildRun spin = RunChild(
      [](int) {
        volatile unsigned long n = 0;
        for (;;) n = n + 1;
        return 0;
      },
      {1, 0, 30});
  EXPECT_EQ(spin.outcome.end, ProcessEnd::kOverTime);
  ChildRun wait = RunChild(
      [](int) {
        for (;;) pause();
        return 0;
      },
      {10, 0, 1});
  EXPECT_EQ(wait.outcome.end, ProcessEnd::kOverTime);
  EXPECT_EQ(wait.outcome.status, SIGKILL);
  // An abort, as a library gives on a failed allocation (the address
  // sanitizer would turn a crash into an exit status of its own).
  const ChildRun crash = RunChild([](int) -> int { std::abort(); });
  EXPECT_EQ(crash.outcome.end, ProcessEnd::kSignalled);
  EXPECT_EQ(crash.outcome.status, SIGABRT);
  // A receiver that refuses ends the child.
  const ChildRun flood = RunChild([](int fd) {
    const std::string chunk(1 << 16, 'y');
    for (;;) WriteAll(fd, chunk.data(), chunk.size());
    return 0;
  });
  EXPECT_EQ(flood.outcome.end, ProcessEnd::kStopped);
}

ChildRun RunProgram(const std::string& script, std::string_view input = {}, const ProcessLimits& limits = {}) {
  ChildRun run;
  run.outcome = RunLimitedProgram(
      {"/bin/sh", "-c", script}, input,
      [&](const std::uint8_t* data, std::size_t size) {
        run.received.append(reinterpret_cast<const char*>(data), size);
        return true;
      },
      limits);
  return run;
}

TEST(LimitedProcessTest, AProgramReadsItsInputAndIsHeldToTheSameLimits) {
  // Input and answer larger than a pipe holds; the standard error goes nowhere.
  const std::string input(std::size_t{3} << 20, 'z');
  const ChildRun echo = RunProgram("echo unseen >&2; cat; exit 7", input);
  EXPECT_EQ(echo.outcome.end, ProcessEnd::kExited);
  EXPECT_EQ(echo.outcome.status, 7);
  EXPECT_EQ(echo.received, input);
  EXPECT_EQ(RunProgram("while :; do :; done", {}, {1, 0, 30}).outcome.end, ProcessEnd::kOverTime);
  const ChildRun wait = RunProgram("exec sleep 30", {}, {10, 0, 1});
  EXPECT_EQ(wait.outcome.end, ProcessEnd::kOverTime);
  EXPECT_EQ(wait.outcome.status, SIGKILL);
  // A program that is not there ends as one that cannot be run.
  const ProcessOutcome missing =
      RunLimitedProgram({"/nonexistent/program"}, "", [](const std::uint8_t*, std::size_t) { return true; }, {});
  EXPECT_EQ(missing.end, ProcessEnd::kExited);
  EXPECT_EQ(missing.status, 127);
}

TEST(LimitedProcessTest, AChildCannotTakeMoreAddressSpaceThanItIsGiven) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
  const ChildRun run = RunChild(
      [](int) {
        try {
          std::vector<char> big(std::size_t{1} << 30, 1);
          return big[12345] == 1 ? 0 : 2;
        } catch (const std::bad_alloc&) {
          return 3;
        }
      },
      {10, std::int64_t{256} << 20, 30});
  EXPECT_EQ(run.outcome.end, ProcessEnd::kExited);
  EXPECT_EQ(run.outcome.status, 3);
}

}  // namespace
}  // namespace dotsmith
