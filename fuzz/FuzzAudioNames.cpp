// Audio folder and file names: the input is "<folder name>/<file name>".
#include <string_view>

#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "fuzz/FuzzCheck.h"
#include "platform/DirectoryListing.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// What the listing patterns of the audio folders ("D*") and files ("DS*.MP3") select.
bool IsAudioFolderName(std::string_view name) { return !name.empty() && SameLetters(name.substr(0, 1), "D"); }
bool IsAudioFileName(std::string_view name) {
  return name.size() >= 6 && SameLetters(name.substr(0, 2), "DS") && SameLetters(name.substr(name.size() - 4), ".MP3");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const std::size_t slash = input.find('/');
  const std::string_view folderName = input.substr(0, slash);
  const std::string_view fileName = slash == std::string_view::npos ? std::string_view{} : input.substr(slash + 1);

  Check(MatchesWildcard(folderName, "D*") == IsAudioFolderName(folderName), "audio folder pattern");
  Check(MatchesWildcard(fileName, "DS*.MP3") == IsAudioFileName(fileName), "audio file pattern");

  const std::int32_t folder = FolderNumberOfName(folderName);
  const std::int32_t file = FileNumberOfName(fileName);
  Check(ParseLeadingInt(input) == fuzz::ReferenceLeadingNumber(input), "leading number reads as strtol does");
  Check(folderName.size() <= 7 || folder == fuzz::ReferenceLeadingNumber(folderName.substr(7)),
        "folder number is the number after the prefix");

  const EncodedAudioNumber encoded = EncodeAudioNumber(folderName, fileName);
  Check(encoded.folderNumber == folder && encoded.fileNumber == file, "names read once");
  Check(encoded.fileNumberFits == (file >= 0 && file <= kMaxFileNumber), "file range");
  for (const std::int32_t digit : encoded.digits) Check(digit >= 0 && digit <= 3, "digits 0-3");

  // The code of the names decodes to the same numbers, reduced to what it carries.
  const CellValues values = CellValuesOfEncoded(encoded);
  const DecodedAudioNumber decoded = DecodeAudioNumber(values);
  Check(decoded.folderNumber == static_cast<std::int32_t>(static_cast<std::uint32_t>(folder) & (kFolderModulus - 1)),
        "folder number round trip");
  Check(decoded.fileNumber == (file & kMaxFileNumber), "file number round trip");
  Check(decoded.bleCode == encoded.bleCode && decoded.bleCode == BleCodeValue(folder, file), "BLE code");
  Check(decoded.bleCode >= -511 && decoded.bleCode <= 3584, "BLE code range");
  Check(values[kChecksumCell] == CellValue(kChecksumCell, ComputeChecksum(values)), "checksum cell");

  const ParsedCodeString parsed = ParseCodeString(FormatCodeString(values));
  Check(parsed.error == CodeStringError::kNone && parsed.values == values, "code string round trip");

  const std::string text = FormatAudioFileText(folder, file);
  Check(text.starts_with("D231300") && text.ends_with(".MP3"), "audio file text is whole");
  Check(FormatBleHex(decoded.bleCode).size() >= 6, "BLE hex text");
  return 0;
}
