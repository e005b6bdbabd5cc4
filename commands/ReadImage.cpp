#include "commands/ReadImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "code/AudioNumber.h"
#include "code/CodePlaces.h"
#include "commands/AudioDigits.h"
#include "commands/NameList.h"
#include "commands/Progress.h"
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
  const int found = HeldChecksum(cells);
  return expected == found ? "ok" : "expected " + std::to_string(expected) + ", found " + std::to_string(found);
}

// The longest a file's pages are read, all together.
constexpr std::chrono::seconds kMostFileReadingTime{120};

int MessageOfLoadFailure(LoadError error) {
  switch (error) {
    case LoadError::kTooLarge: return IDS_ERR_IMAGE_TOO_MANY_PIXELS;
    case LoadError::kTooSlow: return IDS_ERR_PDF_TOO_SLOW;
    default: return IDS_ERR_IMAGE_UNREADABLE;
  }
}

// The codes of a document's own list that were not read at their place: no
// area of the same code on the same page has its centre inside the patch.
// A list that cannot be read counts as one missing entry, so it is never
// passed over in silence.
std::vector<std::string> MissingCodes(const std::string& codeList, const std::vector<PageCode>& areas) {
  const std::optional<std::vector<CodePlace>> places = ParseCodePlaces(codeList);
  if (!places) return {"the list of codes the file records cannot be read"};
  std::vector<std::string> missing;
  for (const CodePlace& place : *places) {
    const bool found = std::any_of(areas.begin(), areas.end(), [&](const PageCode& area) {
      const CodeReading& r = area.reading;
      const auto left = static_cast<double>(place.x), top = static_cast<double>(place.y);
      return area.page == place.page && FormatCodeString(r.cells) == place.code && r.centreX >= left &&
             r.centreX < left + static_cast<double>(place.width) && r.centreY >= top &&
             r.centreY < top + static_cast<double>(place.height);
    });
    if (!found) {
      missing.push_back("page " + std::to_string(place.page) + " at " + std::to_string(place.x) + "," +
                        std::to_string(place.y) + ": " + place.code);
    }
  }
  return missing;
}

FileDialogRequest ImageFileRequest() {
  FileDialogRequest request;
  request.filterDescription = LoadString(IDS_FILTER_IMAGE);
  request.filterPattern = "*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.pdf";
  return request;
}

}  // namespace

ImageReading ReadImageFile(const std::string& path, bool all, const PageReader& reader, std::int64_t maxPagePixels) {
  ImageReading result;
  // A PDF is loaded one page at a time, each page within the pixel limit on
  // its own and released before the next is loaded, and a page beyond the
  // limit in bands of rows; other files come whole.
  LoadOptions options;
  options.maxPixels = maxPagePixels;
  options.onlyPage = 0;
  options.bandTop = 0;
  LoadedPages loaded = LoadGrayPages(path, options);
  if (loaded.error != LoadError::kNone) {
    result.messageId = MessageOfLoadFailure(loaded.error);
    result.detail = std::move(loaded.detail);
    return result;
  }
  result.notices = std::move(loaded.notices);
  const bool byPage = loaded.type == ImageFileType::kPdf;
  const std::size_t pageCount = byPage ? static_cast<std::size_t>(loaded.pageCount) : loaded.pages.size();
  const std::string codeList = loaded.codeList;
  // The first page's failure speaks for the file when no page gives a code;
  // a page that cannot be loaded after the first one is said to be so.
  ReadOutcome firstFailure;
  std::string firstNote;
  int loadFailure = 0;
  std::string loadDetail;
  std::vector<PageCode> areas;
  bool done = false;
  // Each page is rendered under its own time limit; the whole file under this one.
  const auto deadline = std::chrono::steady_clock::now() + kMostFileReadingTime;
  for (std::size_t i = 0; i < pageCount && !done; ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::size_t codesBefore = result.codes.size();
    for (std::int32_t top = 0;;) {
      if (byPage && (i > 0 || top > 0)) {
        if (std::chrono::steady_clock::now() > deadline) {
          if (loadFailure == 0) {
            loadFailure = IDS_ERR_PDF_TOO_SLOW;
            loadDetail = "reading stopped at page " + std::to_string(number) + " after " +
                         std::to_string(kMostFileReadingTime.count()) + " s";
          }
          done = true;
          break;
        }
        loaded = LoadedPages{};  // the page or band before is released first
        options.onlyPage = static_cast<std::int32_t>(i);
        options.bandTop = top;
        loaded = LoadGrayPages(path, options);
        if (loaded.error != LoadError::kNone || loaded.pages.empty()) {
          if (loadFailure == 0) {
            loadFailure = MessageOfLoadFailure(loaded.error);
            loadDetail = loaded.detail;
          }
          break;
        }
      }
      GrayImage& page = loaded.pages[byPage ? 0 : i];
      const std::string note = byPage && !loaded.resolutionNotes.empty() ? loaded.resolutionNotes.front() : "";
      ReadOutcome outcome = all ? reader.ReadAllCodes(page) : reader.ReadCode(page);
      if (!all && pageCount == 1 && loaded.pageRows == 0 && !outcome.codes.empty())
        result.otherCodes = outcome.otherCodes;
      const std::int32_t rows = page.height;
      // The page is released once read: one page's reading is held at a time.
      page = GrayImage{};
      if (outcome.codes.empty()) {
        if (firstFailure.failure == ReadFailure::kNone) {
          firstFailure = std::move(outcome);
          firstNote = note;
        }
      }
      for (CodeReading& reading : outcome.codes) {
        reading.centreY += top;
        // A code read in two bands of a page is one code.
        const bool known =
            std::any_of(result.codes.begin() + static_cast<std::ptrdiff_t>(codesBefore), result.codes.end(),
                        [&](const PageCode& code) { return code.reading.cells == reading.cells; });
        if (!known || top == 0) result.codes.push_back({reading, number});
      }
      for (CodeReading& reading : outcome.areas.empty() ? outcome.codes : outcome.areas) {
        if (!outcome.areas.empty()) reading.centreY += top;
        areas.push_back({reading, number});
      }
      // Without `all` the first page that holds a code is the answer.
      if (!all && result.codes.size() > codesBefore) {
        done = true;
        break;
      }
      // Bands overlap by a quarter, so that a patch cut by one lies whole in the next.
      if (!byPage || loaded.pageRows == 0 || top + rows >= loaded.pageRows) break;
      top += std::max(1, rows - rows / 4);
    }
  }
  if (result.codes.empty()) {
    if (firstFailure.failure == ReadFailure::kNone && loadFailure != 0) {
      result.messageId = loadFailure;
      result.detail = loadDetail;
      return result;
    }
    result.messageId = MessageOfFailure(firstFailure.failure);
    result.detail = firstFailure.detail;
    if (pageCount > 1) result.detail.append(" (page 1)");
    // How a PDF page's rendering resolution was chosen bears on why it read nothing.
    if (!firstNote.empty()) result.detail += "; rendered " + firstNote;
    return result;
  }
  for (const PageCode& code : result.codes) {
    if (!code.reading.checksumOk) {
      result.messageId = IDS_ERR_READ_CHECKSUM;
      result.detail = FormatCodeString(code.reading.cells) + ": checksum " + ChecksumText(code.reading.cells);
      return result;
    }
  }
  if (all && loadFailure != 0) {
    // The list is not whole while a page could not be read.
    result.messageId = loadFailure;
    result.detail = loadDetail;
    return result;
  }
  if (all && !codeList.empty()) {
    const std::vector<std::string> missing = MissingCodes(codeList, areas);
    if (!missing.empty()) {
      result.messageId = IDS_ERR_CODES_MISSING;
      result.detail = ListNames(missing);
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
  if (session.services.reader == nullptr) {
    dialog.ShowMessage(IDS_ERR_NO_CODE, MessageStyle::kOk, kNoReader);
    return false;
  }
  ImageReading read;
  {
    ProgressScope progress(dialog, LoadString(IDS_PROGRESS_READ));
    progress.KeepGoing();
    read = ReadImageFile(path, false, *session.services.reader);
  }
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

bool VerifyWrittenImage(DialogServices& dialog, const SessionServices& services, const std::string& path,
                        const CellValues& written) {
  if (services.reader == nullptr) {
    dialog.ShowMessage(IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk, kNoReader);
    return false;
  }
  const ImageReading read = ReadImageFile(path, false, *services.reader);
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

bool VerifyWrittenSheet(DialogServices& dialog, const SessionServices& services, const std::vector<std::string>& files,
                        const std::vector<WrittenCode>& written) {
  if (services.reader == nullptr) {
    dialog.ShowMessage(IDS_ERR_VERIFY_MISMATCH, MessageStyle::kOk, kNoReader);
    return false;
  }
  // Every code read, with its page in the whole sheet.
  std::vector<PageCode> read;
  std::vector<std::string> failures;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ImageReading reading = ReadImageFile(files[i], true, *services.reader);
    // A page that could not be loaded says why beside the codes it kept from being read.
    if (reading.codes.empty() || reading.messageId == IDS_ERR_IMAGE_UNREADABLE ||
        reading.messageId == IDS_ERR_IMAGE_TOO_MANY_PIXELS || reading.messageId == IDS_ERR_PDF_TOO_SLOW) {
      failures.push_back(files[i] + ": " + reading.detail);
    }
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
