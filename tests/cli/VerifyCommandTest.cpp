#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "code/DotCode.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "scan/ImageFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/GrayPdf.h"
#include "tests/support/PngSize.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string Message(int id) { return std::string(LoadString(id)) + '\n'; }

// `count` distinct code strings with their checksums.
std::vector<std::string> Codes(int count) {
  std::vector<std::string> codes;
  for (int i = 0; i < count; ++i) {
    CellDigits digits = kInitialDigits;
    for (int cell = 0; cell < 4; ++cell) digits[static_cast<std::size_t>(cell)] = (i >> (2 * cell)) & 3;
    const CellValues cells = BuildCellValues(digits, 0);
    codes.push_back(FormatCodeString(BuildCellValues(digits, ComputeChecksum(cells))));
  }
  return codes;
}

std::string Joined(const std::vector<std::string>& codes) {
  std::string list;
  for (const std::string& code : codes) list += (list.empty() ? "" : ",") + code;
  return list;
}

// The lines that list read codes, one a code.
std::size_t CodeLines(const std::string& out) {
  std::size_t lines = 0;
  for (std::size_t at = out.find("code: "); at != std::string::npos; at = out.find("\ncode: ", at + 1)) ++lines;
  return lines;
}

using VerifyCommandTest = testing::InFreshFolder;

constexpr char kDefaultFields[] =
    "dot code: 4165-1616-0361-7252\n"
    "checksum: ok\n"
    "audio file: D231300525447/DS106.MP3\n"
    "BLE code: 0x01EB\n";

TEST_F(VerifyCommandTest, ReadsTheDefaultImageBackWithEveryField) {
  ASSERT_EQ(Cli({"create", "--no-number"}).status, 0);
  CliRun run = Cli({"verify", "DS106.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kDefaultFields) + "tiles: 256\n");
  EXPECT_EQ(run.err, "");

  // The whole-image listing: the code and the centre of the area it was read
  // from, near the middle of the 640-pixel image.
  run = Cli({"verify", "DS106.bmp", "--all"});
  EXPECT_EQ(run.status, 0) << run.err;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "code: 4165-1616-0361-7252 page 1 at %d,%d\n", &x, &y), 2) << run.out;
  EXPECT_NEAR(x, 320, 40);
  EXPECT_NEAR(y, 320, 40);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

// The value of the "name: value" line of `out`.
std::string Field(const std::string& out, const std::string& name) {
  const std::size_t at = out.find(name + ": ");
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 2;
  return out.substr(start, out.find('\n', start) - start);
}

// Each format carries the page to the reader; how far the reader copes with
// blur, scale and noise is the reader's own tests' concern.
TEST_F(VerifyCommandTest, ReadsTheCodeBackThroughEveryFormat) {
  struct RoundTrip {
    const char* name;
    std::vector<std::string> layout;  // options of create
    const char* convert;              // ImageMagick's arguments, or "pdf" for a PDF of the image
    const char* output;
  };
  const RoundTrip cases[] = {
      {"png at 600 dpi", {"--resolution", "600"}, "-density 600 -units PixelsPerInch", "a.png"},
      {"jpeg at quality 75", {}, "-quality 75", "a.jpg"},
      {"tiff group 4, 1 x 1 dots at 1200 dpi",
       {"--resolution", "1200", "--dot-size", "1"},
       "-density 1200 -units PixelsPerInch -type Bilevel -compress Group4",
       "a.tif"},
      {"png turned by 30 degrees", {}, "-background white -rotate 30", "a.png"},
      {"pdf at 600 dpi", {"--resolution", "600"}, "pdf", "a.pdf"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> create = {"create", "--no-number", "--name-by-code"};
    create.insert(create.end(), c.layout.begin(), c.layout.end());
    const CliRun made = Cli(create);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string code = Field(made.out, "dot code");
    const std::string image = code + ".bmp";
    if (std::string(c.convert) == "pdf") {
      const LoadedPages loaded = LoadGrayPages(image);
      ASSERT_EQ(loaded.error, LoadError::kNone);
      WriteFileBytes(c.output, testing::GrayPdf(loaded.pages, loaded.pages[0].dpi, 20));
    } else {
      // Our header's colour count, which ImageMagick takes for a palette, cleared.
      std::string bytes = ReadFileBytes(image);
      bytes.replace(46, 8, std::string(8, '\0'));
      WriteFileBytes("plain.bmp", bytes);
      const std::string command = std::string("convert plain.bmp ") + c.convert + " " + c.output;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const CliRun run = Cli({"verify", c.output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Field(run.out, "dot code"), code);
    EXPECT_EQ(Field(run.out, "checksum"), "ok");
  }
}

// Also when the code number covers much of a small patch of nine tiles.
TEST_F(VerifyCommandTest, AWrongChecksumPrintsTheFieldsThenTheMessage) {
  for (const char* count : {"16", "3"}) {
    ASSERT_EQ(Cli({"create", "--count", count, "--no-checksum", "--cells", "2003-0311-3032-2302"}).status, 0);
    const CliRun run = Cli({"verify", "DS106.bmp"});
    EXPECT_EQ(run.status, 1) << count;
    EXPECT_EQ(run.out.substr(0, run.out.find("audio file")),
              "dot code: 4165-1616-0361-7254\n"
              "checksum: expected 1, found 2\n")
        << count;
    EXPECT_EQ(run.err, Message(IDS_ERR_READ_CHECKSUM) + "4165-1616-0361-7254: checksum expected 1, found 2\n") << count;
  }
}

TEST_F(VerifyCommandTest, BadFilesAndBlankPagesExitWithAMessage) {
  WriteFileBytes("notes.txt", "not an image\n");
  WriteFileBytes("empty.png", "");
  ASSERT_EQ(std::system("convert -size 300x200 xc:white blank.png"), 0);
  ASSERT_EQ(std::system("convert -size 300x200 xc:gray +noise Random -threshold 50% noise.png"), 0);
  ASSERT_EQ(Cli({"create"}).status, 0);
  const std::string image = ReadFileBytes("DS106.bmp");
  WriteFileBytes("cut.bmp", image.substr(0, image.size() / 3));
  ASSERT_EQ(std::system("convert -size 8x8 xc:white small.png"), 0);
  WriteFileBytes("huge.png", testing::WithPngSize(ReadFileBytes("small.png"), 100000, 100000));
  struct BadCase {
    const char* file;
    int messageId;
  };
  const BadCase cases[] = {
      {"notes.txt", IDS_ERR_IMAGE_UNREADABLE},
      {"empty.png", IDS_ERR_IMAGE_UNREADABLE},
      {"cut.bmp", IDS_ERR_IMAGE_UNREADABLE},
      {"missing.png", IDS_ERR_IMAGE_UNREADABLE},
      {"blank.png", IDS_ERR_NO_CODE},
      {"noise.png", IDS_ERR_NO_CODE},
      {"huge.png", IDS_ERR_IMAGE_TOO_MANY_PIXELS},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* all : {"", "--all"}) {
      std::vector<std::string> args = {"verify", c.file};
      if (*all) args.push_back(all);
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.substr(0, Message(c.messageId).size()), Message(c.messageId)) << run.err;
      // A detail line in English follows the message.
      EXPECT_GT(run.err.size(), Message(c.messageId).size() + 1);
    }
  }
  EXPECT_EQ(Cli({"verify"}).status, 2);
}

TEST_F(VerifyCommandTest, CreateVerifyReportsAnImageThatDoesNotReadAsWritten) {
  CliRun run = Cli({"create", "--verify"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.rfind("output:")), "output: ./DS106.bmp\n" + Message(IDS_OUTPUT_DONE));

  // Each of our own formats reads back as written.
  for (const char* format : {"bmp", "png", "pdf"}) {
    SCOPED_TRACE(format);
    run = Cli({"create", "--verify", "--format", format, "--resolution", "600"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.rfind("output:")),
              "output: ./DS106." + std::string(format) + "\n" + Message(IDS_OUTPUT_DONE));
  }

  // A single tile is too little to read with certainty: the image is written,
  // the check fails and says what it found.
  run = Cli({"create", "--verify", "--count", "1", "--name-by-code"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find(Message(IDS_OUTPUT_DONE)), std::string::npos);
  EXPECT_EQ(run.err.substr(0, Message(IDS_ERR_VERIFY_MISMATCH).size()), Message(IDS_ERR_VERIFY_MISMATCH));
  EXPECT_NE(run.err.find("written 4165-1616-0361-7252; "), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists("4165-1616-0361-7252.bmp"));
}

TEST_F(VerifyCommandTest, SheetVerifyReadsEveryPatchBack) {
  const std::string codes = "4165-1616-0361-7252,0101-1010-0101-1010,2323-3232-2323-3232";
  for (const char* output : {"sheet.pdf", "sheet.png"}) {
    SCOPED_TRACE(output);
    const CliRun run = Cli({"sheet", output, "--codes", codes, "--verify"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  // Reading the sheet without --all gives one code, and says how many more
  // there are; a one-code image says nothing more.
  const CliRun one = Cli({"verify", "sheet-1.png"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 5) << one.out;
  EXPECT_EQ(one.err, "2 more codes in the image; --all lists every code with its page and place\n");

  // Patches of a single tile cannot be read with certainty: each is named.
  const CliRun run = Cli({"sheet", "small.pdf", "--codes", codes, "--side", "2.1", "--verify"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("output: small.pdf\n"), std::string::npos);
  EXPECT_EQ(run.err.substr(0, Message(IDS_ERR_VERIFY_MISMATCH).size()), Message(IDS_ERR_VERIFY_MISMATCH));
  for (const char* code : {"4165-1616-0361-7252", "0101-1010-0101-1010", "2323-3232-2323-3232"}) {
    EXPECT_NE(run.err.find("page 1: " + std::string(code) + " not read"), std::string::npos) << run.err;
  }
}

TEST_F(VerifyCommandTest, OurOwnManyPageSheetReadsBackPageByPageAndAgainstItsList) {
  // Eight A4 pages at 600 dpi, one patch a page: more pixels in all than one
  // file's pages may have, each page within its own limit.
  const std::vector<std::string> codes = Codes(8);
  CliRun run =
      Cli({"sheet", "sheet.pdf", "--codes", Joined(codes), "--gap", "270", "--label", "none", "--resolution", "600"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(run.out.find(" page 8 at "), std::string::npos) << run.out;
  run = Cli({"verify", "--all", "sheet.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(CodeLines(run.out), codes.size());
  EXPECT_NE(run.out.find("code: " + codes.back() + " page 8 at "), std::string::npos) << run.out;
  // Without --all the first page that holds a code answers.
  run = Cli({"verify", "sheet.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;

  // The file records a code that is not on the sheet in place of one that is:
  // that code is named, where the file says it lies.
  std::string bytes = ReadFileBytes("sheet.pdf");
  const std::size_t list = bytes.find("/DotsmithCodes(");
  ASSERT_NE(list, std::string::npos);
  const std::size_t first = bytes.find(codes[0], list);
  const std::string absent = Codes(9).back();
  bytes.replace(first, absent.size(), absent);
  WriteFileBytes("tampered.pdf", bytes);
  run = Cli({"verify", "--all", "tampered.pdf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(CodeLines(run.out), codes.size());
  EXPECT_EQ(run.err.substr(0, Message(IDS_ERR_CODES_MISSING).size()), Message(IDS_ERR_CODES_MISSING));
  EXPECT_NE(run.err.find("page 1 at "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": " + absent), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(codes[1]), std::string::npos) << run.err;
}

TEST_F(VerifyCommandTest, ACalibrationSheetRecordsEveryPatchAndReadsBackAgainstItsList) {
  ASSERT_EQ(Cli({"calibrate", "cal.pdf", "--resolution", "600"}).status, 0);
  const std::string bytes = ReadFileBytes("cal.pdf");
  const std::size_t list = bytes.find("/DotsmithCodes(");
  ASSERT_NE(list, std::string::npos);
  // One entry a variant patch, each holding the one code.
  const std::string entries = bytes.substr(list, bytes.find(')', list) - list);
  const CliRun variants = Cli({"calibrate", "other.pdf", "--resolution", "600"});
  EXPECT_EQ(std::count(entries.begin(), entries.end(), ';') + 1,
            std::count(variants.out.begin(), variants.out.end(), '\n') - 2);
  const CliRun run = Cli({"verify", "--all", "cal.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 26), "code: 4165-1616-0361-7252 ");
}

TEST_F(VerifyCommandTest, AWideSheetAt1200DpiReadsBackAtTheResolutionItRecords) {
  // 680 mm at 1200 dpi: 32126 pixels across.
  const CliRun run = Cli({"sheet", "wide.pdf", "--codes", Joined(Codes(12)), "--paper", "680x100", "--resolution",
                          "1200", "--label", "none", "--verify"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(VerifyCommandTest, AnArtPageIsCheckedAsVerifyReadsIt) {
  // Art at 600 dpi under a 500-dpi code: the page is rendered at the code's resolution.
  ASSERT_EQ(std::system("convert -size 1200x900 'xc:rgb(200,100,50)' -units PixelsPerInch -density 600 art.jpg"), 0);
  CliRun run = Cli({"create", "--format", "pdf", "--art", "art.jpg", "--resolution", "500", "--verify"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.rfind("output:")), "output: ./DS106.pdf\n" + Message(IDS_OUTPUT_DONE));
  run = Cli({"verify", "DS106.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, sizeof kDefaultFields - 1), kDefaultFields);
  run = Cli({"verify", "--all", "DS106.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Art so small that its page holds one tile, too little to read with
  // certainty: the check and verify fail alike.
  ASSERT_EQ(std::system("convert -size 50x50 xc:white -units PixelsPerInch -density 600 small.png"), 0);
  run = Cli({"create", "--format", "pdf", "--art", "small.png", "--resolution", "500", "--verify", "--name-by-code"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(run.err.substr(0, Message(IDS_ERR_VERIFY_MISMATCH).size()), Message(IDS_ERR_VERIFY_MISMATCH));
  EXPECT_EQ(Cli({"verify", "4165-1616-0361-7252.pdf"}).status, 1);
}

TEST_F(VerifyCommandTest, APdfMadeToExhaustItsReaderIsRefusedWithAMessage) {
  WriteFileBytes("nested.pdf", testing::NestedFormsPdf(20));
  const CliRun run = Cli({"verify", "nested.pdf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, Message(IDS_ERR_PDF_TOO_SLOW) + "PDF page 1: its forms draw more than 1000000 operations\n");
}

}  // namespace
}  // namespace dotsmith
