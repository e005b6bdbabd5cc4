/*
 * Finds mounted file systems on removable drives and ejects them. Listing asks UDisks2 over the
 * system bus for its managed objects and keeps the mounted file systems whose drive is flagged
 * removable; only if the bus or the service gives no answer are the mount table and sysfs read
 * instead. Ejecting has no such fallback: it picks one of the same entries by device number,
 * unmounts it and then powers off its drive.
 */
#include "platform/RemovableDrives.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace dotsmith {
namespace {

constexpr const char* kUdisks = "org.freedesktop.UDisks2";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kFilesystem = "org.freedesktop.UDisks2.Filesystem";
constexpr const char* kDrive = "org.freedesktop.UDisks2.Drive";

struct VariantFreer {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct ObjectFreer {
  void operator()(gpointer o) const { g_object_unref(o); }
};
struct ErrorFreer {
  void operator()(GError* e) const { g_error_free(e); }
};
using Variant = std::unique_ptr<GVariant, VariantFreer>;

// mountinfo escapes blanks, tabs, newlines and backslashes as octal.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view digits = text.substr(i + 1, std::min<std::size_t>(3, text.size() - i - 1));
    if (text[i] == '\\' && digits.size() == 3 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
      // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a blank; the loop then skips the three
      // digits.
      out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The kernel's removable flag belongs to the disk; a partition's folder
// under /sys/class/block lies inside its disk's.
bool KernelSaysRemovable(const std::string& name) {
  char resolved[PATH_MAX];
  if (::realpath(("/sys/class/block/" + name).c_str(), resolved) == nullptr) return false;
  std::string folder = resolved;
  struct stat info {};
  // Only a partition's folder holds a file named partition. For sdb1 the path ends in sdb/sdb1,
  // and cutting at the last slash leaves the disk's folder, where the removable flag is.
  if (::stat((folder + "/partition").c_str(), &info) == 0) folder = folder.substr(0, folder.rfind('/'));
  std::ifstream flag(folder + "/removable");
  char c = 0;
  return flag.get(c) && c == '1';
}

// The caller gets its own reference to the shared bus connection and must release it; null when
// the bus cannot be reached.
GDBusConnection* SystemBus() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return bus;
}

// Makes one blocking call to UDisks2 and waits at most 30 seconds. A floating `args` is consumed.
// The result is null on failure, which includes a reply of another type than `replyType`;
// `failure`, if given, then gets the message. A null `replyType` accepts any reply.
Variant Call(GDBusConnection* bus, const char* object, const char* interface, const char* method, GVariant* args,
             const char* replyType, std::string* failure = nullptr) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, kUdisks, object, interface, method, args,
                                                replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                30000, nullptr, &error);
  if (error != nullptr) {
    if (failure != nullptr) *failure = error->message;
    g_error_free(error);
  }
  return Variant(reply);
}

// The managed objects of UDisks2: path -> interface -> properties.
Variant ManagedObjects(GDBusConnection* bus) {
  return Call(bus, "/org/freedesktop/UDisks2", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", nullptr,
              "(a{oa{sa{sv}}})");
}

// Looks up the interface first and then the name; null when either is absent. The result holds a
// reference of its own.
Variant Property(GVariant* interfaces, const char* interface, const char* name) {
  Variant properties(g_variant_lookup_value(interfaces, interface, G_VARIANT_TYPE("a{sv}")));
  if (!properties) return nullptr;
  return Variant(g_variant_lookup_value(properties.get(), name, nullptr));
}

// UDisks2 sends paths as zero-terminated byte arrays, since a path need not be valid UTF-8. A
// missing value or one of another type gives an empty string.
std::string ByteString(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_BYTESTRING)) return {};
  return g_variant_get_bytestring(value);
}

// `object` is the target of Unmount and `driveObject` that of PowerOff; `number` is compared with
// st_dev to find the file system of a path.
struct UdisksFilesystem {
  std::string object;
  std::string driveObject;
  RemovableDrive drive;
  dev_t number = 0;
};

// Every mounted file system UDisks2 knows on a removable drive; nullopt-like
// empty with `answered` false when UDisks2 does not answer.
std::vector<UdisksFilesystem> UdisksFilesystems(GDBusConnection* bus, bool& answered) {
  std::vector<UdisksFilesystem> found;
  const Variant objects = ManagedObjects(bus);
  // Set before the early return, so that callers can tell no answer from an answer without drives.
  answered = objects != nullptr;
  if (!objects) return found;
  Variant dict(g_variant_get_child_value(objects.get(), 0));
  GVariantIter iter;
  g_variant_iter_init(&iter, dict.get());
  const gchar* path = nullptr;
  GVariant* interfaces = nullptr;
  // `path` points into the dictionary and is not freed, whereas `interfaces` is a new reference in
  // each round, which `owned` drops even on continue.
  while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &path, &interfaces)) {
    Variant owned(interfaces);
    const Variant mounts = Property(interfaces, kFilesystem, "MountPoints");
    const Variant driveObject = Property(interfaces, kBlock, "Drive");
    if (!mounts || !driveObject || g_variant_n_children(mounts.get()) == 0) continue;
    const std::string drivePath = g_variant_get_string(driveObject.get(), nullptr);
    // The drive's own properties tell whether it is removable.
    GVariantIter driveIter;
    // A drive is a separate object in the same dictionary, so a second iterator looks for it while
    // the outer one keeps its position.
    g_variant_iter_init(&driveIter, dict.get());
    const gchar* otherPath = nullptr;
    GVariant* otherInterfaces = nullptr;
    bool removable = false;
    while (g_variant_iter_next(&driveIter, "{&o@a{sa{sv}}}", &otherPath, &otherInterfaces)) {
      Variant other(otherInterfaces);
      if (drivePath != otherPath) continue;
      for (const char* name : {"Removable", "MediaRemovable", "Ejectable"}) {
        const Variant flag = Property(otherInterfaces, kDrive, name);
        if (flag && g_variant_get_boolean(flag.get())) removable = true;
      }
    }
    if (!removable) continue;
    UdisksFilesystem fs;
    fs.object = path;
    fs.driveObject = drivePath;
    // Only the first mount point is kept, though a file system may be mounted at several.
    Variant first(g_variant_get_child_value(mounts.get(), 0));
    fs.drive.mountPoint = ByteString(first.get());
    fs.drive.device = ByteString(Property(interfaces, kBlock, "PreferredDevice").get());
    if (const Variant label = Property(interfaces, kBlock, "IdLabel")) {
      fs.drive.label = g_variant_get_string(label.get(), nullptr);
    }
    if (const Variant number = Property(interfaces, kBlock, "DeviceNumber")) {
      fs.number = static_cast<dev_t>(g_variant_get_uint64(number.get()));
    }
    found.push_back(std::move(fs));
  }
  return found;
}

std::string MountInfoText() {
  std::ifstream in("/proc/self/mountinfo");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// In the line "36 25 8:17 / /media/pen rw shared:1 - vfat /dev/sdb1 rw", parts[4] is the mount
// point and the second field after the dash is /dev/sdb1, so `isRemovable` is asked about sdb1.
std::vector<RemovableDrive> RemovableMountsOf(std::string_view mountInfo,
                                              const std::function<bool(const std::string&)>& isRemovable) {
  std::vector<RemovableDrive> drives;
  std::istringstream lines{std::string(mountInfo)};
  for (std::string line; std::getline(lines, line);) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::vector<std::string> parts{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // The number of optional fields varies, so the source is counted from the dash and not from
    // the line's start.
    const auto dash = std::find(parts.begin(), parts.end(), "-");
    if (parts.size() < 5 || dash == parts.end() || std::distance(dash, parts.end()) < 3) continue;
    const std::string device = Unescaped(*(dash + 2));
    if (device.rfind("/dev/", 0) != 0 || !isRemovable(device.substr(device.rfind('/') + 1))) continue;
    drives.push_back({Unescaped(parts[4]), device, {}});
  }
  std::sort(drives.begin(), drives.end(),
            [](const RemovableDrive& a, const RemovableDrive& b) { return a.mountPoint < b.mountPoint; });
  return drives;
}

std::vector<RemovableDrive> ListRemovableDrives() {
  if (GDBusConnection* bus = SystemBus()) {
    std::unique_ptr<GDBusConnection, ObjectFreer> owned(bus);
    bool answered = false;
    std::vector<UdisksFilesystem> found = UdisksFilesystems(bus, answered);
    if (answered) {
      std::vector<RemovableDrive> drives;
      for (UdisksFilesystem& fs : found) drives.push_back(std::move(fs.drive));
      std::sort(drives.begin(), drives.end(),
                [](const RemovableDrive& a, const RemovableDrive& b) { return a.mountPoint < b.mountPoint; });
      return drives;
    }
  }
  return RemovableMountsOf(MountInfoText(), KernelSaysRemovable);
}

bool EjectDriveOf(const std::string& path, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = path;
    return false;
  }
  GDBusConnection* bus = SystemBus();
  if (bus == nullptr) {
    error = "no system bus";
    return false;
  }
  std::unique_ptr<GDBusConnection, ObjectFreer> owned(bus);
  bool answered = false;
  const std::vector<UdisksFilesystem> found = UdisksFilesystems(bus, answered);
  if (!answered) {
    error = "UDisks2 does not answer";
    return false;
  }
  // st_dev is the device number of the file system holding the path, so any file or folder on the
  // drive will do, not just the mount point.
  const auto match =
      std::find_if(found.begin(), found.end(), [&](const UdisksFilesystem& fs) { return fs.number == info.st_dev; });
  if (match == found.end()) {
    error = "not on a removable drive: " + path;
    return false;
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  // g_variant_new uses the builder up, which is why it is initialised again for the second call.
  // The unmount comes first, and a failure here leaves the drive powered.
  if (!Call(bus, match->object.c_str(), kFilesystem, "Unmount", g_variant_new("(a{sv})", &options), nullptr, &error)) {
    return false;
  }
  // If this call fails, the result is false although the file system is already unmounted.
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  return Call(bus, match->driveObject.c_str(), kDrive, "PowerOff", g_variant_new("(a{sv})", &options), nullptr,
              &error) != nullptr;
}

}  // namespace dotsmith
