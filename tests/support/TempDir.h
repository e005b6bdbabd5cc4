#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace dotsmith::testing {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dotsmith-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A path below `base` exactly `length` bytes long, made of folders of at most
// 150 names of `unit` each (a name may be at most 255 bytes); the folders are
// made when `make` is set. `length` must exceed base's length by 2 or more.
inline std::string PathOfLength(const std::string& base, std::size_t length, bool make = true,
                                const std::string& unit = "d") {
  std::string path = base;
  const auto name = [&](std::size_t bytes) {
    std::string text;
    while (text.size() + unit.size() <= bytes) text += unit;
    return text + std::string(bytes - text.size(), 'x');
  };
  while (length - path.size() > 201) path.append(1, '/').append(name(150));
  const std::string last = name(length - path.size() - 1);
  path.append(1, '/').append(last);
  if (make) std::filesystem::create_directories(path);
  return path;
}

// Empty files at these paths below `base` (the current folder when empty),
// folders made as needed.
inline void MakeEmptyFiles(std::initializer_list<std::string> paths, const std::filesystem::path& base = {}) {
  for (const std::string& path : paths) {
    const std::filesystem::path file = base / path;
    std::filesystem::create_directories(file.parent_path());
    WriteFileBytes(file.string(), "");
  }
}

}  // namespace dotsmith::testing
