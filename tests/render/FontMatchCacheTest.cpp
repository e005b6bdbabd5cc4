/*
 * Checks that a font match is answered from a cache file while its entry still holds, and found
 * afresh otherwise. MatchFontFile supplies the fresh answer that RememberedFontMatch is compared
 * with. The file is a heading line followed by one line of six tab-separated fields per family,
 * which the tests edit between calls to make entries stale or recognisable.
 */
#include "render/FontMatchCache.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr std::string_view kFamily = "Times New Roman";

// A closing newline adds no empty line at the end, so the count is that of the lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cache file with field `field` of its entry for kFamily replaced.
std::string WithField(const std::string& text, std::size_t field, const std::string& value) {
  std::string out;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    // The heading has no tabs and so only one field. The size test lets it through unchanged and
    // keeps the index in range.
    if (fields.size() == 6 && fields[0] == kFamily) fields[field] = value;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "\t" : "") + fields[i];
    out += "\n";
  }
  return out;
}

TEST(FontMatchCache, AStoredMatchIsUsedOnlyWhileTheStateAndTheFontFileAreUnchanged) {
  const std::optional<MatchedFont> fresh = MatchFontFile(kFamily);
  ASSERT_TRUE(fresh);
  TempDir dir;
  const std::string cache = dir / "cache/dotsmith/font-match";
  // The directories above the file do not exist yet, so this first call has to create them as well
  // as the entry.
  ASSERT_EQ(RememberedFontMatch(kFamily, cache)->path, fresh->path);
  const std::string stored = ReadFileBytes(cache);
  ASSERT_EQ(Lines(stored).size(), 2u) << stored;

  // A marked family name shows which answers come from the file.
  const struct {
    const char* name;
    std::size_t field;
    std::string value;
    bool remembered;
  } cases[] = {
      {"unchanged", 4, "Remembered", true},
      {"configuration changed", 1, "0", false},
      {"font file changed", 5, "1/2", false},
      {"face index garbled", 3, "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The mark goes into every case, so a stale entry that was used after all would show up as
    // "Remembered".
    std::string text = WithField(stored, 4, "Remembered");
    if (c.field != 4) text = WithField(text, c.field, c.value);
    WriteFileBytes(cache, text);
    const std::optional<MatchedFont> match = RememberedFontMatch(kFamily, cache);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->family, c.remembered ? "Remembered" : fresh->family);
    EXPECT_EQ(match->path, fresh->path);
    // A stale entry is replaced by the fresh match.
    if (!c.remembered) {
      // Comparing the whole file also shows that the stale line was replaced, not joined by a
      // second one.
      EXPECT_EQ(ReadFileBytes(cache), stored);
    }
  }
}

TEST(FontMatchCache, OtherFamiliesAreKeptAndABrokenOrUnwritableCacheOnlyCostsAFreshMatch) {
  const std::optional<MatchedFont> fresh = MatchFontFile(kFamily);
  ASSERT_TRUE(fresh);
  TempDir dir;
  const std::string cache = dir / "font-match";
  const std::string other = "Other Family\t0\t/no/such.ttf\t0\tOther\t-";
  WriteFileBytes(cache, "dotsmith font matches 1\n" + other + "\n");
  // Only the effect on the file matters here: the foreign entry stays, although its font does not
  // exist, and the new one follows it.
  RememberedFontMatch(kFamily, cache);
  const std::vector<std::string> lines = Lines(ReadFileBytes(cache));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], other);
  EXPECT_EQ(lines[2].substr(0, kFamily.size() + 1), std::string(kFamily) + "\t");

  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  WriteFileBytes(dir / "garbage", std::string("\0\xff\t\t\n\n\t", 7));
  WriteFileBytes(dir / "file", "");
  // Nothing can be created beneath a regular file, and a directory cannot be written as a file,
  // yet the match must still come back.
  for (const std::string& path : {dir / "garbage", dir / "file/under-a-file", dir.Path().string(), std::string()}) {
    SCOPED_TRACE(path);
    const std::optional<MatchedFont> match = RememberedFontMatch(kFamily, path);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->path, fresh->path);
  }
}

}  // namespace
}  // namespace dotsmith
