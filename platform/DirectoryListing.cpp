/*
 * Lists a folder by filtering each name through the wildcard matcher, noting which entries are
 * directories and sorting the result. The matcher and the ordering both fold ASCII case but work
 * on strings alone, so they can be used without a folder. A failure travels as an errno value
 * beside whatever entries were read, and the plain listing drops that value.
 */
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/AsciiText.h"
#include "platform/Utf8.h"

namespace dotsmith {
namespace {

// Bytes of the UTF-8 sequence that starts at `text[at]` (1 for a stray byte).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && IsUtf8Continuation(text[end])) ++end;
  return end - at;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The type stored in the entry settles most cases without a system call. A link or an unknown type
// needs fstatat, whose zero flags follow the link, so a dangling link counts as no directory.
bool IsDirectory(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // Greedy match with one backtrack point: the latest "*" seen.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starPattern = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    // Tested before the literal case, so a "*" in the pattern is a wildcard even where the name
    // holds one too.
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += SequenceLength(name, n);
    } else if (p < pattern.size() && AsciiUpper(pattern[p]) == AsciiUpper(name[n])) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos) {
      // Lets the latest "*" take one more byte and retries after it. With "*ab" on "aab", "b"
      // fails against the second "a"; n goes back to 1 and "ab" then matches.
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Unsigned, so that bytes above 0x7F sort after ASCII whether or not char is signed.
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only by names equal but for case: "A" comes before "a", which keeps the sorted order
  // the same on every run.
  return a < b;
}

DirectoryListing ListDirectoryChecked(const std::string& folder, std::string_view pattern) {
  DirectoryListing listing;
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    listing.error = errno;
    return listing;
  }
  while (true) {
    // readdir gives null both at the end and on a failure; only errno tells.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      listing.error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesWildcard(name, pattern)) continue;
    // The name is copied because the next readdir may overwrite the entry.
    listing.entries.push_back({std::string(name), IsDirectory(dir.get(), *entry)});
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return NameLess(a.name, b.name); });
  return listing;
}

std::vector<DirectoryEntry> ListDirectory(const std::string& folder, std::string_view pattern) {
  return ListDirectoryChecked(folder, pattern).entries;
}

}  // namespace dotsmith
