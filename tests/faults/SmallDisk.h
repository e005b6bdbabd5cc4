#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"

namespace dotsmith::testing {

// A folder on a tmpfs of its own, `bytes` large, so that writes into it meet a
// real full disk. Only root can mount one; Mounted() is false otherwise (or
// when the system refuses) and the folder is then an ordinary one.
class SmallDisk {
 public:
  explicit SmallDisk(long long bytes) {
    if (::geteuid() != 0 || dir_.Path().empty()) return;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const TempDir& Dir() const { return dir_; }

  // Remounts the disk read-only, so that even root cannot write to it.
  bool MakeReadOnly() {
    return mounted_ && ::mount(nullptr, dir_.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Takes up all but about `bytes` of the free space (rounded down to whole
  // blocks) with the file "filler".
  bool LeaveFree(long long bytes) {
    struct statvfs fs {};
    if (::statvfs(dir_.Path().c_str(), &fs) != 0) return false;
    const long long free = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    if (free <= bytes) return true;
    const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool filled = ::posix_fallocate(fd, 0, free - bytes) == 0;
    ::close(fd);
    return filled;
  }

 private:
  TempDir dir_;  // outlives the mount
  bool mounted_ = false;
};

// A folder whose disk can be made to fill after about `bytes` more bytes: a
// SmallDisk when one can be mounted, else an ordinary folder with the
// whole-file writer's failure seam.
class FillingDisk {
 public:
  FillingDisk() : disk_(1 << 20) {}
  ~FillingDisk() { AtomicFile::FailAfterBytesForTesting(-1); }

  void LeaveFree(long long bytes) {
    if (!disk_.Mounted() || !disk_.LeaveFree(bytes)) AtomicFile::FailAfterBytesForTesting(bytes);
  }
  const TempDir& Dir() const { return disk_.Dir(); }

  // The folder's entries other than the filler.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names = Dir().Entries();
    std::erase(names, "filler");
    return names;
  }

 private:
  SmallDisk disk_;
};

}  // namespace dotsmith::testing
