/*
 * Checks which environment variable names the message locale and which locale names keep the
 * built-in texts; the first test changes the environment of the whole process and does not restore
 * it.
 */
#include "platform/MessageLanguage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace dotsmith {
namespace {

struct LocaleCase {
  const char* all;
  const char* messages;
  const char* lang;
  const char* expected;
};

// Unset variables are nullptr; an empty one counts as unset.
TEST(MessageLanguage, TheFirstSetOfLcAllLcMessagesAndLangNamesTheLocale) {
  const LocaleCase cases[] = {
      {"en_US.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"},
      {"", "", "fr_FR.UTF-8", "fr_FR.UTF-8"},
      {nullptr, nullptr, nullptr, "C"},
  };
  for (const LocaleCase& c : cases) {
    const std::pair<const char*, const char*> variables[] = {
        {"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}};
    for (const auto& [name, value] : variables) {
      // Each case sets or removes all three variables, so a value left by the case before, or by
      // the calling shell, cannot decide the result.
      if (value != nullptr) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
    EXPECT_EQ(MessageLocale(), c.expected);
  }
}

TEST(MessageLanguage, JapaneseAndUnchosenLocalesKeepTheBuiltInTexts) {
  for (const char* locale : {"ja_JP.UTF-8", "ja_JP", "ja", "ja_JP.eucJP", "C", "C.UTF-8", "C.utf8", "POSIX"}) {
    EXPECT_TRUE(UsesBuiltInTexts(locale)) << locale;
  }
  // "jv_ID" and "Ca" share their first letter with "ja" and "C", so matching on that letter alone
  // would fail here.
  for (const char* locale : {"en_US.UTF-8", "de_DE", "jv_ID.UTF-8", "en_US.UTF-8@euro", "Ca", "sr_RS@latin"}) {
    EXPECT_FALSE(UsesBuiltInTexts(locale)) << locale;
  }
}

}  // namespace
}  // namespace dotsmith
