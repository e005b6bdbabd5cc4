#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The dot code: sixteen cells in a 4 x 4 grid, numbered row by row; cell 15 is
// the checksum cell. A cell value is parity(cell) + 2 * digit, 0 to 7, and
// selects the direction in which the cell's information dot is moved.
namespace dotsmith {

inline constexpr int kCellCount = 16;
inline constexpr int kChecksumCell = 15;
inline constexpr std::size_t kCodeStringLength = 19;

using CellValues = std::array<std::int32_t, kCellCount>;
using CellDigits = std::array<std::int32_t, kCellCount>;

struct Direction {
  int dx;
  int dy;
};

// Checkerboard parity bit of each cell: (row + column) mod 2.
inline constexpr std::array<int, kCellCount> kCellParity = {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0};

// Steps indexed by cell value, clockwise from up; y grows downward.
inline constexpr std::array<Direction, 8> kDirections = {
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

// The digits the main dialog shows when it opens; the last is the checksum of
// the first fifteen.
inline constexpr CellDigits kInitialDigits = {2, 0, 0, 3, 0, 3, 1, 1, 3, 0, 3, 2, 2, 3, 0, 1};

// Cells in the order the code string lists them: column by column.
inline constexpr std::array<int, kCellCount> kCodeStringOrder = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

constexpr std::int32_t CellValue(int cell, std::int32_t digit) {
  return kCellParity[static_cast<std::size_t>(cell)] + 2 * digit;
}

// The checksum digit 0-3 of cells 0-14; cell 15 and every parity bit are ignored.
// Values outside 0-7 are reduced to their digit's low two bits.
int ComputeChecksum(const CellValues& values);

// The digit 0-3 that the checksum cell holds.
constexpr int HeldChecksum(const CellValues& values) { return (values[kChecksumCell] / 2) & 3; }

// Whether the checksum cell holds the checksum of cells 0-14.
inline bool ChecksumHolds(const CellValues& values) { return ComputeChecksum(values) == HeldChecksum(values); }

// The 19-character code string "dddd-dddd-dddd-dddd" of the cell values,
// column by column. Values outside 0-7 are shown by their low three bits.
std::string FormatCodeString(const CellValues& values);

// Cell values of cells 0-14 from `digits`, cell 15 from `checksumDigit`.
CellValues BuildCellValues(const CellDigits& digits, int checksumDigit);

enum class CodeStringError { kNone, kLength, kSeparator, kValue, kParity };

struct ParsedCodeString {
  CellValues values{};
  CodeStringError error = CodeStringError::kNone;
  std::size_t position = 0;  // 0-based character where the error was found
};

// Reads a code string back into cell values. A text that is not 19 characters
// of four groups of four values 0-7 joined by "-", or whose values' low bits do
// not match their cells' parity, gives an error and the place where it lies.
ParsedCodeString ParseCodeString(std::string_view text);

}  // namespace dotsmith
