#pragma once

#include <string>
#include <string_view>
#include <vector>

// Directory listing with wildcard patterns, as the commands expect it: names
// match a pattern of "*" and "?" without regard to ASCII letter case, and the
// entries come sorted by name, so that every run lists them in the same order.
namespace dotsmith {

struct DirectoryEntry {
  std::string name;  // the bare name, without the folder
  bool isDirectory = false;
};

// Whether `name` matches `pattern`: "*" stands for any run of bytes (none
// included), "?" for exactly one character (one UTF-8 sequence); ASCII
// letters match either case, other bytes only themselves.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Orders names case-insensitively (ASCII), ties by their bytes.
bool NameLess(std::string_view a, std::string_view b);

// The entries of `folder` whose names match `pattern`, sorted by NameLess;
// "." and ".." are never listed. A symbolic link counts as a directory when
// it leads to one. A folder that is missing or cannot be read yields nothing.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder, std::string_view pattern);

struct DirectoryListing {
  std::vector<DirectoryEntry> entries;
  // The system's error number when the folder could not be opened or read
  // to its end (the entries then hold what was read); 0 otherwise.
  int error = 0;
};

// As ListDirectory, telling a folder that cannot be listed from an empty one.
DirectoryListing ListDirectoryChecked(const std::string& folder, std::string_view pattern);

}  // namespace dotsmith
