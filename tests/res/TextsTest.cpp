/*
 * Checks how texts are looked up, filled in and keyed for translation. UseTranslatedStrings sets
 * state that outlasts the call, so both tests that use it pass an empty table before they end,
 * which brings the built-in texts back for later tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/TextKeys.h"

namespace dotsmith {
namespace {

TEST(FormatString, PlaceholdersTakeTheArgumentsWhereverTheTextPutsThem) {
  // The placeholders stand in reverse order, and "%3", which has no argument, and the bare "%"
  // must come through unchanged.
  UseTranslatedStrings({{IDS_RANGE_DETAIL, "from %2 down to %1, %3 and 100%"}});
  EXPECT_EQ(FormatString(IDS_RANGE_DETAIL, {"1", "4"}), "from 4 down to 1, %3 and 100%");
  UseTranslatedStrings({});
  EXPECT_EQ(FormatString(IDS_RANGE_DETAIL, {"1", "4"}), "指定できる範囲: 1～4");
}

TEST(TranslatedStrings, ReplaceOnlyTheEntriesTheyHave) {
  // An empty result means that the key has no translation, and LoadString then falls back to the
  // built-in text.
  UseTranslatedStrings(TranslatedStrings([](const std::string& key) -> std::optional<std::string> {
    if (key == StringKey(IDS_CSV_DONE)) return "done";
    return std::nullopt;
  }));
  EXPECT_EQ(LoadString(IDS_CSV_DONE), "done");
  EXPECT_EQ(LoadBuiltInString(IDS_CSV_DONE), "CSVファイルの出力に成功しました");
  EXPECT_EQ(LoadString(IDS_ERR_CSV_OUTPUT), "CSVファイルの出力に失敗しました");
  UseTranslatedStrings({});
  EXPECT_EQ(LoadString(IDS_CSV_DONE), "CSVファイルの出力に成功しました");
}

TEST(TextKeys, EveryTextHasAKeyOfItsOwnMadeOfNumbers) {
  std::set<std::string> keys;
  for (const SourceText& text : TranslatableTexts()) {
    // The insertion reports false for a key already in the set, which is how a duplicate shows.
    EXPECT_TRUE(keys.insert(text.key).second) << text.key;
    EXPECT_FALSE(NeedsTranslation(text.key)) << text.key;
  }
  EXPECT_TRUE(keys.contains("string.103"));
  EXPECT_TRUE(keys.contains("dialog.102"));
  EXPECT_TRUE(keys.contains("dialog.102.1"));
  // The group box of the dot size has no number: its place names it.
  EXPECT_TRUE(keys.contains("dialog.102.at.7.59"));
  // ASCII texts read the same in English.
  EXPECT_FALSE(keys.contains("dialog.100.1"));
}

}  // namespace
}  // namespace dotsmith
