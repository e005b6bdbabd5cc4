/*
 * Splits, joins and completes path texts without checking that they exist or tidying "." and "..".
 */
#include "platform/Paths.h"

#include <unistd.h>

#include <vector>

namespace dotsmith {

SplitPath SplitAtLastSeparator(std::string_view path) {
  const std::size_t at = path.rfind(kPathSeparator);
  if (at == std::string_view::npos) return {std::string(), std::string(path)};
  // The root folder keeps its separator, so that it never becomes an empty path.
  const std::string_view folder = at == 0 ? path.substr(0, 1) : path.substr(0, at);
  // "/a" gives "/" and "a"; "a/b/" gives "a/b" and an empty name.
  return {std::string(folder), std::string(path.substr(at + 1))};
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gets the separator too: "" and "a" give "/a".
  if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
  path += name;
  return path;
}

std::string MakeAbsolute(std::string_view path) {
  if (!path.empty() && path.front() == kPathSeparator) return std::string(path);
  std::vector<char> buffer(4096);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::string(path);
  return JoinPath(buffer.data(), path);
}

}  // namespace dotsmith
