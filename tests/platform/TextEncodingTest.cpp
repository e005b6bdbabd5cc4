#include "platform/TextEncoding.h"

#include "platform/AsciiText.h"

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

// Names match and are cut the same whatever the locale: only A-Z fold, and
// only the blanks asked for are cut.
TEST(AsciiTextTest, CaseAndBlanks) {
  EXPECT_TRUE(SameIgnoringCase("PRINTER:Office", "printer:OFFICE"));
  EXPECT_TRUE(SameIgnoringCase("", ""));
  EXPECT_FALSE(SameIgnoringCase("A4", "A4 "));
  EXPECT_FALSE(SameIgnoringCase("\xC3\x84", "\xC3\xA4"));  // no letter beyond ASCII folds
  EXPECT_FALSE(SameIgnoringCase("[", "{"));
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
