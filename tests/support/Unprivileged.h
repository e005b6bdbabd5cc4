#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace dotsmith::testing {

// The user that a run as root drops to, so that file modes hold for it.
inline constexpr uid_t kNobody = 65534;

// Runs `body` as a user whom file modes bind: directly when the tests do not
// run as root, otherwise in a child process that has become nobody (a
// folder's mode does not stop root). Returns the body's result, or -1 when the
// child could not be made or could not drop its rights. Folders the body needs
// must be open to others. The child ends with _exit, so the test's own
// objects are cleaned up once, by the parent.
inline int RunUnprivileged(const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    const int result = body();
    std::fflush(nullptr);
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 126 ? -1 : WEXITSTATUS(status);
}

}  // namespace dotsmith::testing
