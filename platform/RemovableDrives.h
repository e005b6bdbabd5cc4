#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Removable drives, such as the pen's storage when it is plugged in: listed
// through UDisks2 on the system bus (GIO's D-Bus client), or, where no UDisks2
// answers, from the process's mount table and the kernel's removable flags.
namespace dotsmith {

struct RemovableDrive {
  std::string mountPoint;
  std::string device;  // "/dev/sdb1"
  std::string label;   // the file system's label; may be empty
};

// The mounted file systems of removable drives, sorted by mount point.
std::vector<RemovableDrive> ListRemovableDrives();

// The mounts of `mountInfo` (the text of /proc/self/mountinfo) whose device
// is a block device for which `isRemovable` (its name: "sdb1") is true.
std::vector<RemovableDrive> RemovableMountsOf(std::string_view mountInfo,
                                              const std::function<bool(const std::string&)>& isRemovable);

// Unmounts the file system that holds `path` and powers its drive off,
// through UDisks2. False, with the reason in `error`, when that cannot be done.
bool EjectDriveOf(const std::string& path, std::string& error);

}  // namespace dotsmith
