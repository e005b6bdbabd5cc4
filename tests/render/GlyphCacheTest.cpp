/*
 * Checks that a font which keeps its rendered glyphs in a file draws the same masks as one that
 * renders them from the face, whether that file is new, grown, edited or unusable. Each test first
 * has a remembered font render "0", which writes the file, then cuts the stored text apart at its
 * newlines and writes edited copies back for the next load. The tests rely on the order of the
 * lines: header, key, renderer, cell, then one line per glyph.
 */
#include "render/GlyphCache.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "render/CodeNumberText.h"
#include "render/FontMatch.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The first two need only the digits and the hyphen that a new cache holds; the letters and the
// space make a font add glyphs.
constexpr std::string_view kTexts[] = {"4165-1616-0361-7252", "9876-5432-1089", "AV To", " "};

void ExpectSameMask(const TextMask& a, const TextMask& b) {
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.black, b.black);
  EXPECT_EQ(a.baseline, b.baseline);
  EXPECT_EQ(a.cellHeight, b.cellHeight);
  EXPECT_EQ(a.advance, b.advance);
}

// Every text drawn by `font` is the one drawn by a font that renders each
// glyph afresh.
void ExpectDrawsAsTheFace(const CodeNumberFont& font) {
  const auto fresh = LoadCodeNumberFont(kCodeNumberFamily);
  // A failed ASSERT here leaves only this helper, and the calling test goes on.
  ASSERT_TRUE(font.Available());
  EXPECT_EQ(font.FamilyName(), fresh->FamilyName());
  for (const std::string_view text : kTexts) {
    SCOPED_TRACE(text);
    ExpectSameMask(font.Render(text), fresh->Render(text));
  }
}

TEST(GlyphCache, RememberedGlyphsDrawWhatTheFaceDrawsAndMissingOnesAreAdded) {
  const std::optional<MatchedFont> match = MatchFontFile(kCodeNumberFamily);
  ASSERT_TRUE(match);
  TempDir dir;
  // The test makes neither of the two folders above the file, so storing the glyphs has to create
  // them.
  const std::string cache = dir / "cache/dotsmith/code-number-glyphs";
  // The first font renders the code number's characters and stores them.
  LoadRememberedCodeNumberFont(match, cache)->Render("0");
  const std::string stored = ReadFileBytes(cache);
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> all;
    std::stringstream in(stored);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }();
  ASSERT_EQ(lines.size(), 4u + 11u) << stored;  // header, key, renderer, cell, "-" and ten digits

  // The next draws from them, and adds the glyphs of other characters.
  ExpectDrawsAsTheFace(*LoadRememberedCodeNumberFont(match, cache));
  const std::optional<GlyphSet> grown = ReadGlyphCache(cache, lines[1]);
  ASSERT_TRUE(grown);
  EXPECT_TRUE(grown->glyphs['A'] && grown->glyphs[' ']);
  ExpectDrawsAsTheFace(*LoadRememberedCodeNumberFont(match, cache));

  // A glyph changed in the file shows that the font draws from it.
  std::string marked = stored;
  // The newline in front ties the match to the start of a line, so a 48 among a glyph's numbers is
  // not taken for the character code of "0".
  const std::size_t zero = marked.find("\n48 ");
  ASSERT_NE(zero, std::string::npos);
  marked.replace(zero, 4, "\n49 ");  // the glyph of "0" stored as "1"'s, which follows
  // The search starts behind the line just renamed, which would otherwise be found again and
  // turned back into 48.
  const std::size_t one = marked.find("\n49 ", zero + 4);
  marked.replace(one, 4, "\n48 ");
  WriteFileBytes(cache, marked);
  const auto swapped = LoadRememberedCodeNumberFont(match, cache);
  const auto fresh = LoadCodeNumberFont(kCodeNumberFamily);
  EXPECT_EQ(swapped->Render("0").black, fresh->Render("1").black);

  // Once the text library's file is no longer the one that rendered them,
  // the glyphs are rendered afresh.
  std::string otherRenderer = marked;
  // The three nested searches find the ends of the header, key and renderer lines in turn. The
  // digit put in there changes the renderer while header and key still match. The glyphs are still
  // the swapped ones, so a "0" that draws right was not taken from the file.
  const std::size_t rendererEnd = otherRenderer.find('\n', otherRenderer.find('\n', otherRenderer.find('\n') + 1) + 1);
  otherRenderer.insert(rendererEnd, "0");
  WriteFileBytes(cache, otherRenderer);
  EXPECT_EQ(LoadRememberedCodeNumberFont(match, cache)->Render("0").black, fresh->Render("0").black);
}

TEST(GlyphCache, AStaleGarbledOrUnwritableCacheOnlyCostsAFreshRendering) {
  const std::optional<MatchedFont> match = MatchFontFile(kCodeNumberFamily);
  ASSERT_TRUE(match);
  TempDir dir;
  const std::string cache = dir / "code-number-glyphs";
  LoadRememberedCodeNumberFont(match, cache)->Render("0");
  const std::string stored = ReadFileBytes(cache);
  const std::size_t keyEnd = stored.find('\n', stored.find('\n') + 1);
  const std::string key = stored.substr(stored.find('\n') + 1, keyEnd - stored.find('\n') - 1);
  // The unedited file must read with this key, or the refusals below would prove nothing about the
  // edits.
  ASSERT_TRUE(ReadGlyphCache(cache, key));
  const std::size_t cellStart = stored.find('\n', keyEnd + 1) + 1;
  const std::size_t firstGlyph = stored.find('\n', cellStart) + 1;

  // The stored text ends in a newline. If it ends "ab" and a newline, dropping three characters
  // loses both digits, while dropping two and adding "g" changes only the "b".
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"another key (font file changed)", stored.substr(0, keyEnd) + "0" + stored.substr(keyEnd)},
      {"another header", "x" + stored},
      {"pixels cut short", stored.substr(0, stored.size() - 3) + "\n"},
      {"a pixel digit that is none", stored.substr(0, stored.size() - 2) + "g\n"},
      {"a character code beyond a byte", stored + "256 0 0 0 0 5 -\n"},
      {"a character twice", stored + stored.substr(firstGlyph)},
      {"a glyph without pixels that claims a size", stored + "32 0 0 3 3 5 -\n"},
      {"a huge glyph", stored + "33 0 0 100000 1 5 00\n"},
      {"no renderer", stored.substr(0, keyEnd + 1)},
      {"no cell", stored.substr(0, cellStart)},
      {"binary junk", std::string("\0\xff\n\n\t", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(cache, c.text);
    // Read before a font draws, since drawing can write the file anew.
    EXPECT_FALSE(ReadGlyphCache(cache, key));
    ExpectDrawsAsTheFace(*LoadRememberedCodeNumberFont(match, cache));
  }
  WriteFileBytes(dir / "file", "");
  // A path below a plain file, a folder and an empty path: none can be opened as a file to write.
  for (const std::string& path : {dir / "file/under-a-file", dir.Path().string(), std::string()}) {
    SCOPED_TRACE(path);
    ExpectDrawsAsTheFace(*LoadRememberedCodeNumberFont(match, path));
  }
  EXPECT_FALSE(LoadRememberedCodeNumberFont(std::nullopt, cache)->Available());
}

}  // namespace
}  // namespace dotsmith
