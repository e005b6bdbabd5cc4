#include "platform/TextEncoding.h"

#include "platform/AsciiText.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace dotsmith {
namespace {

TEST(TextEncodingTest, KeepsUtf8AndReadsEverythingElseAsCp932) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"ASCII", "/data/out", "/data/out"},
      {"UTF-8 of every length", "/\xC3\xA9/\xE9\x9F\xB3/\xF0\x9F\x8E\xB5", "/é/音/🎵"},
      {"a replacement character that was typed", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      // Bytes that UTF-8 does not allow, read as CP932.
      {"CP932 double bytes", "/\x89\xB9\x90\xBA", "/音声"},
      {"CP932 half-width katakana", "\xB1\xB2", "ｱｲ"},
      {"a CP932 byte that looks like a separator", "\x83\x5C", "ソ"},
      {"an overlong slash, two half-width katakana in CP932", "\xC0\xAF", "ﾀｯ"},
      // What neither reads keeps a character per byte.
      {"bytes no code page has", "\x80\xA0\xFD\xFE\xFF", "\u0080\u00A0\u00FD\u00FE\u00FF"},
      {"a lead byte at the end", "/\x81", "/\u0081"},
  };
  for (const Case& c : cases) {
    const std::string text = SettingsTextAsUtf8(c.bytes);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_TRUE(IsUtf8(text)) << c.what;
    EXPECT_EQ(IsUtf8(c.bytes), c.bytes == c.text) << c.what;
  }
  // Other forms UTF-8 does not allow are no UTF-8 either: they are read as
  // CP932, and never become a replacement character.
  for (const std::string bytes :
       {"\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE9\x9F", "\xE0\x80\xAF", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(IsUtf8(bytes));
    const std::string text = SettingsTextAsUtf8(bytes);
    EXPECT_NE(text, bytes);
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
  }
}

// Each form at the edge of what UTF-8 allows, on either side of the edge.
TEST(Utf8Test, ReadsWellFormedCharactersAndNothingElse) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t at;
    Utf8Character read;
  };
  const Case cases[] = {
      {"NUL", std::string(1, '\0'), 0, {0, 1}},
      {"ASCII after a character", "\xC3\xA9z", 2, {U'z', 1}},
      {"the last one-byte code", "\x7F", 0, {0x7F, 1}},
      {"the first two-byte code", "\xC2\x80", 0, {0x80, 2}},
      {"the last two-byte code", "\xDF\xBF", 0, {0x7FF, 2}},
      {"the first three-byte code", "\xE0\xA0\x80", 0, {0x800, 3}},
      {"just below the surrogates", "\xED\x9F\xBF", 0, {0xD7FF, 3}},
      {"just above the surrogates", "\xEE\x80\x80", 0, {0xE000, 3}},
      {"a noncharacter is still a character", "\xEF\xBF\xBF", 0, {0xFFFF, 3}},
      {"the first four-byte code", "\xF0\x90\x80\x80", 0, {0x10000, 4}},
      {"the last code", "\xF4\x8F\xBF\xBF", 0, {0x10FFFF, 4}},
      {"a continuation byte", "\x80", 0, {}},
      {"the middle of a sequence", "\xE9\x9F\xB3", 1, {}},
      {"an overlong two-byte form", "\xC1\xBF", 0, {}},
      {"an overlong slash", "\xC0\xAF", 0, {}},
      {"an overlong three-byte form", "\xE0\x9F\xBF", 0, {}},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", 0, {}},
      {"the first surrogate", "\xED\xA0\x80", 0, {}},
      {"the last surrogate", "\xED\xBF\xBF", 0, {}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, {}},
      {"a lead byte past U+10FFFF", "\xF5\x80\x80\x80", 0, {}},
      {"a five-byte form", "\xF8\x88\x80\x80\x80", 0, {}},
      {"0xFF", "\xFF", 0, {}},
      {"cut by the end", "a\xE9\x9F", 1, {}},
      {"cut by the end after one byte", "\xF0", 0, {}},
      {"cut by a byte that does not continue it", "\xE9\x41\xB3", 0, {}},
      {"cut by a new lead byte", "\xE9\xC3\xA9", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8CharacterAt(c.bytes, c.at), c.read) << c.what;
    // Text is UTF-8 when every character in it is one.
    if (c.at == 0) {
      EXPECT_EQ(IsUtf8(c.bytes), c.read.length == c.bytes.size()) << c.what;
    }
  }
}

// Names match and are cut the same whatever the locale: only A-Z fold, and
// only the blanks asked for are cut.
TEST(AsciiTextTest, CaseAndBlanks) {
  EXPECT_TRUE(SameIgnoringCase("PRINTER:Office", "printer:OFFICE"));
  EXPECT_TRUE(SameIgnoringCase("", ""));
  EXPECT_FALSE(SameIgnoringCase("A4", "A4 "));
  EXPECT_FALSE(SameIgnoringCase("\xC3\x84", "\xC3\xA4"));  // no letter beyond ASCII folds
  EXPECT_FALSE(SameIgnoringCase("[", "{"));
  EXPECT_EQ(AsciiLowerOf("D2313003/DS000.MP3 \xC3\x84@[Z]"), "d2313003/ds000.mp3 \xC3\x84@[z]");
  struct Case {
    std::string_view text;
    std::string_view blanks;
    std::string_view kept;
  };
  const Case cases[] = {
      {"  a b  ", " ", "a b"}, {"\t a \t", " ", "\t a \t"}, {"\t a \t", " \t", "a"}, {"   ", " ", ""}, {"", " ", ""},
      {"x", " ", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimmedOf(c.text, c.blanks), c.kept) << c.text;
}

}  // namespace
}  // namespace dotsmith
