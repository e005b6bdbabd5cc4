/*
 * Checks how folders are listed and how path strings are split, joined and made absolute. The
 * wildcard cases test the name matching on its own, and the listing tests then apply patterns to
 * real entries in a temporary folder. ListDirectory gives only the entries, so a failure looks
 * like an empty folder, while ListDirectoryChecked adds an errno value that tells the two apart.
 * The path tests work on strings, and the last one also needs the current folder.
 */
#include "platform/DirectoryListing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Paths.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

TEST(MatchesWildcardTest, MatchesAsAWindowsListingDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // In "DS1.MP3.MP3" a star that stopped at the first ".MP3" would leave the second one unmatched,
  // so the matcher has to let the star take more and try again. The UTF-8 rows hold one character
  // of two bytes, which a bytewise "?" would only half consume.
  const Case cases[] = {
      {"DS001.MP3", "DS*.MP3", true},
      {"ds5.mp3", "DS*.MP3", true},
      {"Ds007.Mp3", "DS*.MP3", true},
      {"DS.MP3", "DS*.MP3", true},       // "*" stands for nothing too
      {"DS1.MP3.MP3", "DS*.MP3", true},  // the star has to take the first ".MP3"
      {"DS001.MP3X", "DS*.MP3", false},  // nothing may follow the pattern
      {"XDS001.MP3", "DS*.MP3", false},  // nor come before it
      {"DS001.MP", "DS*.MP3", false},
      {"D", "D*", true},
      {"Downloads", "D*", true},
      {"downloads", "D*", true},
      {"aD", "D*", false},
      {"", "D*", false},
      {"", "*", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"abc", "a?", false},
      {"a\xC3\xA9", "a?", true},         // "?" takes a whole UTF-8 character
      {"\xC3\xA9", "\xC3\x89", false},   // only ASCII letters fold
      {"DS[1].MP3", "DS[1].MP3", true},  // other bytes stand for themselves
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST(ListDirectoryTest, ListsMatchingEntriesSortedWithTheirDirectoryBit) {
  TempDir dir;
  // Two names differ only in letter case, so the temporary folder must be on a case-sensitive file
  // system. The last two names do not fit the pattern and must be left out.
  for (const char* name : {"DS010.MP3", "ds002.mp3", "DS001.MP3", "Ds001.mp3", "notes.txt", "DS003.WAV"}) {
    WriteFileBytes(dir / name, "x");
  }
  std::filesystem::create_directory(dir / "DS004.MP3");
  std::filesystem::create_directory(dir / "real");
  // Links are followed for the directory bit: a link to a folder counts as a folder and one to a
  // file does not. The link to a missing target is still listed, as no folder.
  std::filesystem::create_directory_symlink(dir / "real", dir / "DS005.MP3");
  std::filesystem::create_symlink(dir / "notes.txt", dir / "DS006.MP3");
  std::filesystem::create_symlink(dir / "gone", dir / "DS007.MP3");

  // Name and bit are copied into pairs so that one comparison covers the content, the order and
  // the number of entries.
  std::vector<std::pair<std::string, bool>> listed;
  for (const DirectoryEntry& entry : ListDirectory(dir.Path().string(), "DS*.MP3")) {
    listed.emplace_back(entry.name, entry.isDirectory);
  }
  // Case-insensitive order; the two spellings of DS001 by their bytes.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"DS001.MP3", false}, {"Ds001.mp3", false}, {"ds002.mp3", false}, {"DS004.MP3", true},
      {"DS005.MP3", true},  {"DS006.MP3", false}, {"DS007.MP3", false}, {"DS010.MP3", false},
  };
  EXPECT_EQ(listed, expected);
}

TEST(ListDirectoryTest, MissingFolderAndDotEntriesYieldNothing) {
  TempDir dir;
  EXPECT_TRUE(ListDirectory(dir / "missing", "*").empty());
  // The star would match "." and ".." too, so the listing itself has to drop them. This must run
  // before the file below is written, while the folder is still empty.
  EXPECT_TRUE(ListDirectory(dir.Path().string(), "*").empty());
  WriteFileBytes(dir / "file", "x");
  EXPECT_TRUE(ListDirectory(dir / "file", "*").empty());  // not a folder
}

TEST(PathsTest, SplitsAtTheLastSeparatorAndJoins) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/a/b/c.csv", "/a/b", "c.csv"},
      {"/c.csv", "/", "c.csv"},  // the root folder is never an empty path
      {"/", "/", ""},
      {"c.csv", "", "c.csv"},
      {"a/", "a", ""},
  };
  for (const Case& c : cases) {
    const SplitPath split = SplitAtLastSeparator(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  // A separator is added only where the folder does not already end in one, so the root gives "/b"
  // and not "//b".
  EXPECT_EQ(JoinPath("/", "b"), "/b");
  EXPECT_EQ(JoinPath("", "b"), "/b");
}

// An empty folder lists as nothing; one that cannot be listed says why.
TEST(DirectoryListingTest, CheckedListingTellsAFailureFromAnEmptyFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir / "empty");
  WriteFileBytes(dir / "file", "");
  WriteFileBytes(dir / "DS001.MP3", "");
  const std::pair<std::string, int> cases[] = {
      {dir / "empty", 0},
      {dir / "missing", ENOENT},
      {dir / "file", ENOTDIR},
  };
  for (const auto& [folder, error] : cases) {
    const DirectoryListing listing = ListDirectoryChecked(folder, "*");
    // The entries are empty in all three cases, so only the error code separates the folder that
    // was read from the two that were not.
    EXPECT_EQ(listing.error, error) << folder;
    EXPECT_TRUE(listing.entries.empty()) << folder;
  }
  const DirectoryListing listing = ListDirectoryChecked(dir.Path().string(), "DS*.MP3");
  EXPECT_EQ(listing.error, 0);
  // An ASSERT, because the next line reads the first entry. The pattern also has to leave out the
  // "empty" folder and "file", which stand beside the match.
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "DS001.MP3");
}

TEST(PathsTest, MakeAbsolutePutsARelativePathBehindTheCurrentFolder) {
  const std::string current = std::filesystem::current_path().string();
  EXPECT_EQ(MakeAbsolute("/x/y"), "/x/y");
  // The expected path is built with JoinPath, so it also holds when the tests run in the root
  // folder.
  EXPECT_EQ(MakeAbsolute("x/y"), JoinPath(current, "x/y"));
  EXPECT_EQ(MakeAbsolute("y"), JoinPath(current, "y"));
}

}  // namespace
}  // namespace dotsmith
