#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "code/DotCode.h"

// The mapping between audio numbers (folder number, file number) and the
// fifteen data cells of a dot code, and the BLE code derived from it.
namespace dotsmith {

inline constexpr std::int32_t kFolderModulus = 1 << 23;
inline constexpr std::int32_t kMaxFileNumber = 127;

// Fixed offset of each data cell; the digit is (field + offset) mod 4.
inline constexpr std::array<int, 15> kCellOffsets = {0, 1, 2, 3, 2, 3, 1, 0, 1, 0, 3, 2, 3, 2, 0};

// Position j of the encoded digits belongs to this cell (the code-string order).
inline constexpr std::array<int, 15> kDigitOrderCells = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11};

struct EncodedAudioNumber {
  std::array<std::int32_t, 15> digits{};  // in digit order, see kDigitOrderCells
  std::int32_t folderNumber = 0;          // as read from the name, before reduction
  std::int32_t fileNumber = 0;            // as read from the name
  std::int32_t bleCode = 0;
  // False when the file number lies outside 0-127: the code cannot carry it,
  // and the digits are then those of the file number's low seven bits only.
  bool fileNumberFits = true;
};

struct DecodedAudioNumber {
  std::int32_t folderNumber = 0;  // 0 to 2^23 - 1
  std::int32_t fileNumber = 0;    // 0 to 127
  std::int32_t bleCode = 0;       // -511 to 3584
};

// Folder number of an audio folder name: the number after its first seven bytes.
std::int32_t FolderNumberOfName(std::string_view folderName);
// File number of an audio file name: the number after its first two bytes.
std::int32_t FileNumberOfName(std::string_view fileName);

// The 30-bit audio word of a folder and file number (file bits 0-6 only).
std::uint32_t AudioWord(std::int32_t folderNumber, std::int32_t fileNumber);

// (folder number mod 32) * 128 + (file number mod 128) - 511.
std::int32_t BleCodeValue(std::int32_t folderNumber, std::int32_t fileNumber);

EncodedAudioNumber EncodeAudioNumber(std::string_view folderName, std::string_view fileName);
EncodedAudioNumber EncodeAudioNumber(std::int32_t folderNumber, std::int32_t fileNumber);

// Reads cells 0-14 only; each value is halved, so parity bits do not matter.
DecodedAudioNumber DecodeAudioNumber(const CellValues& values);

// Cell values of cells 0-14 from encoded digits (in digit order) and the
// computed checksum in cell 15: the dot code image creation would draw.
CellValues CellValuesOfEncoded(const EncodedAudioNumber& encoded);

// "D231300<folder>" + separator + "DS<file, three digits>.MP3".
std::string FormatAudioFileText(std::int32_t folderNumber, std::int32_t fileNumber, char separator = '/');

// "0x%04X" of the value.
std::string FormatBleHex(std::int32_t bleCode);

// The BLE code as a field shows it: "0x%04X" when it is 1 or more, otherwise "N/A".
std::string FormatBleCode(std::int32_t bleCode);

}  // namespace dotsmith
