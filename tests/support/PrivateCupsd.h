#pragma once

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

// A print server of the test's own: cupsd on a local socket in a temporary
// folder, with its configuration, spool, logs and queues there too, started
// by the test and stopped by its process number. The library is pointed at it
// through CUPS_SERVER while it runs. Queues print into files. A socket file of
// its own, unlike a network port, cannot be taken or answered by another
// test's server running at the same time.
namespace dotsmith::testing {

// A loopback port held by the test, bound but not listening: a connection to
// it is refused, and no other process can take it while it is held.
class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~RefusingLoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

  // The port; 0 when none could be bound.
  int Port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// Whether a server listens on the local socket `path`.
inline bool Answers(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return connected;
}

class PrivateCupsd {
 public:
  PrivateCupsd() {
    // Run as root, cupsd runs its filters as the lp user, who must reach the
    // queues' PPD files and the spool.
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
    for (const char* folder : {"etc", "spool", "spool/tmp", "log", "cache", "state", "out", "ppd"}) {
      std::filesystem::create_directories(dir_ / folder);
      ::chmod((dir_ / folder).c_str(), 0755);
    }
    ::chmod((dir_ / "spool/tmp").c_str(), 01777);
    if (::access("/usr/sbin/cupsd", X_OK) != 0) {
      failure_ = "no cupsd at /usr/sbin/cupsd (install cups-daemon)";
      return;
    }
    Start();
  }

  ~PrivateCupsd() {
    if (Running()) {
      if (previousServer_) {
        ::setenv("CUPS_SERVER", previousServer_->c_str(), 1);
      } else {
        ::unsetenv("CUPS_SERVER");
      }
      cupsSetServer(nullptr);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool Running() const { return !server_.empty(); }
  // Why it is not running.
  const std::string& Failure() const { return failure_; }

  // Adds queue `name`, enabled, printing into the file OutputOf(name), with
  // the PPD text `ppd`. Empty on success, else lpadmin's words.
  std::string AddQueue(const std::string& name, const std::string& ppd) {
    const std::string file = dir_ / ("ppd/" + name + ".ppd");
    WriteFileBytes(file, ppd);
    const ToolRun run = RunTool("CUPS_SERVER=" + server_ + " lpadmin -p " + name + " -E -v file://" + OutputOf(name) +
                                " -P " + Quoted(file));
    return run.status == 0 ? std::string() : run.output;
  }

  // The file a queue's jobs are printed into; each job replaces it.
  std::string OutputOf(const std::string& name) const { return dir_ / ("out/" + name + ".out"); }

  // Runs a CUPS tool (lpadmin, cupsdisable, ...) against this server.
  ToolRun Tool(const std::string& command) const { return RunTool("CUPS_SERVER=" + server_ + " " + command); }

  // Starts cupsd on its socket; it runs once Running() says so.
  void Start() {
    const std::string socket = dir_ / "cups.sock";
    WriteFileBytes(dir_ / "etc/cupsd.conf", "Listen " + socket +
                                                "\nLogLevel warn\nBrowsing No\nDefaultAuthType None\n"
                                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                                "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                                                "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                                                "</Policy>\n");
    WriteFileBytes(dir_ / "etc/cups-files.conf",
                   "FileDevice Yes\nServerRoot " + dir_ / "etc" + "\nRequestRoot " + dir_ / "spool" + "\nTempDir " +
                       dir_ / "spool/tmp" + "\nCacheDir " + dir_ / "cache" + "\nStateDir " + dir_ / "state" +
                       "\nAccessLog " + dir_ / "log/access_log" + "\nErrorLog " + dir_ / "log/error_log" +
                       "\nPageLog " + dir_ / "log/page_log" + "\n");
    const std::string conf = dir_ / "etc/cupsd.conf", files = dir_ / "etc/cups-files.conf",
                      log = dir_ / "log/cupsd.out";
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // cupsd listens within a fraction of a second; one that has not in ten
    // seconds, or has ended, cannot start here.
    for (int i = 0; i < 400 && pid_ > 0; ++i) {
      if (Answers(socket)) {
        server_ = socket;
        if (const char* previous = std::getenv("CUPS_SERVER")) previousServer_ = previous;
        ::setenv("CUPS_SERVER", server_.c_str(), 1);
        // The library keeps the server it first found: it looks again.
        cupsSetServer(nullptr);
        return;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    failure_ = "cupsd did not start: " + ReadFileBytes(log) + ReadFileBytes(dir_ / "log/error_log");
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string server_;
  std::optional<std::string> previousServer_;
  std::string failure_;
};

// The PPD that the driver index offers for `uri` ("drv:///..." or a driver
// program's "name://..."), as cups-driverd writes it; empty when none.
inline std::string DriverPpd(const std::string& uri) {
  const ToolRun run = RunTool("(/usr/lib/cups/daemon/cups-driverd cat " + Quoted(uri) + " 2>/dev/null)");
  return run.status == 0 && run.output.starts_with("*PPD-Adobe") ? run.output : std::string();
}

// The same PPD with its driver filter taken out, so that a job leaves the
// CUPS raster the driver would receive, made with all of the driver's
// options, instead of the printer's own language.
inline std::string RasterOnlyPpd(const std::string& ppd) {
  std::string out;
  std::size_t start = 0;
  bool replaced = false;
  while (start < ppd.size()) {
    std::size_t end = ppd.find('\n', start);
    if (end == std::string::npos) end = ppd.size();
    const std::string line = ppd.substr(start, end - start);
    if (line.rfind("*cupsFilter", 0) == 0) {
      if (!replaced && line.find("application/vnd.cups-raster") != std::string::npos) {
        out += "*cupsFilter2: \"application/vnd.cups-raster application/vnd.cups-raster 0 -\"\n";
        replaced = true;
      }
    } else {
      out += line + "\n";
    }
    start = end + 1;
  }
  return out;
}

}  // namespace dotsmith::testing
