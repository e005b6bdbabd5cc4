/*
 * Checks that a list of names for a message stops after twenty lines and counts the rest in one
 * more.
 */
#include "commands/NameList.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dotsmith {
namespace {

TEST(NameList, TwentyNamesAreListedAndTheRestCounted) {
  struct Case {
    std::size_t count;
    std::size_t lines;
    std::string last;
  };
  // With 21 names the last line replaces only n20, so the text still has 21 lines; 10000 names
  // leave 9980 to count.
  const Case cases[] = {
      {1, 1, "n0"},
      {20, 20, "n19"},
      {21, 21, "… ほか 1 件"},
      {10000, 21, "… ほか 9980 件"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < c.count; ++i) names.push_back(std::string("n").append(std::to_string(i)));
    std::istringstream text(ListNames(names));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Must stop here on a mismatch, since front and back need at least one line.
    ASSERT_EQ(lines.size(), c.lines) << c.count;
    EXPECT_EQ(lines.front(), "n0");
    EXPECT_EQ(lines.back(), c.last) << c.count;
  }
  EXPECT_EQ(ListNames({}), "");
}

}  // namespace
}  // namespace dotsmith
