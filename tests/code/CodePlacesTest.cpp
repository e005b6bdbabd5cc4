#include "code/CodePlaces.h"

#include <gtest/gtest.h>

namespace dotsmith {
namespace {

TEST(CodePlacesTest, AListReadsBackAsWritten) {
  const std::vector<CodePlace> places = {{1, 118, 118, 708, 708, "4165-1616-0361-7252"},
                                         {3, 0, 0, 5906, 8268, "0527-3614-4361-7052"}};
  const std::string text = FormatCodePlaces(places);
  EXPECT_EQ(text, "1:118,118,708,708:4165-1616-0361-7252;3:0,0,5906,8268:0527-3614-4361-7052");
  EXPECT_EQ(ParseCodePlaces(text), places);
  EXPECT_EQ(ParseCodePlaces(""), std::vector<CodePlace>{});
}

TEST(CodePlacesTest, ADamagedListIsRefusedWhole) {
  for (const char* text : {
           "1:118,118,708,708:4165-1616-0361-7252;",                  // ends in a separator
           "0:118,118,708,708:4165-1616-0361-7252",                   // page 0
           "1:-1,118,708,708:4165-1616-0361-7252",                    // a place off the page
           "1:118,118,0,708:4165-1616-0361-7252",                     // no width
           "1:118,118,708:4165-1616-0361-7252",                       // a number short
           "1:118,118,708,708:4165-1616-0361-7253",                   // a value of the wrong parity
           "1:118,118,708,708:4165-1616-0361-7252;2:x",               // a second entry broken
           "1:118,118,708,708,9:4165-1616-0361-7252",                 // a number too many
           "1:118,118,99999999999999999999,708:4165-1616-0361-7252",  // beyond 64 bits
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseCodePlaces(text).has_value());
  }
}

}  // namespace
}  // namespace dotsmith
