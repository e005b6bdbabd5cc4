#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

// Path texts as the commands build and split them, with "/" between names.
namespace dotsmith {

inline constexpr char kPathSeparator = '/';

// Longest path the commands build, in bytes, without its terminator: the
// longest the system takes. A longer one is refused, never cut.
inline constexpr std::size_t kMaxPathBytes = PATH_MAX - 1;

struct SplitPath {
  std::string folder;  // the text before the last separator ("/" for a name in the root folder)
  std::string name;    // the text after it
};

// Splits at the last separator. A path without one is all name, with an
// empty folder.
SplitPath SplitAtLastSeparator(std::string_view path);

// `folder` + "/" + `name`, without doubling a separator that ends `folder`.
std::string JoinPath(std::string_view folder, std::string_view name);

// A relative path put behind the current folder; an absolute one unchanged.
// A relative path stays as it is when the current folder cannot be read.
std::string MakeAbsolute(std::string_view path);

}  // namespace dotsmith
