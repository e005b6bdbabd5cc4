#include "commands/ReadImage.h"

#include <algorithm>
#include <cstdio>

#include "code/AudioNumber.h"
#include "commands/AudioDigits.h"
#include "commands/NameList.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "scan/ImageFile.h"

namespace dotsmith {
namespace {

// A front end that offers reading sets the session's reader; this says so
// should one not.
constexpr std::string_view kNoReader = "this program has no code reader";

int MessageOfFailure(ReadFailure failure) {
  return failure == ReadFailure::kTooFine ? IDS_ERR_SCAN_TOO_FINE : IDS_ERR_NO_CODE;
}

std::string ChecksumText(const CellValues& cells) {
  const int expected = ComputeChecksum(cells);
  const int found = cells[kChecksumCell] / 2;
  return expected == found ? "ok" : "expected " + std::to_string(expected) + ", found " + std::to_string(found);
}

// The reading with the most agreeing tiles, first found on ties.
const PageCode* BestReading(const std::vector<PageCode>& codes) {
  const PageCode* best = nullptr;
  for (const PageCode& code : codes) {
    if (best == nullptr || code.reading.tiles > best->reading.tiles) best = &code;
  }
  return best;
}

FileDialogRequest ImageFileRequest() {
  FileDialogRequest request;
  request.filterDescription = LoadString(IDS_FILTER_IMAGE);
  request.filterPattern = "*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.pdf";
  return request;
}

}  // namespace

ImageReading ReadImageFile(const std::string& path, bool all, const PageReader& reader) {
  ImageReading result;
  LoadedPages loaded = LoadGrayPages(path);
  if (loaded.error != LoadError::kNone) {
    result.messageId = loaded.error == LoadError::kTooLarge ? IDS_ERR_IMAGE_TOO_MANY_PIXELS : IDS_ERR_IMAGE_UNREADABLE;
    result.detail = std::move(loaded.detail);
    return result;
  }
  // The first page's failure speaks for the file when no page gives a code.
  ReadOutcome firstFailure;
  for (std::size_t i = 0; i < loaded.pages.size(); ++i) {
    ReadOutcome outcome = all ? reader.ReadAllCodes(loaded.pages[i]) : reader.ReadCode(loaded.pages[i]);
    if (outcome.codes.empty()) {
      if (firstFailure.failure == ReadFailure::kNone) firstFailure = std::move(outcome);
      continue;
    }
    for (const CodeReading& reading : outcome.codes) result.codes.push_back({reading, static_cast<int>(i) + 1});
    // The page is released once read: a many-page file holds one page's
    // reading at a time beside the loaded pages, not two copies.
    loaded.pages[i] = GrayImage{};
  }
  if (result.codes.empty()) {
    result.messageId = MessageOfFailure(firstFailure.failure);
    result.detail = firstFailure.detail;
    if (loaded.pages.size() > 1) result.detail.append(" (page 1)");
    // How a PDF page's rendering resolution was chosen bears on why it read nothing.
    if (!loaded.resolutionNotes.empty()) result.detail += "; rendered " + loaded.resolutionNotes.front();
    return result;
  }
  if (!all) {
    const PageCode best = *BestReading(result.codes);
    result.codes = {best};
  }
  for (const PageCode& code : result.codes) {
    if (!code.reading.checksumOk) {
      result.messageId = IDS_ERR_READ_CHECKSUM;
      result.detail = FormatCodeString(code.reading.cells) + ": checksum " + ChecksumText(code.reading.cells);
      break;
    }
  }
  return result;
}

std::vector<std::pair<std::string, std::string>> ReadingFields(const CodeReading& reading) {
  const DecodedAudioNumber audio = DecodeAudioNumber(reading.cells);
  return {
      {"dot code", FormatCodeString(reading.cells)},
      {"checksum", ChecksumText(reading.cells)},
      {"audio file", FormatAudioFileText(audio.folderNumber, audio.fileNumber, kPathSeparator)},
      {"BLE code", FormatBleCode(audio.bleCode)},
      {"tiles", std::to_string(reading.tiles)},
  };
}

bool ReadImageIntoDialog(DialogServices& dialog, const Session& session, const std::string& path) {
  if (session.reader == nullptr) {
    dialog.ShowMessage(IDS_ERR_NO_CODE, MessageStyle::kOk, kNoReader);
    return false;
  }
  const ImageReading read = ReadImageFile(path, false, *session.reader);
  if (read.messageId != 0) {
    dialog.ShowMessage(read.messageId, MessageStyle::kOk, read.detail);
    return false;
  }
  const CellValues& cells = read.codes.front().reading.cells;
  const DecodedAudioNumber audio = DecodeAudioNumber(cells);
  for (int cell = 0; cell < kCellCount; ++cell) dialog.WriteInt(IDC_CELL_0 + cell, cells[cell] / 2);
  dialog.WriteText(IDC_DOT_CODE, FormatCodeString(cells));
  dialog.WriteText(IDC_AUDIO_FILE, FormatAudioFileText(audio.folderNumber, audio.fileNumber, kPathSeparator));
  dialog.WriteText(IDC_BLE_CODE, SelectionBleCodeText(audio.bleCode));
  dialog.Enable(IDC_PLAY_AUDIO, true);
  return true;
}

void OnReadImage(DialogServices& dialog, const Session& session) {
  const std::optional<FileDialogResult> answer = dialog.RunFileDialog(ImageFileRequest());
  if (answer) ReadImageIntoDialog(dialog, session, answer->path);
}

bool VerifyWrittenImage(DialogServices& dialog, const Session& session, const std::string& path,
                        const CellValues& written) {
  if (session.reader == nullptr) {
    dialog.ShowMessage(IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk, kNoReader);
    return false;
  }
  const ImageReading read = ReadImageFile(path, false, *session.reader);
  const std::string expected = "written " + FormatCodeString(written);
  if (read.codes.empty()) {
    dialog.ShowMessage(IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk, expected + "; " + read.detail);
    return false;
  }
  const CodeReading& reading = read.codes.front().reading;
  if (reading.cells != written) {
    dialog.ShowMessage(
        IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk,
        expected + ", read " + FormatCodeString(reading.cells) + " from " + std::to_string(reading.tiles) + " tiles");
    return false;
  }
  return true;
}

bool VerifyWrittenSheet(DialogServices& dialog, const Session& session, const std::vector<std::string>& files,
                        const std::vector<WrittenCode>& written) {
  if (session.reader == nullptr) {
    dialog.ShowMessage(IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk, kNoReader);
    return false;
  }
  // Every code read, with its page in the whole sheet.
  std::vector<PageCode> read;
  std::vector<std::string> failures;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ImageReading reading = ReadImageFile(files[i], true, *session.reader);
    if (reading.codes.empty()) failures.push_back(files[i] + ": " + reading.detail);
    for (PageCode& code : reading.codes) {
      if (files.size() > 1) code.page = static_cast<int>(i) + 1;
      read.push_back(code);
    }
  }
  // A sheet may hold thousands of codes: the message names the first twenty.
  std::vector<std::string> problems;
  for (const WrittenCode& code : written) {
    const bool found = std::any_of(read.begin(), read.end(), [&](const PageCode& reading) {
      return reading.page == code.page && reading.reading.cells == code.cells;
    });
    if (!found) {
      problems.push_back("page " + std::to_string(code.page) + ": " + FormatCodeString(code.cells) + " not read");
    }
  }
  for (const PageCode& code : read) {
    const bool held = std::any_of(written.begin(), written.end(), [&](const WrittenCode& patch) {
      return patch.page == code.page && patch.cells == code.reading.cells;
    });
    if (!held) {
      problems.push_back("page " + std::to_string(code.page) + ": read " + FormatCodeString(code.reading.cells) +
                         ", which no patch there holds");
    }
  }
  if (problems.empty()) return true;
  problems.insert(problems.end(), failures.begin(), failures.end());
  dialog.ShowMessage(IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk, ListNames(problems));
  return false;
}

}  // namespace dotsmith
