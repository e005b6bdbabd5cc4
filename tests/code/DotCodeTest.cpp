/*
 * Checks how sixteen cell digits become cell values, a checksum digit and a printable code string,
 * and how that string is parsed back. BuildCellValues joins the digits with a parity bit per cell;
 * ComputeChecksum and FormatCodeString both work on its result. The checksum is compared with
 * fixed tables and with a second, step-by-step implementation kept in this file. The last test
 * covers the table of eight directions.
 */
#include "code/DotCode.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/RandomDigits.h"

namespace dotsmith {
namespace {

CellDigits Uniform(int digit) {
  CellDigits d{};
  d.fill(digit);
  return d;
}

TEST(DotCode, InitialDigitsGiveTheirChecksumAndCodeString) {
  // The second argument is the digit for cell 15. It can be 0 here because ComputeChecksum does
  // not read that cell.
  const CellValues values = BuildCellValues(kInitialDigits, 0);
  EXPECT_EQ(ComputeChecksum(values), 1);
  EXPECT_EQ(FormatCodeString(BuildCellValues(kInitialDigits, 1)), "4165-1616-0361-7252");
  // The checksum holds only when cell 15 holds that digit, of either parity.
  for (int held = 0; held < 4; ++held) {
    CellValues cells = BuildCellValues(kInitialDigits, held);
    EXPECT_EQ(HeldChecksum(cells), held);
    EXPECT_EQ(ChecksumHolds(cells), held == 1) << held;
    cells[kChecksumCell] ^= 1;
    EXPECT_EQ(HeldChecksum(cells), held);
    EXPECT_EQ(ChecksumHolds(cells), held == 1) << held;
  }
}

TEST(DotCode, ChecksumAndCodeStringTable) {
  struct Case {
    CellDigits digits;
    int checksum;
    const char* code;
  };
  // The code string runs down the columns, not along the rows: rowsOf0123 has 0 throughout its
  // first column, hence the first group 0101. The alternating 0 and 1 are the parity bits, which
  // follow a checkerboard.
  const CellDigits rowsOf0123 = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0};
  const Case cases[] = {
      {Uniform(0), 0, "0101-1010-0101-1010"}, {Uniform(1), 1, "2323-3232-2323-3232"},
      {Uniform(2), 2, "4545-5454-4545-5454"}, {Uniform(3), 3, "6767-7676-6767-7676"},
      {rowsOf0123, 3, "0101-3232-4545-7676"},
  };
  for (const Case& c : cases) {
    const int checksum = ComputeChecksum(BuildCellValues(c.digits, 0));
    EXPECT_EQ(checksum, c.checksum) << c.code;
    EXPECT_EQ(FormatCodeString(BuildCellValues(c.digits, checksum)), c.code);
  }
}

TEST(DotCode, ChecksumIgnoresCell15AndParityBits) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    const CellDigits digits = testing::RandomCellDigits(random);
    CellValues values = BuildCellValues(digits, digits[15]);
    const int expected = ComputeChecksum(values);
    // Adding 2 modulo 8 moves cell 15 to the next digit and keeps its parity; the loop after it
    // then flips the parity of the whole code.
    values[15] = (values[15] + 2) % 8;
    for (auto& v : values) v ^= 1;
    EXPECT_EQ(ComputeChecksum(values), expected);
  }
}

// The compact form with the swaps must agree with the step-by-step rule.
int ChecksumByTheSteps(const CellValues& v) {
  int d[16];
  // Halving a cell value drops the parity bit. Cell 15 is left out, so d[15] stays unset and must
  // not be read below.
  for (int i = 0; i < 15; ++i) d[i] = v[i] / 2;
  int t = d[13] ^ d[9];
  // Before the XOR some digits are swapped: 0 with 2 here and for cell 7, 1 with 3 for cells 2, 14
  // and 11.
  const int a = t == 0 ? 2 : t == 2 ? 0 : t;
  const int b = d[2] == 1 ? d[6] ^ 3 : d[2] == 3 ? d[6] ^ 1 : d[2] ^ d[6];
  const int c = d[14] == 1 ? d[10] ^ 3 : d[14] == 3 ? d[10] ^ 1 : d[14] ^ d[10];
  const int dd = d[7] == 0 ? d[3] ^ 2 : d[7] == 2 ? d[3] : d[3] ^ d[7];
  const int e = d[11] == 1 ? 3 : d[11] == 3 ? 1 : d[11];
  const int x = d[12] ^ d[8] ^ d[5] ^ d[1] ^ e ^ dd ^ c ^ b ^ a;
  // These are integer additions, so x + 1 may reach 4 and y - 1 may be -1; the final mask brings
  // both back to two bits. With digit 3 in each cell, x is 3, y is 4 and the result is 3.
  const int y = (x + 1) ^ d[4] ^ d[0];
  return (y - 1) & 3;
}

TEST(DotCode, ChecksumMatchesTheStepByStepRuleOnRandomCodes) {
  std::mt19937 random(11);
  for (int round = 0; round < 5000; ++round) {
    const CellDigits digits = testing::RandomCellDigits(random);
    const CellValues values = BuildCellValues(digits, 0);
    ASSERT_EQ(ComputeChecksum(values), ChecksumByTheSteps(values));
  }
}

TEST(DotCode, CodeStringShapeAndParseRoundTrip) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    const CellDigits digits = testing::RandomCellDigits(random);
    const CellValues values = BuildCellValues(digits, digits[15]);
    const std::string code = FormatCodeString(values);
    // Sixteen value characters and three hyphens.
    ASSERT_EQ(code.size(), 19u);
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(code[9], '-');
    EXPECT_EQ(code[14], '-');
    const ParsedCodeString parsed = ParseCodeString(code);
    ASSERT_EQ(parsed.error, CodeStringError::kNone) << code;
    EXPECT_EQ(parsed.values, values);
  }
}

TEST(DotCode, ParseCodeStringRefusals) {
  struct Case {
    const char* text;
    CodeStringError error;
    std::size_t position;
  };
  // The position is an index into the text with hyphens counted, so cell 15 is at 18. A wrong
  // length reports 0. The 8 is refused as a value because cell values end at 7.
  const Case cases[] = {
      {"4165-1616-0361-725", CodeStringError::kLength, 0},
      {"4165-1616-0361-72520", CodeStringError::kLength, 0},
      {"4165_1616-0361-7252", CodeStringError::kSeparator, 4},
      {"4165-1616-0361-7282", CodeStringError::kValue, 17},
      {"x165-1616-0361-7252", CodeStringError::kValue, 0},
      {"5165-1616-0361-7252", CodeStringError::kParity, 0},  // cell 0 has parity 0
      {"4165-1616-0361-7253", CodeStringError::kParity, 18},
  };
  for (const Case& c : cases) {
    const ParsedCodeString parsed = ParseCodeString(c.text);
    EXPECT_EQ(parsed.error, c.error) << c.text;
    EXPECT_EQ(parsed.position, c.position) << c.text;
  }
}

TEST(DotCode, DirectionsRunClockwiseFromUp) {
  EXPECT_EQ(kDirections[0].dx, 0);
  EXPECT_EQ(kDirections[0].dy, -1);
  for (std::size_t v = 0; v < kDirections.size(); ++v) {
    // A quarter turn clockwise in y-down coordinates maps (dx, dy) to (-dy, dx).
    const Direction d = kDirections[v];
    // Neighbouring entries are an eighth of a turn apart, so two steps make the quarter turn, and
    // the modulo closes the circle. From up, (0, -1), it gives (1, 0), which is right.
    const Direction turned = kDirections[(v + 2) % 8];
    EXPECT_EQ(turned.dx, -d.dy) << v;
    EXPECT_EQ(turned.dy, d.dx) << v;
  }
}

}  // namespace
}  // namespace dotsmith
