// Audio folder and file names. The input is the path of an audio file as the
// file dialog of audio file selection returns it; its last two names are the
// audio folder's and the file's.
#include <string_view>
#include <vector>

#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "code/Numbers.h"
#include "commands/SelectFile.h"
#include "fuzz/FuzzCheck.h"
#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"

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
  const std::size_t slash = input.rfind('/');
  const std::string_view fileName = slash == std::string_view::npos ? input : input.substr(slash + 1);
  const std::string_view folderPath = slash == std::string_view::npos ? std::string_view{} : input.substr(0, slash);
  const std::string_view folderName = folderPath.substr(folderPath.rfind('/') + 1);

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

  // Audio file selection of the path, one file: the cells it fills carry the
  // numbers of the names. A relative path is put behind the current folder,
  // so only its outcome is checked.
  testing::FakeDialog dialog;
  Session session;
  dialog.answers.push_back(FileDialogResult{std::string(input), false});
  OnSelectFile(dialog, session);
  const std::vector<int> ids = dialog.MessageIds();
  Check(ids.size() <= 1, "one message at most");
  if (input.empty() || input.front() != '/') return 0;
  if (input.size() > kMaxPathBytes) {
    Check(ids == std::vector<int>{IDS_ERR_PATH_TOO_LONG}, "a long path is refused");
  } else if (!encoded.fileNumberFits) {
    Check(ids == std::vector<int>{IDS_ERR_FILE_NUMBER_RANGE}, "a file number the code cannot carry is refused");
  } else {
    Check(ids.empty(), "a selection shows no message");
    Check(dialog.ReadText(IDC_AUDIO_FILE) == std::string(folderName) + "/" + std::string(fileName), "audio file text");
    CellDigits digits{};
    for (int cell = 0; cell < kChecksumCell; ++cell) {
      digits[static_cast<std::size_t>(cell)] = dialog.ReadInt(IDC_CELL_0 + cell);
    }
    const DecodedAudioNumber shown = DecodeAudioNumber(BuildCellValues(digits, 0));
    Check(shown.folderNumber == decoded.folderNumber && shown.fileNumber == file, "the cells carry the names' numbers");
  }
  return 0;
}
