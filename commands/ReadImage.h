#pragma once

#include <string>
#include <utility>
#include <vector>

#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "scan/CodeReader.h"
#include "scan/ImageFile.h"

// Reading dot codes back from image files: the verify command of the
// command-line tool, the dialog's reading of an image into its fields, and
// the check of an image just written.
namespace dotsmith {

// The reader the commands read pages with, so that tests can give a double.
class PageReader {
 public:
  virtual ~PageReader() = default;
  virtual ReadOutcome ReadCode(const GrayImage& page) const = 0;
  virtual ReadOutcome ReadAllCodes(const GrayImage& page) const = 0;
};

struct PageCode {
  CodeReading reading;
  int page = 1;  // counted from 1
};

struct ImageReading {
  // The one code read (that of the first page holding one), or with `all`
  // every code of every page in page order; empty when none was read.
  std::vector<PageCode> codes;
  // 0 when every code was read and its checksum holds; otherwise the message
  // that says what failed, with its detail line.
  int messageId = 0;
  std::string detail;
  // What the file holds that was not read, in English (pages beyond the most read).
  std::vector<std::string> notices;
  // Without `all`, for a file of one page read whole: how many other codes
  // that page holds; -1 when that is not known without reading every page.
  int otherCodes = -1;
};

// Reads the code of the image file at `path`: page by page, each page (of a
// PDF) loaded within the pixel limit on its own and released before the
// next; without `all` up to the first page that holds a code. With `all`
// every code of every page, and for a document of ours that records its codes
// (code/CodePlaces.h) each recorded code must be read inside its patch:
// otherwise IDS_ERR_CODES_MISSING names those that were not. A PDF page of
// more than `maxPagePixels` is read in bands of rows that overlap by a quarter.
ImageReading ReadImageFile(const std::string& path, bool all, const PageReader& reader,
                           std::int64_t maxPagePixels = kMaxLoadPixels);

// The fields of a code read, as "decode" shows a code string, in order:
// dot code, checksum, audio file, BLE code, tiles.
std::vector<std::pair<std::string, std::string>> ReadingFields(const CodeReading& reading);

// Reads the image file at `path` and puts its code into the dialog as audio
// file selection puts a file's code there: the sixteen cell edits, the dot
// code, the audio file and the BLE code; then enables the play button. A file
// that gives no code with a valid checksum shows its message and changes
// nothing. The dialog's "画像から読み取り..." entry and dropped files end here.
// The pages are read with session.services.reader.
bool ReadImageIntoDialog(DialogServices& dialog, const Session& session, const std::string& path);

// The dialog's "画像から読み取り...": asks for an image file, then reads it in.
void OnReadImage(DialogServices& dialog, const Session& session);

// Reads back the image just written to `path` with services.reader: true when
// its code reads as `written`; otherwise shows IDS_ERR_VERIFY_MISMATCH with
// what was read.
bool VerifyWrittenImage(DialogServices& dialog, const SessionServices& services, const std::string& path,
                        const CellValues& written);

// A code a sheet holds: its cells and the page it lies on, counted from 1.
struct WrittenCode {
  CellValues cells{};
  int page = 1;
};

// Reads back the sheet just written, as one file of all pages (a PDF) or one
// file a page: true when every code reads on its page and nothing else is
// read; otherwise shows IDS_ERR_VERIFY_MISMATCH naming each code that did not.
bool VerifyWrittenSheet(DialogServices& dialog, const SessionServices& services, const std::vector<std::string>& files,
                        const std::vector<WrittenCode>& written);

}  // namespace dotsmith
