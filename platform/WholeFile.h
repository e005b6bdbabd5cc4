#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace dotsmith {

// The bytes of the regular file at `path`; nullopt when it cannot be read or
// holds more than `limit` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

// Makes the folder `folder` (its parent must exist), with the permissions a
// plain mkdir gives. True when a folder is there afterwards.
bool CreateFolder(const std::string& folder);

}  // namespace dotsmith
