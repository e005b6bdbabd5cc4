/*
 * Tests reading dot codes back from image files, from the file on disk to the dialog's fields and
 * messages. Files are real, written by image creation or built here, but recognition is replaced
 * by a fake reader: a test queues one outcome for each page or band it expects to be read, and
 * afterwards looks at what the reader was handed. The same path is then tested from the menu
 * entry, from the check after image creation, and from the check of a whole printed sheet. Since
 * the outcomes are used in order, the queue must match the order of pages.
 */
#include "commands/ReadImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "commands/CreateImage.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/FakeReader.h"
#include "tests/support/GrayPdf.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::FakeReader;
using testing::Found;
using testing::Reading;
using testing::TempDir;
using testing::WriteFileBytes;

// The initial digits' cells (code 4165-1616-0361-7252) and the same with a
// wrong checksum digit.
const CellValues kInitial = BuildCellValues(kInitialDigits, 1);
// These digits call for checksum 1. With 2 in its place the code's last group becomes 7254 instead
// of 7252.
const CellValues kWrongChecksum = BuildCellValues(kInitialDigits, 2);
// A second code whose checksum is right, for telling one reading from another. It stands for
// D23130042/DS007.MP3 and BLE code 0x0308.
const CellValues kOther = BuildCellValues({3, 2, 2, 3, 3, 0, 1, 0, 1, 1, 3, 2, 3, 2, 0, 0}, 0);

// Gives each test its own folder, dialog and session, with the fake reader plugged into the
// session's services.
class ReadImageTest : public ::testing::Test {
 protected:
  ReadImageTest() {
    dialog.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    dialog.SetCheck(IDC_DRAW_NUMBER, 0);
    session.services.reader = &reader;
  }
  // Writes the initial digits' image as image creation does; returns its path.
  std::string WriteImage() {
    // A dialog and session of its own keep the success message and the field changes out of the
    // fixture's dialog, whose messages the tests compare exactly.
    FakeDialog writer;
    writer.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    writer.SetCheck(IDC_DRAW_NUMBER, 0);
    // The resolution ends up in the file, where the reading test expects to find 600 dpi again.
    writer.WriteInt(IDC_RESOLUTION, 600);
    Session plain;
    EXPECT_EQ(OnCreateImage(writer, plain), CreateImageResult::kWritten);
    // The name follows from the initial digits, which stand for D231300525447/DS106.MP3.
    return dir / "DS106.bmp";
  }

  TempDir dir;
  FakeDialog dialog;
  FakeReader reader;
  // Holds a plain pointer to the reader above. Members are destroyed in reverse order, so the
  // session goes first and the pointer does not outlive its target.
  Session session;
};

TEST_F(ReadImageTest, GivesTheBestReadingOfEveryPageWithItsFields) {
  const std::string path = WriteImage();
  reader.outcomes = {Found({Reading(kInitial, 9, 10, 20)})};
  // The flag asks for one code (false) or for every code (true), and is passed on to the reader as
  // its own "all".
  ImageReading read = ReadImageFile(path, false, reader);
  EXPECT_EQ(read.messageId, 0) << read.detail;
  ASSERT_EQ(read.codes.size(), 1u);
  EXPECT_EQ(read.codes[0].page, 1);
  // The page as the file states it: its side and resolution.
  ASSERT_EQ(reader.seen.size(), 1u);
  EXPECT_EQ(reader.seen[0].dpi, 600);
  EXPECT_FALSE(reader.seen[0].all);
  using Fields = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ReadingFields(read.codes[0].reading), (Fields{{"dot code", "4165-1616-0361-7252"},
                                                          {"checksum", "ok"},
                                                          {"audio file", "D231300525447/DS106.MP3"},
                                                          {"BLE code", "0x01EB"},
                                                          {"tiles", "9"}}));
  // Entry 1 is the checksum line. With a wrong digit it names both values instead of "ok".
  EXPECT_EQ(ReadingFields(Reading(kWrongChecksum, 3))[1],
            (std::pair<std::string, std::string>{"checksum", "expected 1, found 2"}));
}

TEST_F(ReadImageTest, PagesAreReadUpToTheFirstThatHoldsACodeOrAllOfThemForASheet) {
  const std::string source = dir / "a.pgm";
  // Twelve white pixels, 4 x 3, are enough: the page only has to load, as its codes come from the
  // queue.
  WriteFileBytes(source, "P5\n4 3\n255\n" + std::string(12, '\xff'));
  const std::string path = dir / "pages.tif";
  // ImageMagick's convert must be installed; it joins three copies into one TIFF of three pages.
  // The quotes keep a path with spaces in one piece.
  ASSERT_EQ(std::system(("convert '" + source + "' '" + source + "' '" + source + "' '" + path + "'").c_str()), 0);
  reader.outcomes = {ReadOutcome{{}, ReadFailure::kNoGrid, "no grid"}, Found({Reading(kOther, 4)}),
                     Found({Reading(kInitial, 7)})};
  ImageReading read = ReadImageFile(path, false, reader);
  ASSERT_EQ(read.codes.size(), 1u);
  EXPECT_EQ(read.codes[0].reading.cells, kOther);
  EXPECT_EQ(read.codes[0].page, 2);
  EXPECT_EQ(reader.seen.size(), 2u);  // the third page is not read
  reader.outcomes.clear();

  // Every code of every page, in page order, for a sheet.
  reader.outcomes = {Found({Reading(kInitial, 2, 5, 6), Reading(kOther, 3, 50, 6)}), ReadOutcome{},
                     Found({Reading(kOther, 3, 7, 8)})};
  // The second page has no code. When all codes are wanted that is no failure: the page is passed
  // over and the numbering still counts it, giving 1, 1, 3.
  read = ReadImageFile(path, true, reader);
  EXPECT_EQ(read.messageId, 0);
  ASSERT_EQ(read.codes.size(), 3u);
  EXPECT_EQ((std::vector<int>{read.codes[0].page, read.codes[1].page, read.codes[2].page}),
            (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(read.codes[1].reading.centreX, 50);
  EXPECT_TRUE(reader.seen.back().all);
}

TEST_F(ReadImageTest, EachFailureHasItsMessage) {
  const std::string image = WriteImage();
  const std::string text = dir / "notes.png";
  WriteFileBytes(text, "a text file named like an image\n");
  const std::string empty = dir / "empty.bmp";
  WriteFileBytes(empty, "");
  std::string huge = testing::ReadFileBytes(image);
  // A BMP header holds width and height as two little-endian 32-bit values from byte 18; a0 86 01
  // 00 is 0x000186A0, or 100000. The length 8 is needed because the text contains zero bytes, at
  // which a plain C string would end.
  huge.replace(18, 8, std::string("\xa0\x86\x01\x00\xa0\x86\x01\x00", 8));  // 100000 x 100000
  const std::string hugePath = dir / "huge.bmp";
  WriteFileBytes(hugePath, huge);
  const std::string pdf = dir / "blank.pdf";
  WriteFileBytes(pdf, testing::GrayPdf({GrayImage{40, 40, std::vector<std::uint8_t>(1600, 255), 0}}, 600, 0));
  struct FailureCase {
    const char* name;
    std::string path;
    ReadOutcome outcome;
    int messageId;
    const char* detail;
  };
  // The first four fail while the file is being loaded, so their outcome stays empty. Of the
  // reader's failures, three share the "no code" message and differ in detail only, while a scan
  // that is too fine has its own. For a PDF the detail also tells at what resolution the page was
  // rendered.
  const FailureCase cases[] = {
      {"text file", text, {}, IDS_ERR_IMAGE_UNREADABLE, "no BMP, PNG, JPEG, TIFF or PDF"},
      {"empty file", empty, {}, IDS_ERR_IMAGE_UNREADABLE, "empty"},
      {"missing file", dir / "none.png", {}, IDS_ERR_IMAGE_UNREADABLE, "cannot open"},
      {"huge image", hugePath, {}, IDS_ERR_IMAGE_TOO_MANY_PIXELS, "100000 x 100000"},
      {"no grid", image, {{}, ReadFailure::kNoGrid, "dots, but no grid"}, IDS_ERR_NO_CODE, "dots, but no grid"},
      {"too few tiles", image, {{}, ReadFailure::kUncertain, "2 tiles agree"}, IDS_ERR_NO_CODE, "2 tiles agree"},
      {"blank pdf page",
       pdf,
       {{}, ReadFailure::kNoDots, "no dots"},
       IDS_ERR_NO_CODE,
       "no dots; rendered page 1: 600 dpi, guessed from the placement of its 1 image"},
      {"too fine", image, {{}, ReadFailure::kTooFine, "scan at 1200 dpi"}, IDS_ERR_SCAN_TOO_FINE, "1200 dpi"},
      {"wrong checksum", image, Found({Reading(kWrongChecksum, 5)}), IDS_ERR_READ_CHECKSUM,
       "4165-1616-0361-7254: checksum expected 1, found 2"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Replacing the queue drops an outcome left over from a case that failed before reaching the
    // reader.
    reader.outcomes = {c.outcome};
    const ImageReading read = ReadImageFile(c.path, false, reader);
    EXPECT_EQ(read.messageId, c.messageId);
    EXPECT_NE(read.detail.find(c.detail), std::string::npos) << read.detail;
    // Only a wrong checksum still gives its code, to be shown before the message.
    EXPECT_EQ(read.codes.size(), c.messageId == IDS_ERR_READ_CHECKSUM ? 1u : 0u);
  }
}

TEST_F(ReadImageTest, PutsTheCodeIntoTheFieldsAsFileSelectionDoes) {
  const std::string path = WriteImage();
  // Switched off first, so that finding it enabled below shows that the reading did it.
  dialog.Enable(IDC_PLAY_AUDIO, false);
  reader.outcomes = {Found({Reading(kOther, 4)})};
  ASSERT_TRUE(ReadImageIntoDialog(dialog, session, path));
  const std::vector<std::string> digits = {"3", "2", "2", "3", "3", "0", "1", "0",
                                           "1", "1", "3", "2", "3", "2", "0", "0"};
  // Relies on the cell controls having consecutive ids, and on kCellCount being no more than the
  // 16 digits listed.
  for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(dialog.ReadText(IDC_CELL_0 + i), digits[i]) << "cell " << i;
  EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE), FormatCodeString(kOther));
  EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "D23130042/DS007.MP3");
  EXPECT_EQ(dialog.ReadText(IDC_BLE_CODE), "0x0308");
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
  EXPECT_TRUE(dialog.messages.empty());

  // No code, or a wrong checksum: a message, and no field changes.
  for (ReadOutcome outcome : {ReadOutcome{{}, ReadFailure::kNoDots, "no dots"}, Found({Reading(kWrongChecksum, 4)})}) {
    // A copy taken before the failed reading, to compare the fields with. The wrong checksum
    // matters most here: ReadImageFile still returns that code, but the dialog must not take it
    // over.
    FakeDialog before = dialog;
    dialog.messages.clear();
    reader.outcomes = {outcome};
    EXPECT_FALSE(ReadImageIntoDialog(dialog, session, path));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_NE(dialog.messages[0].style, MessageStyle::kSuccess);
    for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(dialog.ReadText(IDC_CELL_0 + i), before.ReadText(IDC_CELL_0 + i));
    EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE), before.ReadText(IDC_DOT_CODE));
  }
}

TEST_F(ReadImageTest, TheMenuEntryAsksForAnImageAndACancelChangesNothing) {
  const std::string path = WriteImage();
  // The first request is answered with a cancel, the second with the file. The outcome is queued
  // only after the cancel, which must end before the reader is used.
  dialog.answers = {std::nullopt, FileDialogResult{path, false}};
  OnReadImage(dialog, session);
  EXPECT_TRUE(reader.seen.empty());
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_NE(dialog.requests[0].filterPattern.find("*.png"), std::string::npos);
  reader.outcomes = {Found({Reading(kInitial, 4)})};
  OnReadImage(dialog, session);
  EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE), "4165-1616-0361-7252");
}

TEST_F(ReadImageTest, CreationReadsTheImageBackWhenAsked) {
  session.config.verifyAfterWrite = true;
  // Read as written: the success message as always.
  reader.outcomes = {Found({Reading(kInitial, 16)})};
  EXPECT_EQ(OnCreateImage(dialog, session), CreateImageResult::kWritten);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});
  EXPECT_EQ(reader.seen.size(), 1u);

  struct MismatchCase {
    const char* name;
    ReadOutcome outcome;
    std::string detail;
  };
  const MismatchCase cases[] = {
      {"another code", Found({Reading(kOther, 16)}),
       "written 4165-1616-0361-7252, read " + FormatCodeString(kOther) + " from 16 tiles"},
      {"no code",
       {{}, ReadFailure::kUncertain, "a cell's vote is too close"},
       "written 4165-1616-0361-7252; a cell's vote is too close"},
  };
  for (const MismatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.messages.clear();
    reader.outcomes = {c.outcome};
    // A mismatch does not undo the write: the result is still kWritten, and only the message shows
    // that the image read back differently.
    EXPECT_EQ(OnCreateImage(dialog, session), CreateImageResult::kWritten);
    ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_VERIFY_MISMATCH});
    EXPECT_EQ(dialog.messages[0].detail, c.detail);
  }

  // In a batch, a mismatch ends it as a failed write does.
  dialog.messages.clear();
  BatchRun batch;
  reader.outcomes = {Found({Reading(kOther, 16)})};
  // The batch gets both facts: the image was written, yet the next step is to stop.
  const BatchImageResult misread = CreateBatchImage(dialog, session, batch);
  EXPECT_EQ(misread.image, CreateImageResult::kWritten);
  EXPECT_EQ(misread.next, BatchStep::kStop);

  // Off, nothing is read back.
  session.config.verifyAfterWrite = false;
  // Forgets the readings of the earlier runs, so that an empty list proves this run made none.
  reader.seen.clear();
  OnCreateImage(dialog, session);
  EXPECT_TRUE(reader.seen.empty());
}

TEST_F(ReadImageTest, ASheetReadsBackWhenEveryCodeReadsOnItsPage) {
  // Two pages in one PDF, or one PNG-like file a page: the pages are numbered
  // through the whole sheet either way.
  const GrayImage blank{40, 40, std::vector<std::uint8_t>(1600, 255), 0};
  const std::string pdf = dir / "sheet.pdf";
  WriteFileBytes(pdf, testing::GrayPdf({blank, blank}, 600, 0));
  const std::string page1 = dir / "sheet-1.pdf", page2 = dir / "sheet-2.pdf";
  WriteFileBytes(page1, testing::GrayPdf({blank}, 600, 0));
  WriteFileBytes(page2, testing::GrayPdf({blank}, 600, 0));
  // Each entry pairs a code with its page, counted from 1. kInitial stands on both pages, so
  // finding it on one does not account for the other.
  const std::vector<WrittenCode> written = {{kInitial, 1}, {kOther, 1}, {kInitial, 2}};
  // Queues one outcome for each page, in page order, whether the pages share a file or not.
  const auto pages = [](std::vector<CodeReading> first, std::vector<CodeReading> second) {
    return std::deque<ReadOutcome>{Found(std::move(first)), Found(std::move(second))};
  };
  struct SheetCase {
    const char* name;
    std::vector<std::string> files;
    std::deque<ReadOutcome> outcomes;
    std::string detail;  // empty when the sheet reads back
  };
  // The order of codes within a page does not matter, as the second case shows. A code on the
  // wrong page gives two lines: one for the code missing there and one for the code that does not
  // belong.
  const SheetCase cases[] = {
      {"every code", {pdf}, pages({Reading(kInitial, 9), Reading(kOther, 9)}, {Reading(kInitial, 9)}), ""},
      {"a file a page", {page1, page2}, pages({Reading(kOther, 9), Reading(kInitial, 9)}, {Reading(kInitial, 9)}), ""},
      {"a code missing",
       {pdf},
       pages({Reading(kInitial, 9)}, {Reading(kInitial, 9)}),
       "page 1: " + FormatCodeString(kOther) + " not read"},
      {"a code on the wrong page",
       {page1, page2},
       pages({Reading(kInitial, 9), Reading(kOther, 9)}, {Reading(kOther, 9)}),
       "page 2: 4165-1616-0361-7252 not read\npage 2: read " + FormatCodeString(kOther) +
           ", which no patch there holds"},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.messages.clear();
    reader.outcomes = c.outcomes;
    EXPECT_EQ(VerifyWrittenSheet(dialog, session.services, c.files, written), c.detail.empty());
    if (c.detail.empty()) {
      EXPECT_TRUE(dialog.messages.empty());
    } else {
      ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_VERIFY_MISMATCH});
      EXPECT_EQ(dialog.messages[0].detail, c.detail);
    }
  }
}

TEST_F(ReadImageTest, APdfPageBeyondThePixelLimitIsReadInOverlappingBands) {
  // 40 x 100 pixels against a limit of 1600: bands of 40 rows from rows 0, 30 and 60.
  const std::string pdf = dir / "tall.pdf";
  // 1600 pixels at a width of 40 allow 40 rows a band. Steps of 30 rows leave 10 shared by
  // neighbours, and the last band, from row 60, ends exactly at row 100.
  WriteFileBytes(pdf, testing::GrayPdf({GrayImage{40, 100, std::vector<std::uint8_t>(4000, 255), 0}}, 600, 0));
  // kInitial is found at row 10 of the first band and row 5 of the second, which is row 35 of the
  // page. It still counts as one code, and the first position is kept.
  reader.outcomes = {Found({Reading(kInitial, 9, 20, 10)}),
                     Found({Reading(kInitial, 9, 20, 5), Reading(kOther, 9, 20, 20)}), ReadOutcome{}};
  ImageReading read = ReadImageFile(pdf, true, reader, 1600);
  EXPECT_EQ(read.messageId, 0) << read.detail;
  ASSERT_EQ(read.codes.size(), 2u);  // the code read in two bands is listed once
  EXPECT_EQ(read.codes[0].reading.cells, kInitial);
  EXPECT_EQ(read.codes[0].reading.centreY, 10);
  EXPECT_EQ(read.codes[1].reading.cells, kOther);
  EXPECT_EQ(read.codes[1].reading.centreY, 30 + 20);  // in rows of the page
  ASSERT_EQ(reader.seen.size(), 3u);
  for (const auto& seen : reader.seen) EXPECT_EQ(seen.height, 40);
  // One code is the first band's.
  reader.seen.clear();
  // One outcome is enough: when a single code is wanted, the bands after the first hit are not
  // read.
  reader.outcomes = {Found({Reading(kOther, 9)})};
  read = ReadImageFile(pdf, false, reader, 1600);
  EXPECT_EQ(read.codes.size(), 1u);
  EXPECT_EQ(reader.seen.size(), 1u);
}

// A sheet of many codes that read back badly names twenty of them and counts
// the rest, so that the message still fits on the screen.
TEST_F(ReadImageTest, ASheetThatReadsBackBadlyNamesAtMostTwentyCodes) {
  const GrayImage blank{40, 40, std::vector<std::uint8_t>(1600, 255), 0};
  const std::string pdf = dir / "sheet.pdf";
  WriteFileBytes(pdf, testing::GrayPdf({blank}, 600, 0));
  // Twenty-five entries of the same code, each of which is reported as missing on its own.
  const std::vector<WrittenCode> written(25, WrittenCode{kOther, 1});
  reader.outcomes = {Found({Reading(kInitial, 9)})};
  EXPECT_FALSE(VerifyWrittenSheet(dialog, session.services, {pdf}, written));
  ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_VERIFY_MISMATCH});
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "page 1: " + FormatCodeString(kOther) + " not read\n";
  // The 25 missing codes and the unexpected kInitial make 26 problems; 20 are listed and the
  // remaining 6 counted.
  EXPECT_EQ(dialog.messages[0].detail, expected + "… ほか 6 件");
}

}  // namespace
}  // namespace dotsmith
