/*
 * Runs the command that writes a CSV list of audio files and checks the file, the messages and the
 * session it leaves. The chosen save path decides everything: the folders beside the CSV file
 * whose names start with D are searched for DS files, and each file found gives one line with its
 * codes. When audio folders are listed, the CSV file's folder becomes the sound root and is
 * reported; a cancel or a failure leaves the old root and any old file alone. Save queues one
 * dialog answer and runs the command, and messages pile up between calls unless a test clears
 * them.
 */
#include "commands/MakeCsv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/CreateImage.h"
#include "commands/SelectFile.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::PathOfLength;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The header is expected in every file written, even with no lines below it, and each line ends in
// CR LF.
constexpr char kHeader[] = "フォルダー,ファイル番号,BLEコード,ドットコード\r\n";

class MakeCsvTest : public ::testing::Test {
 protected:
  // A root that matches no test folder, so both a change and its absence can be seen.
  MakeCsvTest() { session.config.soundRoot = "/old/root"; }
  // The byte budget is static and would outlast the test. Resetting it here also covers a test
  // that an assertion ends early.
  ~MakeCsvTest() override { AtomicFile::FailAfterBytesForTesting(-1); }

  // Empty files at these paths below the temporary folder.
  void MakeFiles(std::initializer_list<std::string> paths) { testing::MakeEmptyFiles(paths, dir.Path()); }

  void Save(const std::string& path) {
    dialog.answers.push_back(FileDialogResult{path, false});
    OnMakeCsv(dialog, session);
  }

  // The test framework builds a new fixture for each test, so the folder, the dialog and the
  // session are never shared between tests.
  TempDir dir;
  FakeDialog dialog;
  Session session;
};

TEST_F(MakeCsvTest, ListsEveryAudioFileOfTheFoldersBesideTheCsvFile) {
  MakeFiles({
      "D2313004/DS000.MP3",
      "D23130042/DS007.MP3",
      "D2313001/DS001.MP3",
      "D231300031/DS127.MP3",
      "D231300525447/DS106.MP3",
      "Downloads/DS010.MP3",
      "D2313007/ds5.mp3",
      // Entries that give no line.
      "D2313004/x.mp3",
      "D2313004/DS001.WAV",
      "D2313004/DS002.MP3.bak",
      "Dnotes.txt",
      "DS003.MP3",
      "Music/DS001.MP3",
      "D2313009/readme.txt",
  });
  std::filesystem::create_directory(dir / "D2313008");  // an empty audio folder
  Save(dir / "list.csv");

  const FileDialogRequest csvSave{true, "csv", "CSVファイル", "*.csv", ""};
  // The leading true asks for a save dialog; Mp3OpenRequest has false in that place.
  EXPECT_EQ(dialog.requests, std::vector{csvSave});

  // Folders are sorted as text, not as numbers: D231300031 comes before D2313001 because its
  // eighth character is 0 against 1. The extension matches in either case, and ds5.mp3 keeps its
  // spelling. In these rows the low seven bits of the BLE code are the file number plus one: DS007
  // gives 0x0308, and DS127 gives 128, which carries and leaves them zero in 0x0E00. A folder
  // without a BLE code still gets a dot code.
  EXPECT_EQ(ReadFileBytes(dir / "list.csv"), std::string(kHeader) +
                                                 "D231300031,DS127.MP3,0x0E00,6305-1414-4361-7052\r\n"
                                                 "D2313001,DS001.MP3,N/A,2523-3614-4361-7050\r\n"
                                                 "D2313004,DS000.MP3,0x0001,0527-7614-4361-7056\r\n"
                                                 "D23130042,DS007.MP3,0x0308,6727-5034-4361-7050\r\n"
                                                 "D231300525447,DS106.MP3,0x01EB,4165-1616-0361-7252\r\n"
                                                 "D2313007,ds5.mp3,0x0186,2723-1614-4361-7054\r\n"
                                                 "Downloads,DS010.MP3,N/A,4127-3614-4361-7052\r\n");
  // The names outside the scheme are read as it says, and said so.
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_NAME_SCHEME_NOTICE, IDS_CSV_DONE}));
  // Only these two are named. DS001.WAV, DS002.MP3.bak and readme.txt are dropped without a word.
  EXPECT_EQ(dialog.messages[0].detail,
            "Downloads: フォルダー番号 0 として読みました\n"
            "D2313004/x.mp3: DSで始まらないため除外しました");
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kWarning);
  EXPECT_EQ(session.config.soundRoot, dir.Path().string());
  ASSERT_EQ(dialog.reports.size(), 1u);
  EXPECT_EQ(dialog.reports[0], std::make_pair(ReportItem::kSoundRoot, dir.Path().string()));
}

TEST_F(MakeCsvTest, DotCodeColumnIsWhatImageCreationShowsAfterSelection) {
  MakeFiles({"D2313004/DS000.MP3", "D23130042/DS007.MP3", "D231300031/DS127.MP3", "Downloads/DS010.MP3"});
  Save(dir / "list.csv");
  const std::string csv = ReadFileBytes(dir / "list.csv");

  dialog.SetCheck(IDC_DRAW_NUMBER, 0);
  dialog.WriteText(IDC_OUTPUT_FOLDER, dir / "missing");  // no image needed, only the fields
  for (const char* file :
       {"D2313004/DS000.MP3", "D23130042/DS007.MP3", "D231300031/DS127.MP3", "Downloads/DS010.MP3"}) {
    dialog.answers.push_back(FileDialogResult{dir / file, false});
    OnSelectFile(dialog, session);
    OnCreateImage(dialog, session);
    // The comma and the line end around the code make it match a whole last column; an empty field
    // would look for a comma right before a line end, which no line has.
    EXPECT_NE(csv.find("," + dialog.ReadText(IDC_DOT_CODE) + "\r\n"), std::string::npos) << file;
  }
}

TEST_F(MakeCsvTest, FolderWithoutAudioFoldersGivesTheHeaderAloneAndANoticeNamingIt) {
  // Neither counts as an audio folder: Music does not start with D, and Dnotes.txt is a file.
  MakeFiles({"Music/DS001.MP3", "Dnotes.txt"});
  const std::string before = session.config.soundRoot;
  Save(dir / "list.csv");
  EXPECT_EQ(ReadFileBytes(dir / "list.csv"), kHeader);
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_CSV_NO_AUDIO_FOLDER, IDS_CSV_DONE}));
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kWarning);
  EXPECT_EQ(dialog.messages[0].detail, dir.Path().string());
  // A folder without audio folders does not become the sound root.
  EXPECT_EQ(session.config.soundRoot, before);
  EXPECT_TRUE(dialog.reports.empty());
}

// What cannot be read is left out of the list and named; the rest is written.
TEST_F(MakeCsvTest, FoldersThatCannotBeReadAreLeftOutAndNamed) {
  namespace fs = std::filesystem;
  MakeFiles({"D2313004/DS000.MP3", "D2313005/DS001.MP3", "D2313006/DS001.MP3"});
  // The unprivileged run must be able to create the CSV file here.
  fs::permissions(dir.Path(), fs::perms::all);
  // Group and others may pass through the folder but not list it, so its files cannot be found.
  const fs::perms passOnly = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(dir / "D2313005", passOnly);
  fs::permissions(dir / "D2313006", passOnly);
  const int failures = testing::RunUnprivileged([&] {
    Save(dir / "list.csv");
    EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_CSV_FOLDERS_LEFT_OUT, IDS_CSV_DONE}));
    // EXPECT does not stop the run, and ASSERT cannot be used in a lambda that returns a value, so
    // the index needs its own guard.
    if (!dialog.messages.empty()) {
      EXPECT_EQ(dialog.messages[0].style, MessageStyle::kWarning);
      EXPECT_EQ(dialog.messages[0].detail, dir / "D2313005" + "\n" + dir / "D2313006");
    }
    EXPECT_EQ(session.config.soundRoot, dir.Path().string());
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(ReadFileBytes(dir / "list.csv"),
            std::string(kHeader) + "D2313004,DS000.MP3,0x0001,0527-7614-4361-7056\r\n");

  // A folder beside the CSV file that cannot be listed at all gives the header
  // alone, and is named itself.
  const std::string root = dir / "root";
  fs::create_directory(root);
  // Others may write and pass but not read: the CSV file can be created although the folder cannot
  // be listed.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec |
                            fs::perms::others_write | fs::perms::others_exec);
  const int rootFailures = testing::RunUnprivileged([&] {
    dialog.messages.clear();
    Save(root + "/list.csv");
    EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_CSV_FOLDERS_LEFT_OUT, IDS_CSV_DONE}));
    if (!dialog.messages.empty()) {
      EXPECT_EQ(dialog.messages[0].detail, root);
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(rootFailures, 0);
  EXPECT_EQ(ReadFileBytes(root + "/list.csv"), kHeader);
}

TEST_F(MakeCsvTest, FieldsThatNeedItAreQuotedAndLongLinesAreWrittenWhole) {
  // 5 + 240 + 4 = 249 bytes, within the 255 that common file systems allow for one name.
  const std::string longName = "DS001" + std::string(240, 'x') + ".MP3";
  MakeFiles({"D2313004/DS001,a.MP3", "D2313004/DS002\"q\".MP3", "D2313004/DS003\n.MP3", "D2313004/" + longName,
             "D,x/DS004.MP3", "D2313004/DS128.MP3", "D2313004/DS-1.MP3"});
  Save(dir / "list.csv");
  const std::string csv = ReadFileBytes(dir / "list.csv");
  // The order follows the bare names, before quoting: a comma sorts before 2, and a minus before
  // 0. Quotes inside a quoted field are doubled. The number is read up to the first character that
  // is no digit, so DS001,a and the long name share their codes.
  const std::string lines[] = {
      "\"D,x\",DS004.MP3,N/A,0727-3614-4361-7054\r\n",  // folder number 0
      "D2313004,DS-1.MP3,N/A,N/A\r\n",                  // file numbers the code cannot carry
      "D2313004,\"DS001,a.MP3\",0x0002,2527-7614-4361-7050\r\n",
      "D2313004," + longName + ",0x0002,2527-7614-4361-7050\r\n",
      "D2313004,\"DS002\"\"q\"\".MP3\",0x0003,4527-7614-4361-7052\r\n",
      "D2313004,\"DS003\n.MP3\",0x0004,6527-7614-4361-7054\r\n",
      "D2313004,DS128.MP3,N/A,N/A\r\n",
  };
  std::string expected = kHeader;
  for (const std::string& line : lines) expected += line;
  EXPECT_EQ(csv, expected);
  // The long name's line has 9 + 249 + 8 + 19 + 2 = 287 bytes; this keeps the case long if the
  // name is edited.
  EXPECT_GT(lines[3].size(), 259u);
}

TEST_F(MakeCsvTest, CancelChangesNothing) {
  // No answer is queued, so the fake file dialog returns nothing, as after a cancel.
  OnMakeCsv(dialog, session);
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_EQ(session.config.soundRoot, "/old/root");
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(MakeCsvTest, FileThatCannotBeOpenedIsReported) {
  Save(dir / "missing/list.csv");
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_CSV_OUTPUT});
  EXPECT_EQ(session.config.soundRoot, "/old/root");
  EXPECT_TRUE(dialog.reports.empty());
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(MakeCsvTest, FailedWriteLeavesTheOldFileAndNoOther) {
  MakeFiles({"D2313004/DS000.MP3", "D23130042/DS007.MP3"});
  WriteFileBytes(dir / "list.csv", "old bytes");
  // The whole file would take 163 bytes: a header of 68, then lines of 47 and 48. The budgets stop
  // the write at the first byte, inside the header and inside the first line.
  for (const long long budget : {0LL, 10LL, 100LL}) {
    dialog.messages.clear();
    AtomicFile::FailAfterBytesForTesting(budget);
    Save(dir / "list.csv");
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_CSV_OUTPUT}) << budget;
    EXPECT_EQ(ReadFileBytes(dir / "list.csv"), "old bytes");
    // The exact list also shows that no partly written file stays behind.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"D2313004", "D23130042", "list.csv"}));
    EXPECT_EQ(session.config.soundRoot, "/old/root");
  }
}

TEST_F(MakeCsvTest, LongPathsAreUsedWholeAndLongerOnesRefused) {
  // Japanese folder names, and an audio file whose path takes all the 4095
  // bytes the system allows.
  const std::string root = PathOfLength(dir.Path().string(), kMaxPathBytes - 20, true, "音");
  testing::MakeEmptyFiles({"D23130042/DS007.MP3"}, root);
  Save(root + "/list.csv");
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_CSV_DONE});
  EXPECT_EQ(ReadFileBytes(root + "/list.csv"),
            std::string(kHeader) + "D23130042,DS007.MP3,0x0308,6727-5034-4361-7050\r\n");
  EXPECT_EQ(session.config.soundRoot, root);

  // A chosen path over 4095 bytes, and an audio folder whose listing pattern
  // ".../D…/DS*.MP3" is.
  dialog.messages.clear();
  session.config.soundRoot = "/old/root";
  // This adds 30 bytes where 20 are free, so the chosen path itself is too long.
  Save(root + "/" + std::string(25, 'x') + ".csv");
  // The folder's own path still fits, with 15 of the 20 bytes; the 8 of "/DS*.MP3" take the
  // pattern 3 over.
  const std::string longFolder = "D" + std::string(13, 'y');
  std::filesystem::create_directory(root + "/" + longFolder);
  WriteFileBytes(root + "/list.csv", "old bytes");
  Save(root + "/list.csv");

  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_ERR_PATH_TOO_LONG, IDS_ERR_PATH_TOO_LONG}));
  EXPECT_EQ(dialog.messages[1].detail, root + "/" + longFolder);
  EXPECT_EQ(ReadFileBytes(root + "/list.csv"), "old bytes");
  // The three are the audio folder, the long folder and list.csv, so neither refusal left a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 3);
  EXPECT_EQ(session.config.soundRoot, "/old/root");
}

}  // namespace
}  // namespace dotsmith
