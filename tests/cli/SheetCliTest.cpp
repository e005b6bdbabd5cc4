/*
 * Runs the sheet command and checks that what it prints agrees with what it draws. The printed
 * "code:" lines are parsed into pixel positions, each code is rendered again on its own, and the
 * two are compared with the page, taken from a rasterised PDF or read from a PNG. A fixture
 * supplies a folder of audio files for the runs that take their codes from one. Other tests cover
 * labels, terminal progress, optional decorations, and bad input, which must leave the folder as
 * it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "code/DotCode.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/cli/CliRun.h"
#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::TempDir;

// Position and side are in pixels at the sheet's resolution, with x and y at the patch's top-left
// corner; pages count from 1.
struct CodeLine {
  std::string code;
  int page;
  std::int32_t x, y, size;
};

// The "code:" lines of a run, and its "output:" lines.
std::vector<CodeLine> CodeLines(const std::string& out) {
  // Lines of another form are passed over without an error, so callers check the number of entries
  // they get back.
  std::vector<CodeLine> lines;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);) {
    // "code: CODE page P at X,Y size S", and nothing more.
    std::istringstream words(text);
    std::string tag, pageWord, atWord, at, sizeWord, rest;
    CodeLine line{};
    words >> tag >> line.code >> pageWord >> line.page >> atWord >> at >> sizeWord >> line.size;
    const std::size_t comma = at.find(',');
    // The read into `rest` comes last on purpose: it is reached only when all the expected words
    // were there, and its success means that something follows them.
    if (!words || tag != "code:" || pageWord != "page" || atWord != "at" || sizeWord != "size" ||
        comma == std::string::npos || (words >> rest)) {
      continue;
    }
    // For "40,52" the comma is at index 2, which gives x 40 and y 52.
    line.x = std::stoi(at.substr(0, comma));
    line.y = std::stoi(at.substr(comma + 1));
    lines.push_back(line);
  }
  return lines;
}
std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> files;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // Starts-with test; 8 is the length of "output: ", so the path is kept whole, blanks included.
    if (line.rfind("output: ", 0) == 0) files.push_back(line.substr(8));
  }
  return files;
}
std::string LastLine(const std::string& out) {
  // For "a\nbc\n" `end` is 3 and the break before it is at 1, giving two characters from index 2.
  // For "bc\n" there is no earlier break: npos + 1 wraps to 0 and end - npos to 2, so the single
  // line comes back whole. An empty text gives an empty string.
  const std::size_t end = out.find_last_not_of('\n');
  return out.substr(out.rfind('\n', end) + 1, end - out.rfind('\n', end));
}

// The patch of `code` as image creation draws it with offsets of 2 and dots
// of `dotSize`, without frame or code number.
PatternImage PatchOf(const std::string& code, std::int32_t resolution, std::int32_t side, std::int32_t dotSize = 2) {
  const TileGeometry geometry = TileGeometryOf(resolution);
  // The side is given in pixels and turned into whole tiles: 336 at 600 dpi, with tiles of 48,
  // makes 7.
  PatternSettings s = PatternSettingsFor(geometry, static_cast<std::int32_t>(side / geometry.tileSide));
  s.keyDotOffset = 2;
  s.infoDotOffset = 2;
  s.dotSize = dotSize;
  s.cellValues = ParseCodeString(code).values;
  s.codeString = code;
  return RenderPattern(s, nullptr);
}

// Pixels of the patch and of a ring of three pixels round it that differ from
// the code's own pattern on bare paper.
template <typename IsBlack>
std::int64_t WrongPixels(const CodeLine& line, std::int32_t resolution, IsBlack isBlack) {
  // Uses the default dot size of 2, so it suits only sheets drawn with that size.
  const PatternImage patch = PatchOf(line.code, resolution, line.size);
  std::int64_t wrong = 0;
  // The ring catches ink that strays just outside the patch. For a side of 336 pixels, 342 by 342
  // are compared.
  for (std::int32_t y = -3; y < line.size + 3; ++y) {
    for (std::int32_t x = -3; x < line.size + 3; ++x) {
      // Tested before the patch is asked for a pixel, so the patch never gets coordinates outside
      // itself; ring pixels are expected white.
      const bool inside = x >= 0 && y >= 0 && x < line.size && y < line.size;
      wrong += isBlack(line.x + x, line.y + y) != (inside && patch.IsBlack(x, y));
    }
  }
  return wrong;
}

// The code strings of one folder's lines of a CSV list, in its order.
std::vector<std::string> CsvCodes(const std::string& csv, const std::string& folder) {
  std::vector<std::string> codes;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    // Lines marked N/A carry no code, so leaving them out keeps the list in step with the sheet's
    // codes.
    if (line.rfind(folder + ",", 0) != 0 || line.find("N/A") != std::string::npos) continue;
    // getline removes only the line feed; a carriage return left over would stay on the code and
    // break the comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The code is the last field, so commas in earlier fields do no harm.
    codes.push_back(line.substr(line.rfind(',') + 1));
  }
  return codes;
}

class SheetCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six audio files in no order of their names, one with a Japanese name
    // and one whose number no code can carry.
    testing::MakeEmptyFiles(
        {"D23130042/DS010_こんにちは.MP3", "D23130042/DS007.MP3", "D23130042/ds002.mp3", "D23130042/DS200.MP3",
         "D23130042/DS003.MP3", "D23130042/DS001.MP3", "D23130042/DS099.MP3", "D23130042/notes.txt"},
        dir.Path());
  }
  std::string Folder() const { return dir / "D23130042"; }
  // GoogleTest builds a new fixture for each test, so files written by one are not seen by the
  // next.
  TempDir dir;
};

TEST_F(SheetCli, PdfSheetOfAnAudioFolderHoldsEveryCodeWhereItsLineSays) {
  constexpr std::int32_t kResolution = 600;
  const std::string pdf = dir / "sheet.pdf";
  // A 60 mm square page takes two rows of two patches: six codes need two pages.
  const CliRun run = Cli({"sheet", pdf, "--audio-folder", Folder(), "--resolution", "600", "--paper", "60x60",
                          "--margin", "5", "--label", "audio"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), LoadString(IDS_SHEET_DONE));
  EXPECT_EQ(OutputLines(run.out), std::vector<std::string>{pdf});
  // The skipped file is a notice, and so is the name read as a number.
  EXPECT_EQ(run.err, std::string(LoadString(IDS_NAME_SCHEME_NOTICE)) +
                         "\nDS010_こんにちは.MP3: ファイル番号 10 として読みました\n" +
                         std::string(LoadString(IDS_SHEET_SKIPPED)) + "\nDS200.MP3\n");

  const std::vector<CodeLine> lines = CodeLines(run.out);
  // Of the seven MP3 files DS200 is skipped, and notes.txt is no audio file.
  ASSERT_EQ(lines.size(), 6u) << run.out;
  // The CSV list's codes of the folder, in its order.
  ASSERT_EQ(Cli({"csv", dir / "list.csv"}).status, 0);
  std::vector<std::string> codes;
  for (const CodeLine& line : lines) codes.push_back(line.code);
  EXPECT_EQ(codes, CsvCodes(testing::ReadFileBytes(dir / "list.csv"), "D23130042"));
  // Entries 0 to 3 fill the two rows of two on page 1, and entry 4 opens page 2.
  EXPECT_EQ(lines[3].page, 1);
  EXPECT_EQ(lines[4].page, 2);
  EXPECT_EQ(testing::RunTool("pdfinfo " + testing::Quoted(pdf)).output.find("Pages:           2") != std::string::npos,
            true);

  for (int page = 1; page <= 2; ++page) {
    // Rasterised at the sheet's own resolution, so the printed pixel positions can be used on the
    // raster as they are.
    const testing::Bilevel raster = testing::GhostscriptRaster(pdf, kResolution, page);
    ASSERT_GT(raster.width, 0);
    for (const CodeLine& line : lines) {
      if (line.page != page) continue;
      // 15 mm is about 354 pixels here; an eighth tile would need 384, so the side is rounded down
      // to 336.
      EXPECT_EQ(line.size, 7 * 48);  // 15 mm at 600 dpi: seven tiles of 48 pixels
      EXPECT_EQ(WrongPixels(line, kResolution, [&](std::int32_t x, std::int32_t y) { return raster.IsBlack(x, y); }), 0)
          << line.code;
    }
  }

  // The labels: every file name, Japanese too, and every code string, in an
  // embedded font, in black ink alone.
  const std::string text = testing::RunTool("pdftotext " + testing::Quoted(pdf) + " -").output;
  for (const char* name : {"DS001.MP3", "ds002.mp3", "DS003.MP3", "DS007.MP3", "DS010_こんにちは.MP3", "DS099.MP3"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  for (const std::string& code : codes) EXPECT_NE(text.find(code), std::string::npos) << code;
  const testing::ToolRun fonts = testing::RunTool("pdffonts " + testing::Quoted(pdf));
  std::istringstream fontLines(fonts.output);
  int fontCount = 0;
  for (std::string line; std::getline(fontLines, line);) {
    // The first two lines of pdffonts are its column heads and a rule; each line after them is a
    // font.
    if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0) continue;
    ++fontCount;
    // The columns for embedded and subset stand side by side, so both must say yes.
    EXPECT_NE(testing::Squeezed(line).find(" yes yes "), std::string::npos) << line;
  }
  // Without this, a PDF with no fonts at all would pass the loop above.
  EXPECT_GE(fontCount, 1) << fonts.output;
  EXPECT_EQ(testing::InkedPlates(pdf, 150), testing::kBlackInkAlone);
}

TEST_F(SheetCli, PngPagesOfACodeListHoldEveryCodeWhereItsLineSays) {
  // The blank after the first comma, and none after the second, checks that both spellings of the
  // list are taken.
  const std::string codes = "4165-1616-0361-7252, 2527-5034-4361-7052,6727-5034-4361-7050";
  const CliRun run = Cli({"sheet", dir / "cards.png", "--codes", codes, "--paper", "30x22", "--margin", "2", "--side",
                          "10", "--dot-size", "1", "--keydot-offset", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The page number goes in before the extension; cards.png itself is not among the outputs.
  EXPECT_EQ(OutputLines(run.out), (std::vector<std::string>{dir / "cards-1.png", dir / "cards-2.png"}));
  const std::vector<CodeLine> lines = CodeLines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].code, "2527-5034-4361-7052");
  for (const CodeLine& line : lines) {
    const testing::PngContent page = testing::ReadPng(dir / ("cards-" + std::to_string(line.page) + ".png"));
    ASSERT_GT(page.pixels.width, 0);
    EXPECT_EQ(page.bitDepth, 1);
    // 500 dots per 0.0254 m is 19685.04, stored as a whole number.
    EXPECT_EQ(page.pixelsPerMetreX, 19685u);  // 500 dpi
    // 10 mm is about 197 pixels, just short of the 200 that a fifth tile would need.
    EXPECT_EQ(line.size, 4 * 40);             // 10 mm at 500 dpi: four tiles of 40 pixels
    // The dot size must repeat the --dot-size of the run, since the default of 2 would draw
    // another pattern.
    const PatternImage patch = PatchOf(line.code, 500, line.size, 1);
    std::int64_t wrong = 0;
    // Covers the patch alone, without the ring that WrongPixels adds.
    for (std::int32_t y = 0; y < line.size; ++y) {
      for (std::int32_t x = 0; x < line.size; ++x)
        wrong += page.pixels.IsBlack(line.x + x, line.y + y) != patch.IsBlack(x, y);
    }
    EXPECT_EQ(wrong, 0) << line.code;
  }
}

TEST_F(SheetCli, ProgressIsShownOnATerminalOnlyAndLeavesTheOutputAsItIs) {
  const std::vector<std::string> args = {"dotsmith-cli", "sheet", dir / "cards.pdf", "--codes",
                                         "4165-1616-0361-7252,2527-5034-4361-7052"};
  // These pointers reach into the strings of `args`, which must stay alive and unchanged until the
  // last run.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::string outs[2], errs[2];
  // The flag doubles as the index of the results: false is 0 and true is 1.
  for (const bool terminal : {false, true}) {
    std::ostringstream out, err;
    // Called directly because the terminal flag has to be set here.
    ASSERT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err, terminal), 0) << err.str();
    outs[terminal] = out.str();
    errs[terminal] = err.str();
  }
  EXPECT_EQ(outs[true], outs[false]);
  EXPECT_EQ(errs[false], "");
  // One line rewritten in place, taken away before each line of output and at the end.
  const std::string text = "\rシートを作成しています", line = text + " ", clear = "\r\x1b[K";
  EXPECT_EQ(errs[true],
            text + "\x1b[K" + line + "0%\x1b[K" + clear + line + "50%\x1b[K" + clear + line + "100%\x1b[K" + clear);
}

TEST_F(SheetCli, FrameAndCodeNumberOnlyWhenAskedFor) {
  const std::string code = "4165-1616-0361-7252";
  for (const bool asked : {false, true}) {
    // Without labels the page carries only the patch and what the two options add. The second
    // round writes over the first one's f-1.png, which is allowed because that file is our own.
    std::vector<std::string> args = {"sheet", dir / "f.png", "--codes", code, "--label", "none"};
    if (asked) args.insert(args.end(), {"--frame", "--number"});
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // at() throws if the run printed no code line, where [] would read past the end.
    const CodeLine line = CodeLines(run.out).at(0);
    const testing::PngContent page = testing::ReadPng(dir / "f-1.png");
    // The frame blackens the patch's top-left corner.
    EXPECT_EQ(page.pixels.IsBlack(line.x, line.y), asked);
  }
}

TEST_F(SheetCli, TitleLabelsAreTheDefaultAndFallBackToTheFileName) {
  // An imported recording carries its title; an MP3 without one and a file
  // whose tag cannot be read are labelled with their names.
  const std::string root = dir / "titled";
  // Needs sox and ffmpeg on the machine. The ID3v2 version 0 makes ffmpeg write no such tag, which
  // gives the MP3 without a title.
  ASSERT_EQ(testing::RunTool("mkdir " + testing::Quoted(root) + " && cd " + testing::Quoted(root) +
                             " && sox -n -r 44100 -c 1 りんご.wav synth 0.5 sine 440 vol -20dB"
                             " && ffmpeg -v error -f lavfi -i sine=d=0.5 -c:a libmp3lame -id3v2_version 0 DS001.MP3")
                .status,
            0);
  // The import creates the folder D2313001, so the two other files can only be put there
  // afterwards.
  ASSERT_EQ(Cli({"import", root, "--folder", "1", root + "/りんご.wav"}).status, 0);
  std::filesystem::rename(root + "/DS001.MP3", root + "/D2313001/DS001.MP3");
  // An ID3v2 header whose size bytes are no synchsafe integer.
  testing::WriteFileBytes(root + "/D2313001/DS002.MP3", std::string("ID3\x03\x00\x00\xff\xff\xff\xff", 10) + "junk");
  const std::string pdf = dir / "titles.pdf";
  const CliRun run = Cli({"sheet", pdf, "--audio-folder", root + "/D2313001"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The size bytes 0xFF have their top bit set, which synchsafe bytes keep clear. Only this file
  // earns a notice; the untitled DS001.MP3 falls back to its name silently.
  EXPECT_EQ(run.err, std::string(LoadString(IDS_WARN_TITLE_UNREADABLE)) + "\nDS002.MP3\n");
  const std::string text = testing::RunTool("pdftotext " + testing::Quoted(pdf) + " -").output;
  for (const char* label : {"りんご", "DS001.MP3", "DS002.MP3"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
  // DS000.MP3 is the imported recording: its title stands in place of the file name, not beside
  // it.
  EXPECT_EQ(text.find("DS000.MP3"), std::string::npos) << text;
}

TEST_F(SheetCli, AudioLabelsOfACodeListNameTheAudioFileOfEachCode) {
  const std::string pdf = dir / "list.pdf";
  const CliRun run = Cli({"sheet", pdf, "--codes", "4165-1616-0361-7252", "--label", "audio"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The code that image creation makes from the initial digits, and its audio file.
  const std::string text = testing::RunTool("pdftotext " + testing::Quoted(pdf) + " -").output;
  // The label gives the folder as well as the file, since a code list has no audio folder to imply
  // it.
  EXPECT_NE(text.find("D231300525447/DS106.MP3"), std::string::npos) << text;
  EXPECT_NE(text.find("4165-1616-0361-7252"), std::string::npos) << text;
}

TEST_F(SheetCli, BadInputGetsAMessageAndWritesNothing) {
  // Making a file inside taken.pdf turns that name into a folder, and empty holds a file that is
  // no audio.
  testing::MakeEmptyFiles({"empty/readme.txt", "taken.pdf/readme.txt"}, dir.Path());
  // An existing output with known bytes shows that a failing run has not touched its target.
  testing::WriteFileBytes(dir / "old.pdf", "old bytes");
  const std::string codes = "4165-1616-0361-7252";
  // Status 1 is for values the command rejects or cannot carry out, 2 for options that are
  // missing, in conflict or unknown. The message needs to be only part of the error text.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {"unwritable output",
       {"sheet", dir / "missing/old.pdf", "--codes", codes},
       1,
       std::string(LoadString(IDS_ERR_OPEN_OUTPUT))},
      {"output that is a folder",
       {"sheet", dir / "taken.pdf", "--codes", codes},
       1,
       std::string(LoadString(IDS_ERR_OPEN_OUTPUT))},
      {"output without a sheet's extension",
       {"sheet", dir / "empty", "--codes", codes},
       1,
       std::string(LoadString(IDS_ERR_SHEET_FORMAT))},
      {"unknown paper",
       {"sheet", dir / "old.pdf", "--codes", codes, "--paper", "a6"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_PAPER))},
      {"margin that is no length",
       {"sheet", dir / "old.pdf", "--codes", codes, "--margin", "-1"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_LENGTH))},
      {"patch smaller than one tile",
       {"sheet", dir / "old.pdf", "--codes", codes, "--side", "2"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_SIDE))},
      {"no room on the page",
       {"sheet", dir / "old.pdf", "--codes", codes, "--margin", "100"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_NO_ROOM))},
      {"a text that is no code string",
       {"sheet", dir / "old.pdf", "--codes", codes + ",4165-1616-0361-725"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_CODE)) + "\n4165-1616-0361-725"},
      {"an empty code",
       {"sheet", dir / "old.pdf", "--codes", codes + ","},
       1,
       std::string(LoadString(IDS_ERR_SHEET_CODE))},
      {"audio folder without audio files",
       {"sheet", dir / "old.pdf", "--audio-folder", dir / "empty"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_NO_AUDIO)) + "\n" + dir / "empty"},
      {"missing audio folder",
       {"sheet", dir / "old.pdf", "--audio-folder", dir / "nowhere"},
       1,
       std::string(LoadString(IDS_ERR_SHEET_NO_AUDIO))},
      {"output of another format",
       {"sheet", dir / "old.bmp", "--codes", codes},
       1,
       std::string(LoadString(IDS_ERR_SHEET_FORMAT))},
      {"key-dot offset out of range",
       {"sheet", dir / "old.pdf", "--codes", codes, "--keydot-offset", "9"},
       1,
       std::string(LoadString(IDS_ERR_KEYDOT_RANGE))},
      {"no source", {"sheet", dir / "old.pdf"}, 2, "--audio-folder"},
      {"both sources", {"sheet", dir / "old.pdf", "--codes", codes, "--audio-folder", Folder()}, 2, "excludes"},
      {"unknown label", {"sheet", dir / "old.pdf", "--codes", codes, "--label", "name"}, 2, "--label"},
  };
  // Taken after the set-up and shared by all cases, so anything a failing run leaves behind shows
  // up.
  const std::vector<std::string> before = dir.Entries();
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(OutputLines(run.out), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(run.out.find(LoadString(IDS_SHEET_DONE)), std::string::npos) << c.what;
    EXPECT_EQ(dir.Entries(), before) << c.what;
    // Compares the content too, since a file can be emptied or rewritten under the same name.
    EXPECT_EQ(testing::ReadFileBytes(dir / "old.pdf"), "old bytes") << c.what;
  }
  // Only its readme.txt may be in there: nothing was written into the folder that was named as the
  // output.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "taken.pdf"), {}), 1);
}

}  // namespace
}  // namespace dotsmith
