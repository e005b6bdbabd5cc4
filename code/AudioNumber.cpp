/*
 * Converts folder and file numbers to dot code cells and back by way of one 30-bit word. Names are
 * parsed to numbers, AudioWord packs them, and encoding spreads the word over fifteen digits, two
 * bits each. CellValuesOfEncoded turns those digits into cell values and adds the checksum, while
 * DecodeAudioNumber undoes the packing from cell values. The BLE code comes from the same word in
 * both directions.
 */
#include "code/AudioNumber.h"

#include <cstdio>

#include "code/Numbers.h"

namespace dotsmith {
namespace {

constexpr std::size_t kFolderPrefixLength = 7;  // "D231300"
constexpr std::size_t kFilePrefixLength = 2;    // "DS"

// A text no longer than the prefix gives an empty view, since substr would throw for a start
// beyond the end. The number parsed from it is then 0.
std::string_view SkipBytes(std::string_view text, std::size_t count) {
  return count < text.size() ? text.substr(count) : std::string_view{};
}

// The BLE code of a 30-bit audio word: its low twelve bits, less 511.
std::int32_t BleCodeOfWord(std::uint32_t word) { return static_cast<std::int32_t>(word & 4095u) - 511; }

}  // namespace

// The prefix is skipped without being compared, so "D23130012" gives 12 and so does any other
// seven bytes before "12".
std::int32_t FolderNumberOfName(std::string_view folderName) {
  return ParseLeadingInt(SkipBytes(folderName, kFolderPrefixLength));
}

std::int32_t FileNumberOfName(std::string_view fileName) {
  return ParseLeadingInt(SkipBytes(fileName, kFilePrefixLength));
}

// The masks reduce both numbers, negative ones included, so the word stays below 2^30. Folder 5
// and file 7 give 5 * 128 + 7 = 647.
std::uint32_t AudioWord(std::int32_t folderNumber, std::int32_t fileNumber) {
  const std::uint32_t folder = static_cast<std::uint32_t>(folderNumber) & (kFolderModulus - 1);
  const std::uint32_t file = static_cast<std::uint32_t>(fileNumber) & kMaxFileNumber;
  return folder * 128u + file;
}

std::int32_t BleCodeValue(std::int32_t folderNumber, std::int32_t fileNumber) {
  return BleCodeOfWord(AudioWord(folderNumber, fileNumber));
}

EncodedAudioNumber EncodeAudioNumber(std::int32_t folderNumber, std::int32_t fileNumber) {
  EncodedAudioNumber result;
  result.folderNumber = folderNumber;
  result.fileNumber = fileNumber;
  result.fileNumberFits = fileNumber >= 0 && fileNumber <= kMaxFileNumber;
  const std::uint32_t word = AudioWord(folderNumber, fileNumber);
  for (std::size_t j = 0; j < kDigitOrderCells.size(); ++j) {
    // Position j carries bits 2j and 2j + 1 of the word.
    const auto cell = static_cast<std::size_t>(kDigitOrderCells[j]);
    // For word 647, position 1 takes bits 2 and 3, which hold 1. It belongs to cell 4 with offset
    // 2, so the digit is 3.
    const std::uint32_t field = (word >> (2 * j)) & 3u;
    result.digits[j] = static_cast<std::int32_t>((field + static_cast<std::uint32_t>(kCellOffsets[cell])) & 3u);
  }
  result.bleCode = BleCodeOfWord(word);
  return result;
}

EncodedAudioNumber EncodeAudioNumber(std::string_view folderName, std::string_view fileName) {
  return EncodeAudioNumber(FolderNumberOfName(folderName), FileNumberOfName(fileName));
}

DecodedAudioNumber DecodeAudioNumber(const CellValues& values) {
  std::uint32_t word = 0;
  for (std::size_t j = 0; j < kDigitOrderCells.size(); ++j) {
    const auto cell = static_cast<std::size_t>(kDigitOrderCells[j]);
    const std::uint32_t digit = static_cast<std::uint32_t>(values[cell] / 2) & 3u;
    // Inverse of the encoding step: cell 4 with value 7 has digit 3, and (3 + 4 - 2) & 3 gives
    // back 1.
    const std::uint32_t field = (digit + 4u - static_cast<std::uint32_t>(kCellOffsets[cell])) & 3u;
    word |= field << (2 * j);
  }
  DecodedAudioNumber result;
  result.fileNumber = static_cast<std::int32_t>(word & 127u);
  result.folderNumber = static_cast<std::int32_t>(word >> 7);
  result.bleCode = BleCodeOfWord(word);
  return result;
}

CellValues CellValuesOfEncoded(const EncodedAudioNumber& encoded) {
  CellValues values{};
  for (std::size_t j = 0; j < kDigitOrderCells.size(); ++j) {
    const int cell = kDigitOrderCells[j];
    values[static_cast<std::size_t>(cell)] = CellValue(cell, encoded.digits[j]);
  }
  // Must follow the loop, because the checksum is computed from the fifteen cells filled there.
  values[kChecksumCell] = CellValue(kChecksumCell, ComputeChecksum(values));
  return values;
}

std::string FormatAudioFileText(std::int32_t folderNumber, std::int32_t fileNumber, char separator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "D231300%d%cDS%03d.MP3", folderNumber, separator, fileNumber);
  return buffer;
}

std::string FormatBleHex(std::int32_t bleCode) {
  // As "0x%04X" prints it, without the cost of a formatted print on every
  // line of a CSV list: four digits at least, more when the value needs them.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto value = static_cast<std::uint32_t>(bleCode);
  // The limit of eight also keeps the shift below 32 bits. A value of 136 gives "0x0088", and a
  // negative one takes all eight digits.
  int digits = 4;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  std::string text(2 + static_cast<std::size_t>(digits), '0');
  text[1] = 'x';
  for (int i = 0; i < digits; ++i)
    text[text.size() - 1 - static_cast<std::size_t>(i)] = kDigits[(value >> (4 * i)) & 0xF];
  return text;
}

std::string FormatBleCode(std::int32_t bleCode) { return bleCode >= 1 ? FormatBleHex(bleCode) : std::string("N/A"); }

}  // namespace dotsmith
