/*
 * Answers questions about paths, the environment and the home folder through POSIX calls, and
 * creates private folder chains; nothing is cached, so each call sees the present state.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Paths.h"

namespace dotsmith {

bool PathExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // The system may give no size limit (-1), in which case 16384 bytes are used. `entry` points
  // into this buffer, so the folder's name is copied out before it goes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

// Recurses towards the root until it meets a folder that exists, then makes the missing ones from
// the top down as the calls return.
bool CreatePrivateFolders(const std::string& folder) {
  if (folder.empty()) return false;
  if (IsFolder(folder)) return true;
  const std::string parent = SplitAtLastSeparator(folder).folder;
  // A relative name's first folder has no parent text; the current folder is there.
  if (!parent.empty() && parent != folder && !CreatePrivateFolders(parent)) return false;
  if (::mkdir(folder.c_str(), S_IRWXU) == 0) return true;
  // Another process may have made it meanwhile.
  return errno == EEXIST && IsFolder(folder);
}

}  // namespace dotsmith
