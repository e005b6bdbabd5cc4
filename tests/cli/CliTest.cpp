/*
 * Runs the command-line tool's subcommands in-process through Cli and compares exit status, both
 * output streams and the files left behind. Status 0 also covers notices, 1 means a refused value
 * or a failed output, and 2 a command line that cannot be used as given. Most expected texts are
 * written out in full, so a changed message, order of lines or stream shows up here. The fixture
 * gives each test an empty current folder, which is why relative names work and a list of its
 * entries proves what was written. The last test drives CliDialog directly, without a command.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "cli/CliDialog.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using CliTest = testing::InFreshFolder;

// Pins all the defaults at once: the code, its audio file, the folder "." and the name taken from
// the audio file.
TEST_F(CliTest, CreateWithNoOptionsPrintsTheFieldsAndWritesTheDefaultImage) {
  const CliRun run = Cli({"create"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "checksum: 1\n"
            "dot code: 4165-1616-0361-7252\n"
            "audio file: D231300525447/DS106.MP3\n"
            "BLE code: 0x01EB\n"
            "output: ./DS106.bmp\n"
            "ファイルの出力に成功しました\n");
  // A 54-byte header and 1228800 bytes of pixels, which is 640 x 640 at three bytes each.
  EXPECT_EQ(ReadFileBytes("DS106.bmp").size(), 1228854u);
}

// The value is checked before any field is printed, so standard output stays empty and no image
// appears.
TEST_F(CliTest, ValidationFailurePrintsOnlyItsMessage) {
  const CliRun run = Cli({"create", "--keydot-offset", "abc"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The text as it stands, and the range really checked below it.
  EXPECT_EQ(run.err, "キードットオフセットは1～4の範囲で指定してください\n指定できる範囲: 1～5\n");
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(CliTest, EmptyOutputFolderIsRefused) {
  const CliRun run = Cli({"create", "--output-folder", ""});
  // An empty folder name is a refused value (1), not a usage error (2) as an empty --settings name
  // is.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "出力フォルダーを指定してください\n");
}

// An offset of 4 is allowed here but lies beyond the 1 to 3 a pen can read. The notice goes to
// standard error, and the image is still written with status 0.
TEST_F(CliTest, InformationDotsOnTheReferenceDotsGiveANotice) {
  const CliRun run = Cli({"create", "--infodot-offset", "4", "--no-number"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "情報ドットが基準ドットに重なるため、ペンで読み取れないおそれがあります\nペンが読み取れる範囲: 1～3\n");
  // From the last "output:" to the end, so the success message must follow the image's line
  // directly and close the output.
  EXPECT_EQ(run.out.substr(run.out.rfind("output:")), "output: ./DS106.bmp\nファイルの出力に成功しました\n");
  EXPECT_TRUE(std::filesystem::exists("DS106.bmp"));
}

// The folder is not created on the way. The fields are already out when opening fails, so standard
// output is not empty, unlike after a refused value.
TEST_F(CliTest, FailedOpenPrintsTheFieldsThenTheErrorOnStderr) {
  const CliRun run = Cli({"create", "--output-folder", "missing", "--no-number"});
  EXPECT_EQ(run.status, 1);
  // The image is never named as output; the message gives its path and the reason.
  EXPECT_EQ(run.out.find("output:"), std::string::npos);
  EXPECT_NE(run.out.find("dot code: "), std::string::npos);
  EXPECT_EQ(run.err, "出力ファイルのオープンに失敗しました\nmissing/DS106.bmp\nNo such file or directory\n");
}

TEST_F(CliTest, CellsOptionFormsAndLayoutSwitches) {
  // Zero cells show the fixed part of a code string: its digits alternate between 0 and 1, and the
  // alternation turns over from one group to the next. Without a checksum there is no "checksum:"
  // line, and --name-by-code names the image after the string.
  CliRun run = Cli({"create", "--cells", "0000-0000-0000-0000", "--name-by-code", "--no-checksum", "--no-number"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("checksum:"), std::string::npos);
  EXPECT_NE(run.out.find("dot code: 0101-1010-0101-1010\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("0101-1010-0101-1010.bmp"));

  // The comma form lets -1 through as a number, so it is the range check that refuses it, with
  // status 1. As with the offsets, the second line gives the range really checked.
  run = Cli({"create", "--cells", "2,0,0,-1,0,3,1,1,3,0,3,2,2,3,0,1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ドットコードは0～7の範囲で指定してください\n指定できる範囲: 0～3\n");

  // An empty place between two commas is accepted. The key-dot offset of 6 is allowed because the
  // resolution is 600 dpi; the default run stops at 5.
  run = Cli({"create", "--cells", "1,2,,3,0,0,0,0,0,0,0,0,0,0,0,0", "--count", "1", "--resolution", "600",
             "--keydot-offset", "6", "--dot-size", "1", "--no-frame", "--no-number"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The image's name is taken from the run itself; 8 is the length of "output: ".
  const std::size_t at = run.out.find("output: ") + 8;
  // One tile at 600 dpi is 48 x 48 pixels, and 144 is the bytes of one row, 48 x 3, which needs no
  // padding.
  EXPECT_EQ(ReadFileBytes(run.out.substr(at, run.out.find('\n', at) - at)).size(), 54u + 144 * 48);
}

// Each of these fails while the command line is read: no or an unknown subcommand, an unknown
// option, a value outside an option's choices or form, and a missing argument.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"create", "--no-such-option"},
      {"create", "--dot-size", "3"},
      {"create", "--cells", "123"},
      {"create", "--cells", "1,2,3"},
      {"create", "--audio", "no-separator"},
      {"encode", "D23130042"},
  };
  for (const auto& args : cases) {
    const CliRun run = Cli(args);
    // The first case has no arguments, so its name cannot be taken from args[0].
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]) << " " << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// The manual page is made from the help: the description of an option or a
// positional argument must stand at least two blanks after it, or on a line
// of its own below it, or the page takes the description for part of the name.
TEST_F(CliTest, HelpKeepsEveryOptionApartFromItsDescription) {
  const CliRun top = Cli({"--help"});
  std::vector<std::string> subcommands;
  std::istringstream topLines(top.out);
  bool inList = false;
  for (std::string line; std::getline(topLines, line);) {
    if (line == "Subcommands:") inList = true;
    // An entry starts after two blanks and its name ends at the next one. A name with no blank
    // after it is taken to the end of the line, as substr cuts the length down.
    if (inList && line.starts_with("  ")) subcommands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  ASSERT_FALSE(subcommands.empty()) << top.out;
  for (const std::string& subcommand : subcommands) {
    const CliRun help = Cli({subcommand, "--help"});
    ASSERT_EQ(help.status, 0) << subcommand;
    std::vector<std::string> lines;
    std::istringstream text(help.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Looks only at lines indented by exactly two blanks, where options and arguments stand. If
      // two more blanks come later in the line, the description is already set apart and the line
      // is in order.
      if (!line.starts_with("  ") || line.size() < 3 || line[2] == ' ' || line.find("  ", 2) != std::string::npos) {
        continue;
      }
      // What remains has no gap, so the line below must be the description, indented by four
      // blanks or more. "  --count N" passes only with such a line under it.
      const bool descriptionBelow = i + 1 < lines.size() && lines[i + 1].starts_with("    ");
      EXPECT_TRUE(descriptionBelow) << subcommand << ": " << line;
    }
  }
}

TEST_F(CliTest, CreateWithAudioWritesThatFilesDigits) {
  const CliRun run = Cli({"create", "--audio", "D23130042/DS007.MP3", "--no-number"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("dot code: 6727-5034-4361-7050\n"), std::string::npos);
  EXPECT_NE(run.out.find("audio file: D23130042/DS007.MP3\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("DS007.bmp"));

  // File number 200 is above 127, the highest a code can hold. It is refused with status 1, and
  // the earlier image stays the only file.
  const CliRun refused = Cli({"create", "--audio", "D23130042/DS200.MP3"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(dir.Entries() == std::vector<std::string>{"DS007.bmp"});
}

TEST_F(CliTest, EncodeAndDecode) {
  CliRun run = Cli({"encode", "D23130042", "DS007.MP3"});
  EXPECT_EQ(run.status, 0);
  // The 15 digits and the checksum make up the 16 cells of a code. The folder number is what
  // follows "D231300" in the name.
  EXPECT_EQ(run.out,
            "folder: 42\nfile: 7\ndigits: 3223 3010 1132 320\nchecksum: 0\n"
            "dot code: 6727-5034-4361-7050\nBLE code: 0x0308\n");
  // Folder 1 has no BLE code; the run says so in that line.
  run = Cli({"encode", "D2313001", "DS001.MP3"});
  EXPECT_NE(run.out.find("BLE code: N/A\n"), std::string::npos);
  // A folder number of -1 comes out as 8388607, which is 2^23 - 1: the low 23 bits of -1.
  run = Cli({"encode", "D231300-1", "DS127.MP3"});
  EXPECT_NE(run.out.find("folder: 8388607\n"), std::string::npos);

  run = Cli({"decode", "4165-1616-0361-7252"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "folder: 525447\nfile: 106\naudio file: D231300525447/DS106.MP3\nBLE code: 0x01EB\nchecksum: ok\n");
  // Half of the last digit is the checksum: 2 stands for 1 and 0 for 0. A wrong one is reported
  // beside the decoded fields and does not make the string unreadable.
  run = Cli({"decode", "4165-1616-0361-7250"});
  EXPECT_NE(run.out.find("checksum: expected 1, found 0\n"), std::string::npos);
  // In order: a group too few, a wrong separator, a digit above 7, and an odd first digit where
  // every valid code in these tests has an even one.
  for (const char* bad : {"4165-1616-0361", "4165+1616-0361-7252", "4165-1616-0361-7282", "5165-1616-0361-7252"}) {
    run = Cli({"decode", bad});
    EXPECT_EQ(run.status, 1) << bad;
    EXPECT_EQ(run.out, "") << bad;
    EXPECT_NE(run.err.find("not a code string"), std::string::npos) << bad;
  }
}

TEST_F(CliTest, SettingsFileGivesTheStartValuesAndOptionsReplaceFields) {
  // Windows line ends and the key's odd spelling are part of what the reader must take. GRD_SIZE=2
  // is there to be replaced by --count 3.
  const std::string settings =
      "[OUTPUT]\r\nfolder_path=out\r\nFILE_NO=0\r\nRESOULUTION=600\r\n[GRID]\r\nGRD_SIZE=2\r\nDOT_SIZE=1\r\n";
  WriteFileBytes("my settings.ini", settings);
  std::filesystem::create_directory("out");
  const CliRun run = Cli({"create", "--settings", "my settings.ini", "--count", "3"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Named by the code string (FILE_NO=0); 600 dpi gives 48-pixel tiles, three
  // per side as --count says.
  EXPECT_NE(run.out.find("output: out/4165-1616-0361-7252.bmp\n"), std::string::npos) << run.out;
  // 3 x 48 = 144 pixels a side; with the file's own count of 2 it would be 96.
  EXPECT_EQ(ReadFileBytes("out/4165-1616-0361-7252.bmp").size(), 54u + (48u * 3) * (48u * 3) * 3);
  // The command-line tool never writes a settings file.
  EXPECT_EQ(ReadFileBytes("my settings.ini"), settings);
  // The image went to the folder the settings name, and nothing else was added beside them.
  EXPECT_TRUE(dir.Entries() == (std::vector<std::string>{"my settings.ini", "out"}));
}

TEST_F(CliTest, SettingsFileThatCannotBeReadIsAUsageError) {
  std::filesystem::create_directory("folder");
  // An empty name has its own message, so it is not reported as a missing file. A folder exists
  // but cannot be read as settings.
  const std::pair<std::string, std::string> cases[] = {
      {"missing.ini", "settings file not found: missing.ini"},
      {"folder", "cannot read settings file: folder"},
      {"", "--settings takes the name of a settings file"},
  };
  for (const auto& [path, message] : cases) {
    const CliRun run = Cli({"create", "--settings", path});
    EXPECT_EQ(run.status, 2) << path;
    EXPECT_EQ(run.out, "") << path;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_TRUE(dir.Entries() == std::vector<std::string>{"folder"}) << path;
  }
}

TEST_F(CliTest, ProfileAppliesAfterTheSettingsFileAndBeforeTheOtherOptions) {
  // The key-dot offset stands in both sections with different values, 1 and 3, so the images can
  // match only if the profile wins over [GRID].
  const std::string settings =
      "[GRID]\nGRD_SIZE=2\nKEYDOT_OFFSET=1\n[PRINTER:Laser]\nRESOULUTION=600\nDOT_SIZE=1\nKEYDOT_OFFSET=3\n"
      "INFODOT_OFFSET=2\n";
  WriteFileBytes("s.ini", settings);
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  // The count comes from the settings file, resolution, dot size and key-dot
  // offset from the profile, the information-dot offset from its option.
  const CliRun profiled =
      Cli({"create", "--settings", "s.ini", "--profile", "laser", "--infodot-offset", "1", "--output-folder", "a"});
  EXPECT_EQ(profiled.status, 0) << profiled.err;
  // The same values given as options alone, with no settings file. Equal bytes below mean that
  // every field came from the layer it should.
  const CliRun spelt = Cli({"create", "--count", "2", "--resolution", "600", "--dot-size", "1", "--keydot-offset", "3",
                            "--infodot-offset", "1", "--output-folder", "b"});
  ASSERT_EQ(spelt.status, 0) << spelt.err;
  EXPECT_EQ(ReadFileBytes("a/DS106.bmp"), ReadFileBytes("b/DS106.bmp"));
  // Two tiles of 48 pixels a side, 96 x 96.
  EXPECT_EQ(ReadFileBytes("a/DS106.bmp").size(), 54u + 96u * 96u * 3);
  EXPECT_EQ(ReadFileBytes("s.ini"), settings);
  // The calibration sheet is made at the profile's resolution: 600 dpi has
  // 2 x 6 x 3 variants.
  const CliRun calibrated = Cli({"calibrate", "c.pdf", "--settings", "s.ini", "--profile", "Laser"});
  EXPECT_EQ(calibrated.status, 0) << calibrated.err;
  // K6 exists only from 600 dpi up; at 500 dpi the offsets end at 5.
  EXPECT_NE(calibrated.out.find("variant: S2-K6-D3 page 1"), std::string::npos) << calibrated.out;
}

// Goes through each command that takes a profile: create, select, sheet and calibrate. An unusable
// value is reported with its section and key, and a profile without a settings file is refused as
// well.
TEST_F(CliTest, UnknownOrUnusableProfileWritesNothing) {
  WriteFileBytes("s.ini",
                 "[PRINTER:Laser]\nRESOULUTION=600\nDOT_SIZE=1\nKEYDOT_OFFSET=3\nINFODOT_OFFSET=2\n"
                 "[PRINTER:Bad]\nRESOULUTION=600\nDOT_SIZE=x\nKEYDOT_OFFSET=3\nINFODOT_OFFSET=2\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"create", "--settings", "s.ini", "--profile", "Inkjet"}, "プリンタ設定が見つかりません: Inkjet"},
      {{"create", "--settings", "s.ini", "--profile", "Bad"},
       "プリンタ設定の値が正しくありません: [PRINTER:Bad] DOT_SIZE=x"},
      {{"create", "--profile", "Laser"}, "--profile takes a profile of the settings file that --settings names"},
      {{"select", "s.ini", "--all", "--settings", "s.ini", "--profile", "Inkjet"}, "プリンタ設定が見つかりません"},
      {{"sheet", "s.pdf", "--codes", "4165-1616-0361-7252", "--settings", "s.ini", "--profile", "Inkjet"},
       "プリンタ設定が見つかりません"},
      {{"calibrate", "s.pdf", "--settings", "s.ini", "--profile", "Inkjet"}, "プリンタ設定が見つかりません"},
  };
  for (const auto& [args, message] : cases) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // No image and no sheet, only the settings file that was there before.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"s.ini"});
  }
}

TEST_F(CliTest, SelectPrintsTheFieldsInTheOrderTheCommandWritesThem) {
  // Empty files will do, since the code comes from the names of the folder and the file and not
  // from the sound.
  testing::MakeEmptyFiles({"Sounds/D23130042/DS007.MP3", "Sounds/D23130042/DS128.MP3"});
  const std::string root = std::filesystem::current_path() / "Sounds";
  CliRun run = Cli({"select", root + "/D23130042/DS007.MP3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "sound root: " + root +
                         "\nBLE code: 0x0308\naudio file: D23130042/DS007.MP3\ndigits: 3223 3010 1132 320\n");

  run = Cli({"select", "Sounds/D23130042/DS128.MP3"});
  // File 128 exists but is one above the highest number, so this is a refused value. A missing
  // file, below, is a usage error instead.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "ファイル番号は0～127の範囲の音声ファイルを指定してください\nDS128.MP3\n");

  // A path that names no file is refused before anything runs, in either mode.
  for (const bool all : {false, true}) {
    std::vector<std::string> args = {"select", "Sounds/D23130042/DS008.MP3"};
    if (all) args.push_back("--all");
    run = Cli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no such audio file: Sounds/D23130042/DS008.MP3"), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, SelectAllMakesTheFolderImages) {
  // The .keep file only serves to make the folder "out" exist, as select does not create it.
  testing::MakeEmptyFiles({"Sounds/D23130042/DS001.MP3", "Sounds/D23130042/DS002.MP3", "out/.keep"});
  const std::string root = std::filesystem::current_path() / "Sounds";
  CliRun run = Cli({"select", "Sounds/D23130042/DS001.MP3", "--all", "--output-folder", "out", "--no-number"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The path was given relative, but the sound root is printed in full. The fields come once per
  // file, in the order of the file numbers, and the success message once at the end.
  EXPECT_EQ(run.out, "sound root: " + root +
                         "\n"
                         "checksum: 1\ndot code: 2527-5034-4361-7052\naudio file: D23130042/DS001.MP3\n"
                         "BLE code: 0x0302\noutput: out/DS001.bmp\n"
                         "checksum: 0\ndot code: 4527-5034-4361-7050\naudio file: D23130042/DS002.MP3\n"
                         "BLE code: 0x0303\noutput: out/DS002.bmp\n"
                         "ファイルの出力に成功しました\n");
  EXPECT_TRUE(std::filesystem::exists("out/DS002.bmp"));

  // A file the code cannot carry is named on stderr; the batch still succeeds.
  testing::MakeEmptyFiles({"Sounds/D23130042/DS200.MP3"});
  run = Cli({"select", "Sounds/D23130042/DS001.MP3", "--all", "--output-folder", "out", "--no-number"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("DS200.MP3"), std::string::npos);
  // Compares the tail of the output with the whole message, counted in bytes, so nothing may
  // follow it.
  EXPECT_EQ(run.out.substr(run.out.size() - std::string("ファイルの出力に成功しました\n").size()),
            "ファイルの出力に成功しました\n");

  run = Cli({"select", "Sounds/D23130042/DS001.MP3", "--all", "--output-folder", "missing", "--no-number"});
  EXPECT_EQ(run.status, 1);
  // The batch ends at the first image that cannot be opened: DS002 is never printed, and the
  // message is all that standard error holds.
  EXPECT_EQ(run.err, "出力ファイルのオープンに失敗しました\nmissing/DS001.bmp\nNo such file or directory\n");
  EXPECT_EQ(run.out.find("DS002"), std::string::npos);
}

// In every format the settings file names, the same folder's batch again
// rewrites its own images as they were, and another folder's is refused.
TEST_F(CliTest, SelectAllRefusesToReplaceAnotherFoldersImagesUnlessTold) {
  testing::MakeEmptyFiles({"Sounds/D23130042/DS001.MP3", "Sounds/D23130042/DS002.MP3", "Sounds/D23130043/DS001.MP3",
                           "Sounds/D23130043/DS002.MP3"});
  // The formats must behave alike, so the whole sequence runs once for each, with an output folder
  // and settings file of its own.
  for (const std::string format : {"bmp", "pdf"}) {
    SCOPED_TRACE(format);
    const std::string out = "out-" + format;
    testing::MakeEmptyFiles({out + "/.keep"});
    WriteFileBytes(format + ".ini", "[IMAGE]\nFORMAT=" + format + "\n");
    const std::vector<std::string> layout = {"--all",      "--output-folder", out, "--no-number", "--count", "2",
                                             "--settings", format + ".ini"};
    // Runs the batch over the folder of `file` with the same layout each time, so only the folder
    // and the extra options differ between runs.
    auto select = [&](const std::string& file, std::vector<std::string> extra = {}) {
      std::vector<std::string> args = {"select", file};
      args.insert(args.end(), layout.begin(), layout.end());
      args.insert(args.end(), extra.begin(), extra.end());
      return Cli(args);
    };
    const std::string image = out + "/DS001." + format;
    ASSERT_EQ(select("Sounds/D23130042/DS001.MP3").status, 0);
    const std::string first = ReadFileBytes(image);
    // The same folder again replaces its own images without a word.
    CliRun run = select("Sounds/D23130042/DS001.MP3");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The same code and layout must give the same bytes, so making the images again changes
    // nothing.
    EXPECT_EQ(ReadFileBytes(image), first);

    run = select("Sounds/D23130043/DS001.MP3");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Both images in the way are named, not just the first. The empty standard output and the
    // unchanged bytes show that the check comes before any writing.
    EXPECT_EQ(run.err, "次の画像は別のドットコードの画像のため、置き換えませんでした\n" + image + "\n" + out +
                           "/DS002." + format + "\n置き換えるには --overwrite を指定してください\n");
    EXPECT_EQ(ReadFileBytes(image), first);

    run = select("Sounds/D23130043/DS001.MP3", {"--overwrite"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Folder 43 has another code than folder 42, so its DS001 image differs although the name is
    // the same.
    EXPECT_NE(ReadFileBytes(image), first);
  }

  // --overwrite belongs to --all.
  EXPECT_EQ(Cli({"select", "Sounds/D23130043/DS001.MP3", "--overwrite"}).status, 2);
}

// The file exists, but its name does not fit DS*.MP3, so the batch is empty. That counts as a
// notice: status 0, with the sound root printed and the folder named on standard error.
TEST_F(CliTest, SelectAllOverAFolderWithoutAudioFilesIsANotice) {
  testing::MakeEmptyFiles({"Sounds/D23130042/song.mp3"});
  const CliRun run = Cli({"select", "Sounds/D23130042/song.mp3", "--all"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "sound root: " + (std::filesystem::current_path() / "Sounds").string() + "\n");
  EXPECT_EQ(run.err, "フォルダーに音声ファイル (DS*.MP3) がないため、画像を作成しませんでした\n" +
                         (std::filesystem::current_path() / "Sounds/D23130042").string() + "\n");
}

TEST_F(CliTest, CsvWritesTheListAndPrintsTheSoundRoot) {
  testing::MakeEmptyFiles({"D23130042/DS007.MP3"});
  CliRun run = Cli({"csv", "list.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The current folder is the sound root here, with the audio folder directly in it.
  EXPECT_EQ(run.out, "sound root: " + std::filesystem::current_path().string() + "\nCSVファイルの出力に成功しました\n");
  EXPECT_EQ(ReadFileBytes("list.csv"),
            "フォルダー,ファイル番号,BLEコード,ドットコード\r\nD23130042,DS007.MP3,0x0308,6727-5034-4361-7050\r\n");

  run = Cli({"csv", "missing/list.csv"});
  EXPECT_EQ(run.status, 1);
  // Even the sound root is held back when the list cannot be written. The message gives the full
  // path although the option was relative.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "CSVファイルの出力に失敗しました\n" +
                         (std::filesystem::current_path() / "missing/list.csv").string() +
                         "\nNo such file or directory\n");
}

// Where a message goes follows its style alone, so a new success message needs
// no list of numbers in the command-line tool.
TEST(CliDialogTest, MessagesGoWhereTheirStyleSays) {
  struct Case {
    MessageStyle style;
    bool toOut;
    int status;
  };
  for (const Case& c : {Case{MessageStyle::kSuccess, true, 0}, Case{MessageStyle::kWarning, false, 0},
                        Case{MessageStyle::kOk, false, 1}, Case{MessageStyle::kError, false, 1}}) {
    std::ostringstream out;
    std::ostringstream err;
    CliDialog dialog(out, err);
    // One message number is used for all four styles, so the number cannot be what decides the
    // stream or the status.
    dialog.ShowMessage(IDS_CSV_DONE, c.style, "detail");
    const std::string expected = std::string(LoadString(IDS_CSV_DONE)) + "\ndetail\n";
    // The expected stream gets the text and the detail, a line each, and the check after it
    // requires the other stream to stay empty. A warning shares the stream of an error but leaves
    // the status at 0.
    EXPECT_EQ(c.toOut ? out.str() : err.str(), expected) << int(c.style);
    EXPECT_EQ(c.toOut ? err.str() : out.str(), "") << int(c.style);
    EXPECT_EQ(dialog.ExitStatus(), c.status) << int(c.style);
  }
}

}  // namespace
}  // namespace dotsmith
