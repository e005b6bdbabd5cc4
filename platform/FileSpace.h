#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dotsmith {

struct FileSystemSpace {
  std::uint64_t freeBytes = 0;     // what an unprivileged writer may still use
  std::uint64_t clusterBytes = 1;  // the unit files take room in
};

// The room left on the file system that holds `path`; nullopt when the file
// system does not tell (some FUSE file systems report no size at all).
std::optional<FileSystemSpace> SpaceOf(const std::string& path);

// The size of the regular file at `path`; nullopt when there is none.
std::optional<std::uint64_t> FileSizeOf(const std::string& path);

}  // namespace dotsmith
