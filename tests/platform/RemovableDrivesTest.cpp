#include "platform/RemovableDrives.h"

#include <gtest/gtest.h>

namespace dotsmith {
namespace {

TEST(RemovableDrives, MountTableGivesTheMountsOfRemovableDevices) {
  // Three mounts of /proc/self/mountinfo: the system disk, a pen with a
  // blank in its label (escaped as octal), and a FUSE mount of no device.
  const std::string mountInfo =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "91 22 8:17 / /media/user/KELPO\\040PEN rw,nosuid,nodev shared:50 - vfat /dev/sdb1 rw,fmask=0022\n"
      "95 22 0:50 / /tmp/pen rw,nosuid,nodev - fuse fusefat rw,user_id=0\n"
      "broken line\n";
  std::vector<std::string> asked;
  const std::vector<RemovableDrive> drives = RemovableMountsOf(mountInfo, [&](const std::string& name) {
    asked.push_back(name);
    return name == "sdb1";
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"sda1", "sdb1"}));
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].mountPoint, "/media/user/KELPO PEN");
  EXPECT_EQ(drives[0].device, "/dev/sdb1");
}

}  // namespace
}  // namespace dotsmith
