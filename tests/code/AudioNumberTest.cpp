/*
 * Checks the mapping between a folder and file number and the two-bit digits of cells 0-14, in
 * both directions. Encoding turns the pair into digits in digit order plus a BLE code; RowDigits
 * then moves those digits to their cells so they can be compared with tables written row by row.
 * Decoding starts from cell values and has to give the same pair back. The random tests use fixed
 * seeds, so a failing round can be repeated with the same build.
 */
#include "code/AudioNumber.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/RandomDigits.h"

namespace dotsmith {
namespace {

// Digits of cells 0-14 row by row, from digits in digit order.
std::array<int, 15> RowDigits(const EncodedAudioNumber& e) {
  std::array<int, 15> rows{};
  // The cell number is the target index here: digit j goes to cell kDigitOrderCells[j]. The
  // entries must be distinct and below 15, or one digit would overwrite another and leave a cell
  // at 0.
  for (std::size_t j = 0; j < 15; ++j) rows[static_cast<std::size_t>(kDigitOrderCells[j])] = e.digits[j];
  return rows;
}

TEST(AudioNumber, EncodeTable) {
  struct Case {
    std::int32_t folder;
    std::int32_t file;
    std::array<int, 15> rows;  // cells 0-14 row by row
    // The codes listed equal (128 * folder + file - 511) % 4096, with the C++ remainder that keeps
    // the sign of a negative dividend. 42/7 gives 5383 - 511 = 4872 and so 776; 0/0 stays at -511.
    std::int32_t ble;
  };
  const Case cases[] = {
      {0, 0, {0, 1, 2, 3, 2, 3, 1, 0, 1, 0, 3, 2, 3, 2, 0}, -511},
      {1, 1, {1, 1, 2, 3, 2, 3, 1, 0, 1, 0, 3, 2, 1, 2, 0}, -382},
      {42, 7, {3, 2, 2, 3, 3, 0, 1, 0, 1, 1, 3, 2, 3, 2, 0}, 776},
      {525447, 106, {2, 0, 0, 3, 0, 3, 1, 1, 3, 0, 3, 2, 2, 3, 0}, 491},
      {8388607, 127, {3, 0, 1, 2, 1, 2, 0, 3, 0, 3, 2, 1, 2, 1, 3}, 3584},
  };
  for (const Case& c : cases) {
    const EncodedAudioNumber e = EncodeAudioNumber(c.folder, c.file);
    EXPECT_EQ(RowDigits(e), c.rows) << c.folder << "/" << c.file;
    EXPECT_EQ(e.bleCode, c.ble) << c.folder << "/" << c.file;
  }
}

TEST(AudioNumber, BleCodeTable) {
  struct Case {
    std::int32_t folder, file, ble;
  };
  // 4/0 and 3/127 are neighbours at the zero edge: 512 - 511 = 1 and 511 - 511 = 0. Folder -1
  // wraps to 8388607 and 8388608 wraps to 0 before the code is computed.
  const Case cases[] = {{4, 0, 1}, {3, 127, 0}, {31, 127, 3584}, {100, 23, 24}, {-1, 127, 3584}, {8388608, 0, -511}};
  for (const Case& c : cases) EXPECT_EQ(EncodeAudioNumber(c.folder, c.file).bleCode, c.ble) << c.folder;
  EXPECT_EQ(FormatBleHex(491), "0x01EB");
  EXPECT_EQ(FormatBleHex(3584), "0x0E00");
  // Four digits at least, as many as the value needs beyond.
  EXPECT_EQ(FormatBleHex(0x12345), "0x12345");
  // A negative code is printed as its 32-bit two's complement pattern; FormatBleCode is the form
  // that shows N/A for zero and negative codes.
  EXPECT_EQ(FormatBleHex(-1), "0xFFFFFFFF");
  EXPECT_EQ(FormatBleCode(1), "0x0001");
  EXPECT_EQ(FormatBleCode(0), "N/A");
  EXPECT_EQ(FormatBleCode(-511), "N/A");
}

// 8388608 is 2^23, so it becomes 0 and -1 becomes 8388607. INT32_MIN is a multiple of 2^23 and
// becomes 0 as well.
TEST(AudioNumber, FolderNumbersWrapModulo2To23) {
  EXPECT_EQ(EncodeAudioNumber(8388608, 5).digits, EncodeAudioNumber(0, 5).digits);
  EXPECT_EQ(EncodeAudioNumber(-1, 5).digits, EncodeAudioNumber(8388607, 5).digits);
  EXPECT_EQ(EncodeAudioNumber(INT32_MIN, 5).digits, EncodeAudioNumber(0, 5).digits);
}

TEST(AudioNumber, DecodeInitialDigits) {
  const DecodedAudioNumber d = DecodeAudioNumber(BuildCellValues(kInitialDigits, 1));
  EXPECT_EQ(d.folderNumber, 525447);
  EXPECT_EQ(d.fileNumber, 106);
  EXPECT_EQ(d.bleCode, 491);
  EXPECT_EQ(FormatAudioFileText(d.folderNumber, d.fileNumber), "D231300525447/DS106.MP3");
}

TEST(AudioNumber, RoundTripOverManyNumbersIgnoringParityAndCell15) {
  std::mt19937 random(5);
  std::uniform_int_distribution<std::int32_t> folder(0, kFolderModulus - 1);
  for (int round = 0; round < 20000; ++round) {
    // The first 128 rounds pair folder n with file n, so the small numbers are covered whatever
    // the generator draws.
    const std::int32_t f = round < 128 ? round : folder(random);
    const std::int32_t n = round % 128;
    const EncodedAudioNumber e = EncodeAudioNumber(f, n);
    CellValues values = CellValuesOfEncoded(e);
    if (round % 2) {
      // A cell value is twice its digit plus a parity bit, so XOR with 1 flips the parity and
      // keeps the digit. The 7 then puts digit 3 into cell 15, whatever checksum was there.
      for (auto& v : values) v ^= 1;
      values[15] = 7;
    }
    const DecodedAudioNumber d = DecodeAudioNumber(values);
    ASSERT_EQ(d.folderNumber, f);
    ASSERT_EQ(d.fileNumber, n);
    ASSERT_EQ(d.bleCode, e.bleCode);
  }
}

// Fifteen digits of two bits make 2^30 combinations, as many as 2^23 folders times 2^7 files, so
// no combination may be left without a number. Cell 15 is not compared because it carries the
// checksum.
TEST(AudioNumber, EveryDigitCombinationDecodesToANumberThatEncodesBack) {
  std::mt19937 random(9);
  for (int round = 0; round < 5000; ++round) {
    const CellDigits digits = testing::RandomCellDigits(random);
    const DecodedAudioNumber d = DecodeAudioNumber(BuildCellValues(digits, 0));
    const auto rows = RowDigits(EncodeAudioNumber(d.folderNumber, d.fileNumber));
    for (int cell = 0; cell < 15; ++cell)
      ASSERT_EQ(rows[static_cast<std::size_t>(cell)], digits[static_cast<std::size_t>(cell)]);
  }
}

// The lookup-table form of the mapping must give the same digits as the bit rule.
TEST(AudioNumber, BitRuleAgreesWithLookupTables) {
  using Table = std::array<int, 16>;
  const Table enc0 = {2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13};
  const Table enc4 = {7, 11, 15, 3, 4, 8, 12, 0, 5, 9, 13, 1, 6, 10, 14, 2};
  const Table enc16 = {9, 13, 1, 5, 10, 14, 2, 6, 11, 15, 3, 7, 8, 12, 0, 4};
  const Table enc20 = {12, 0, 4, 8, 13, 1, 5, 9, 14, 2, 6, 10, 15, 3, 7, 11};
  struct Piece {
    int shift, first, second;
    const Table* table;
  };
  // The seven shifts cover bits 0-27 of the word and fill two cells each; bits 28-29 fill the one
  // cell left, 11.
  const Piece pieces[] = {{0, 0, 4, &enc0},   {4, 8, 12, &enc4},    {8, 1, 5, &enc4},  {12, 9, 13, &enc0},
                          {16, 2, 6, &enc16}, {20, 10, 14, &enc20}, {24, 3, 7, &enc20}};
  std::mt19937 random(13);
  std::uniform_int_distribution<std::int32_t> folder(0, kFolderModulus - 1);
  std::uniform_int_distribution<std::int32_t> file(0, 127);
  for (int round = 0; round < 5000; ++round) {
    const std::int32_t f = folder(random), n = file(random);
    const std::uint32_t word = AudioWord(f, n);
    const auto rows = RowDigits(EncodeAudioNumber(f, n));
    for (const Piece& p : pieces) {
      // A table entry packs two digits as 4 * first + second. For 1/1 the word is 129, its lowest
      // four bits are 1 and enc0[1] is 6, so cell 0 holds 1 and cell 4 holds 2.
      const int e = (*p.table)[(word >> p.shift) & 15];
      ASSERT_EQ(rows[static_cast<std::size_t>(p.first)], e / 4);
      ASSERT_EQ(rows[static_cast<std::size_t>(p.second)], e % 4);
    }
    const int top[] = {2, 3, 0, 1};
    ASSERT_EQ(rows[11], top[(word >> 28) & 3]);
  }
}

TEST(AudioNumber, NamesAreReadAfterTheirPrefixes) {
  struct Case {
    const char* folder;
    const char* file;
    std::int32_t folderNumber, fileNumber;
  };
  const Case cases[] = {
      {"D23130042", "DS007.MP3", 42, 7},
      {"D231300042", "DS7.mp3", 42, 7},
      {"Downloads", "DS.MP3", 0, 0},
      {"D23", "D", 0, 0},
      {"", "", 0, 0},
      {"D231300 -5x", "ds+12", -5, 12},
      {"D2313009999999999", "DS99999999999", INT32_MAX, INT32_MAX},
      {"D231300-9999999999", "DS-99999999999", INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    const EncodedAudioNumber e = EncodeAudioNumber(c.folder, c.file);
    EXPECT_EQ(e.folderNumber, c.folderNumber) << c.folder;
    EXPECT_EQ(e.fileNumber, c.fileNumber) << c.file;
  }
}

// The file number has seven bits in the code, so 0 and 127 are the outermost values that fit.
TEST(AudioNumber, FileNumbersTheCodeCannotCarryAreFlagged) {
  EXPECT_TRUE(EncodeAudioNumber(1, 0).fileNumberFits);
  EXPECT_TRUE(EncodeAudioNumber(1, 127).fileNumberFits);
  EXPECT_FALSE(EncodeAudioNumber(1, 128).fileNumberFits);
  EXPECT_FALSE(EncodeAudioNumber(1, -1).fileNumberFits);
  EXPECT_FALSE(EncodeAudioNumber("D2313001", "DS200.MP3").fileNumberFits);
}

}  // namespace
}  // namespace dotsmith
