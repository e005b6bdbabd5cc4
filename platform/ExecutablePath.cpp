#include "platform/ExecutablePath.h"

#include <unistd.h>

#include <vector>

#include "platform/Paths.h"

namespace dotsmith {

std::string ExecutablePath() {
  // readlink does not say whether it cut the path: grow the buffer until the
  // answer leaves room to spare.
  for (std::size_t size = 256; size <= 65536; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
  }
  return {};
}

std::vector<std::string> ProgramFilePaths(std::string_view installedFolder, std::string_view buildFolder,
                                          std::string_view fileName) {
  const std::string folder = SplitAtLastSeparator(ExecutablePath()).folder;
  if (folder.empty()) return {};
  return {JoinPath(JoinPath(folder, installedFolder), fileName),
          JoinPath(JoinPath(JoinPath(folder, ".."), buildFolder), fileName)};
}

}  // namespace dotsmith
