#include "commands/SelectFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "commands/CreateImage.h"
#include "commands/ScanReader.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/FakeReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::Mp3OpenRequest;
using testing::PathOfLength;
using testing::ReadFileBytes;
using testing::TempDir;

// The cell edits row by row, "3223 3010 1132 320" for cells 0-14.
std::string CellRows(FakeDialog& dialog) {
  std::string rows;
  for (int i = 0; i < 15; ++i) {
    if (i > 0 && i % 4 == 0) rows += ' ';
    rows += dialog.ReadText(IDC_CELL_0 + i);
  }
  return rows;
}

class SelectFileTest : public ::testing::Test {
 protected:
  SelectFileTest() {
    std::filesystem::create_directory(out);
    dialog.WriteText(IDC_OUTPUT_FOLDER, out);
    dialog.SetCheck(IDC_DRAW_NUMBER, 0);  // the font has tests of its own
    session.config.soundRoot = "/old/root";
  }

  // A folder of the sound root holding empty files of these names.
  std::string AudioFolder(const std::string& name, std::initializer_list<std::string> files) {
    const std::string folder = dir / ("Sounds/" + name);
    std::filesystem::create_directories(folder);
    testing::MakeEmptyFiles(files, folder);
    return folder;
  }

  void Choose(const std::string& path, bool all) {
    dialog.answers.push_back(FileDialogResult{path, all});
    OnSelectFile(dialog, session);
  }

  std::vector<std::string> Images() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Nothing of the dialog or the session has changed since the fixture was built.
  void ExpectUnchanged() {
    EXPECT_EQ(session.config.soundRoot, "/old/root");
    EXPECT_EQ(CellRows(dialog), "2003 0311 3032 230");
    EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "");
    EXPECT_EQ(dialog.ReadText(IDC_BLE_CODE), "");
    EXPECT_FALSE(dialog.IsEnabled(IDC_PLAY_AUDIO));
    EXPECT_TRUE(dialog.reports.empty());
  }

  TempDir dir;
  std::string out = dir / "out";
  FakeDialog dialog;
  Session session;
};

TEST_F(SelectFileTest, SingleModeWritesTheCodeOfTheChosenFile) {
  dialog.WriteText(IDC_DOT_CODE, "before");
  Choose(dir / "Sounds/D23130042/DS007.MP3", false);

  EXPECT_EQ(dialog.requests, std::vector{Mp3OpenRequest("フォルダーに含まれるすべての音声のドットコードを作成する")});

  EXPECT_EQ(session.config.soundRoot, dir / "Sounds");
  ASSERT_EQ(dialog.reports.size(), 1u);
  EXPECT_EQ(dialog.reports[0], std::make_pair(ReportItem::kSoundRoot, dir / "Sounds"));
  EXPECT_EQ(dialog.ReadText(IDC_BLE_CODE), "0x0308");
  EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "D23130042/DS007.MP3");
  EXPECT_EQ(CellRows(dialog), "3223 3010 1132 320");
  EXPECT_EQ(dialog.ReadText(IDC_CELL_15), "1");
  EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE), "before");
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_TRUE(Images().empty());
}

TEST_F(SelectFileTest, SingleModeBleCodeAndNamesAsChosen) {
  struct Case {
    const char* path;  // below the temporary folder
    const char* bleCode;
    const char* audioFile;
  };
  const Case cases[] = {
      {"S/D2313004/DS000.MP3", "0x0001", "D2313004/DS000.MP3"},
      {"S/D231300031/DS127.MP3", "N/A", "D231300031/DS127.MP3"},  // 3584 is not shown here
      {"S/D2313001/DS001.MP3", "N/A", "D2313001/DS001.MP3"},      // -382
      {"S/D2313007/ds5.mp3", "0x0186", "D2313007/ds5.mp3"},
      {"S/Downloads/song.mp3", "N/A", "Downloads/song.mp3"},  // folder 0, file 0
  };
  for (const Case& c : cases) {
    Choose(dir / c.path, false);
    EXPECT_EQ(dialog.ReadText(IDC_BLE_CODE), c.bleCode) << c.path;
    EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), c.audioFile) << c.path;
    EXPECT_EQ(session.config.soundRoot, dir / "S");
  }
  EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(SelectFileTest, SoundRootOfShortAndRelativePaths) {
  const std::string current = std::filesystem::current_path().string();
  struct Case {
    std::string path;
    std::string soundRoot;
    std::string audioFile;
  };
  const Case cases[] = {
      {"/D23130042/DS007.MP3", "/", "D23130042/DS007.MP3"},  // never an empty root
      {"/DS007.MP3", "/", "/DS007.MP3"},                     // the root folder is the audio folder
      {"D23130042/DS007.MP3", current, "D23130042/DS007.MP3"},
      {"DS007.MP3", std::filesystem::path(current).parent_path().string(),
       std::filesystem::path(current).filename().string() + "/DS007.MP3"},
  };
  for (const Case& c : cases) {
    Choose(c.path, false);
    EXPECT_EQ(session.config.soundRoot, c.soundRoot) << c.path;
    EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), c.audioFile) << c.path;
  }
}

TEST_F(SelectFileTest, CancelChangesNothing) {
  OnSelectFile(dialog, session);
  ExpectUnchanged();
  EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(SelectFileTest, RefusalsChangeNothing) {
  struct Case {
    std::string path;
    bool all;
    int message;
    std::string detail;
  };
  // The first path below is longer than the 4095 bytes the system takes; the
  // second takes them all, and its listing pattern one more.
  const std::string longFolder = PathOfLength("", kMaxPathBytes - 10, false);
  const Case cases[] = {
      {dir / "S/D2313004/DS128.MP3", false, IDS_ERR_FILE_NUMBER_RANGE, "DS128.MP3"},
      {dir / "S/D2313004/DS-1.MP3", false, IDS_ERR_FILE_NUMBER_RANGE, "DS-1.MP3"},
      {longFolder + "/D231/DS.MP3", false, IDS_ERR_PATH_TOO_LONG, longFolder + "/D231/DS.MP3"},
      // The path fits, the listing pattern "…/D1/DS*.MP3" does not.
      {longFolder + "/D1/DS.MP3", true, IDS_ERR_PATH_TOO_LONG, longFolder + "/D1/DS*.MP3"},
  };
  for (const Case& c : cases) {
    dialog.messages.clear();
    Choose(c.path, c.all);
    ASSERT_EQ(dialog.messages.size(), 1u) << c.path;
    EXPECT_EQ(dialog.messages[0].id, c.message);
    EXPECT_EQ(dialog.messages[0].detail, c.detail);
    ExpectUnchanged();
  }
}

// Paths as long as the system takes, Japanese folder names among them, are
// used whole.
TEST_F(SelectFileTest, LongPathsAreTakenWhole) {
  // The chosen path ".../D23130042/DS007.MP3" takes 4095 bytes.
  const std::string soundRoot = PathOfLength(dir.Path().string(), kMaxPathBytes - 20, true, "音");
  const std::string folder = soundRoot + "/D23130042";
  testing::MakeEmptyFiles({"DS007.MP3", "DS008.MP3"}, folder);
  Choose(folder + "/DS007.MP3", false);
  EXPECT_EQ(session.config.soundRoot, soundRoot);
  EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "D23130042/DS007.MP3");
  EXPECT_TRUE(dialog.MessageIds().empty());

  Choose(folder + "/DS007.MP3", true);
  EXPECT_EQ(Images(), (std::vector<std::string>{"DS007.bmp", "DS008.bmp"}));
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});
}

TEST_F(SelectFileTest, BatchMakesTheImageOfEveryAudioFileOfTheFolder) {
  const std::string folder =
      AudioFolder("D23130042", {"DS002.MP3", "DS001.MP3", "ds003.mp3", "DS004.WAV", "notes.txt", "X.MP3"});
  Choose(folder + "/DS002.MP3", true);

  EXPECT_EQ(Images(), (std::vector<std::string>{"DS001.bmp", "DS002.bmp", "DS003.bmp"}));
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_NAME_SCHEME_NOTICE, IDS_OUTPUT_DONE}));
  EXPECT_EQ(dialog.messages[0].detail, "X.MP3: DSで始まらないため除外しました");
  EXPECT_EQ(session.config.soundRoot, dir / "Sounds");
  // The dialog shows the last file's code, as image creation wrote it.
  EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "D23130042/DS003.MP3");
  EXPECT_EQ(dialog.ReadText(IDC_BLE_CODE), "0x0304");
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
  ASSERT_EQ(dialog.reports.size(), 4u);
  EXPECT_EQ(dialog.reports[0], std::make_pair(ReportItem::kSoundRoot, dir / "Sounds"));
  EXPECT_EQ(dialog.reports[1], std::make_pair(ReportItem::kOutputPath, out + "/DS001.bmp"));
}

TEST_F(SelectFileTest, BatchShowsItsProgressAndACancelKeepsOnlyWholeImages) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3", "DS003.MP3"});
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  const std::string step = "begin フォルダーの音声ファイルの画像を作成しています";
  // Looking at the images already there, then making them one by one.
  EXPECT_EQ(dialog.progress, (std::vector<std::string>{step, "end", step, "0%", "33%", "67%", "end"}));

  // Cancel while the second image is on its way: the first stays, whole and
  // as a full run makes it; nothing else is written and no success is claimed.
  const std::string first = ReadFileBytes(out + "/DS001.bmp");
  std::filesystem::remove_all(out);
  std::filesystem::create_directory(out);
  dialog.messages.clear();
  dialog.progress.clear();
  dialog.fractionsReported = 0;
  dialog.cancelAtFraction = 2;
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  EXPECT_EQ(Images(), std::vector<std::string>{"DS001.bmp"});
  EXPECT_EQ(ReadFileBytes(out + "/DS001.bmp"), first);
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_EQ(dialog.progress, (std::vector<std::string>{step, "end", step, "0%", "33%", "end"}));
}

TEST_F(SelectFileTest, BatchStopsAtTheFirstImageThatCannotBeWritten) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3", "DS003.MP3"});
  dialog.WriteText(IDC_OUTPUT_FOLDER, dir / "missing");
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);

  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT});
  EXPECT_EQ(dialog.reports.size(), 1u);  // the sound root; the image that failed is not named
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
}

TEST_F(SelectFileTest, BatchEndsAtARefusalOfTheFields) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3", "DS003.MP3"});
  dialog.WriteText(IDC_KEYDOT_OFFSET, "9");
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);

  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_KEYDOT_RANGE});
  EXPECT_TRUE(Images().empty());
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
}

TEST_F(SelectFileTest, BatchSkipsFileNumbersTheCodeCannotCarryAndNamesThem) {
  AudioFolder("D2313004", {"DS001.MP3", "DS200.MP3", "DS-1.MP3"});
  Choose(dir / "Sounds/D2313004/DS001.MP3", true);

  EXPECT_EQ(Images(), std::vector<std::string>{"DS001.bmp"});
  ASSERT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_BATCH_SKIPPED, IDS_NAME_SCHEME_NOTICE, IDS_OUTPUT_DONE}));
  EXPECT_EQ(dialog.messages[1].detail, "DS-1.MP3: ファイル番号 -1 として読みました");
  EXPECT_EQ(dialog.messages[0].detail, "DS-1.MP3\nDS200.MP3");
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kWarning);

  // A folder of such files alone makes no image, so it claims no success.
  dialog.messages.clear();
  AudioFolder("D2313005", {"DS128.MP3"});
  Choose(dir / "Sounds/D2313005/DS128.MP3", true);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_BATCH_SKIPPED});
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kOk);
}

TEST_F(SelectFileTest, SkippedFilesPastTwentyAreCounted) {
  const std::string folder = AudioFolder("D2313006", {"DS001.MP3"});
  std::vector<std::string> names;
  for (int n = 200; n < 225; ++n) names.push_back("DS" + std::to_string(n) + ".MP3");
  for (const std::string& name : names) testing::WriteFileBytes(folder + "/" + name, "");
  Choose(folder + "/DS001.MP3", true);

  ASSERT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_BATCH_SKIPPED, IDS_OUTPUT_DONE}));
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += names[static_cast<std::size_t>(i)] + "\n";
  EXPECT_EQ(dialog.messages[0].detail, expected + "… ほか 5 件");
}

TEST_F(SelectFileTest, BatchOverAFolderWithoutAudioFilesSaysSo) {
  for (const char* name : {"D2313008", "D2313009"}) {
    dialog.messages.clear();
    const std::string folder =
        name == std::string("D2313008") ? AudioFolder(name, {}) : AudioFolder(name, {"notes.txt", "DS001.WAV"});
    Choose(folder + "/DS001.MP3", true);
    ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_BATCH_NO_AUDIO}) << name;
    EXPECT_EQ(dialog.messages[0].style, MessageStyle::kWarning);
    EXPECT_EQ(dialog.messages[0].detail, folder);
    EXPECT_EQ(CellRows(dialog), "2003 0311 3032 230");
    EXPECT_TRUE(Images().empty());
    EXPECT_EQ(session.config.soundRoot, dir / "Sounds");
    EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
  }
}

TEST_F(SelectFileTest, BatchOverAFolderThatCannotBeListedIsAnError) {
  const std::string folder = AudioFolder("D2313004", {"DS001.MP3", "DS002.MP3"});
  // Others may pass through the folders but not list the audio folder, and
  // write the output folder.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(out, std::filesystem::perms::all);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec |
                                           std::filesystem::perms::group_exec);
  const int failures = testing::RunUnprivileged([&] {
    Choose(folder + "/DS001.MP3", true);
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_LIST_FOLDER});
    if (!dialog.messages.empty()) {
      EXPECT_EQ(dialog.messages[0].style, MessageStyle::kOk);
      EXPECT_EQ(dialog.messages[0].detail, folder + "\n" + std::strerror(EACCES));
    }
    ExpectUnchanged();
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(Images().empty());
}

TEST_F(SelectFileTest, BatchAsksBeforeReplacingImagesOfAnotherFolder) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3", "DS003.MP3"});
  AudioFolder("D23130043", {"DS001.MP3", "DS002.MP3", "DS004.MP3"});
  dialog.WriteText(IDC_CODE_COUNT, "2");
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  ASSERT_EQ(Images(), (std::vector<std::string>{"DS001.bmp", "DS002.bmp", "DS003.bmp"}));
  EXPECT_TRUE(dialog.questions.empty());  // nothing was there to replace
  const std::string first = testing::ReadFileBytes(out + "/DS001.bmp");

  // The same folder again holds the same codes: replaced without a question.
  dialog.messages.clear();
  Choose(dir / "Sounds/D23130042/DS002.MP3", true);
  EXPECT_TRUE(dialog.questions.empty());
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});

  // Another folder's DS001 and DS002 would replace other codes: asked once,
  // naming them; no writes nothing and changes nothing.
  dialog.messages.clear();
  dialog.reports.clear();
  const auto before = dialog.Take();
  session.config.soundRoot = "/old/root";
  Choose(dir / "Sounds/D23130043/DS001.MP3", true);
  ASSERT_EQ(dialog.questions.size(), 1u);
  EXPECT_EQ(dialog.questions[0].id, IDS_ASK_REPLACE_IMAGES);
  EXPECT_EQ(dialog.questions[0].detail, out + "/DS001.bmp\n" + out + "/DS002.bmp");
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_TRUE(dialog.reports.empty());
  EXPECT_TRUE(dialog.Take() == before);
  EXPECT_EQ(session.config.soundRoot, "/old/root");
  EXPECT_EQ(Images(), (std::vector<std::string>{"DS001.bmp", "DS002.bmp", "DS003.bmp"}));
  EXPECT_EQ(testing::ReadFileBytes(out + "/DS001.bmp"), first);

  // Yes makes the batch as before.
  dialog.replies.push_back(true);
  Choose(dir / "Sounds/D23130043/DS001.MP3", true);
  EXPECT_EQ(dialog.questions.size(), 2u);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});
  EXPECT_EQ(Images(), (std::vector<std::string>{"DS001.bmp", "DS002.bmp", "DS003.bmp", "DS004.bmp"}));
  EXPECT_NE(testing::ReadFileBytes(out + "/DS001.bmp"), first);
  EXPECT_EQ(session.config.soundRoot, dir / "Sounds");
}

// In the other formats, files are compared as bitmaps are: the same batch
// again replaces its own files without a question and writes the same bytes,
// another folder's batch asks about them.
TEST_F(SelectFileTest, BatchInAnotherFormatReplacesItsOwnFilesAndAsksAboutOthers) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3"});
  AudioFolder("D23130043", {"DS001.MP3"});
  dialog.WriteText(IDC_CODE_COUNT, "2");
  for (const char* name : {"png", "pdf"}) {
    SCOPED_TRACE(name);
    session.config.imageFormat = FindImageFormat(name);
    const std::string first = out + "/DS001." + name;
    dialog.questions.clear();
    Choose(dir / "Sounds/D23130042/DS001.MP3", true);
    EXPECT_TRUE(dialog.questions.empty());
    const std::string bytes = testing::ReadFileBytes(first);
    dialog.messages.clear();
    Choose(dir / "Sounds/D23130042/DS002.MP3", true);
    EXPECT_TRUE(dialog.questions.empty());
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});
    EXPECT_EQ(testing::ReadFileBytes(first), bytes);
    dialog.replies.push_back(false);
    Choose(dir / "Sounds/D23130043/DS001.MP3", true);
    ASSERT_EQ(dialog.questions.size(), 1u);
    EXPECT_EQ(dialog.questions[0].detail, first);
    EXPECT_EQ(testing::ReadFileBytes(first), bytes);
  }
  EXPECT_EQ(Images(), (std::vector<std::string>{"DS001.pdf", "DS001.png", "DS002.pdf", "DS002.png"}));
}

TEST_F(SelectFileTest, ImagesNamedByTheirCodeOrSkippedOrRefusedAskNothing) {
  AudioFolder("D23130042", {"DS001.MP3"});
  AudioFolder("D23130043", {"DS001.MP3", "DS300.MP3"});
  dialog.WriteText(IDC_CODE_COUNT, "2");
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  const std::vector<std::string> byAudio = Images();

  // Named by the code string, another code never has the same name.
  dialog.SetCheck(IDC_NAME_BY_AUDIO, 0);
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  Choose(dir / "Sounds/D23130043/DS001.MP3", true);
  EXPECT_TRUE(dialog.questions.empty());
  EXPECT_EQ(Images().size(), 3u);

  // Fields image creation refuses write nothing, so there is nothing to ask.
  dialog.SetCheck(IDC_NAME_BY_AUDIO, 1);
  dialog.WriteText(IDC_KEYDOT_OFFSET, "9");
  dialog.messages.clear();
  Choose(dir / "Sounds/D23130043/DS001.MP3", true);
  EXPECT_TRUE(dialog.questions.empty());
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_KEYDOT_RANGE});
  EXPECT_EQ(byAudio, std::vector<std::string>{"DS001.bmp"});
}

TEST_F(SelectFileTest, ReplaceQuestionListsTwentyImagesAndCountsTheRest) {
  std::vector<std::string> names;
  for (int n = 0; n < 23; ++n) names.push_back("DS" + std::to_string(100 + n) + ".MP3");
  for (const char* folder : {"D2313001", "D2313002"}) {
    for (const std::string& name : names)
      testing::MakeEmptyFiles({"Sounds/" + std::string(folder) + "/" + name}, dir.Path());
  }
  dialog.WriteText(IDC_CODE_COUNT, "2");
  Choose(dir / "Sounds/D2313001/DS100.MP3", true);
  Choose(dir / "Sounds/D2313002/DS100.MP3", true);
  ASSERT_EQ(dialog.questions.size(), 1u);
  std::string expected;
  for (int n = 0; n < 20; ++n) expected += out + "/DS" + std::to_string(100 + n) + ".bmp\n";
  EXPECT_EQ(dialog.questions[0].detail, expected + "… ほか 3 件");
}

TEST_F(SelectFileTest, BatchShowsTheUnreadableOffsetNoticeOnce) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3", "DS003.MP3"});
  dialog.WriteText(IDC_CODE_COUNT, "2");
  dialog.WriteText(IDC_INFODOT_OFFSET, "4");
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_WARN_INFODOT_UNREADABLE, IDS_OUTPUT_DONE}));
  EXPECT_EQ(Images().size(), 3u);
  // The next run of its own says it again, and so does the next batch, once.
  OnCreateImage(dialog, session);
  EXPECT_EQ(dialog.MessageIds().size(), 4u);
  dialog.messages.clear();
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_WARN_INFODOT_UNREADABLE, IDS_OUTPUT_DONE}));
}

// Reads the first `truthful` pages with the code reader, and every later one
// as a code that no image of the tests holds.
class MisreadsAfter : public PageReader {
 public:
  explicit MisreadsAfter(int truthful) : truthful_(truthful) {}
  ReadOutcome ReadCode(const GrayImage& page) const override {
    return truthful_-- > 0 ? ScanCodeReader().ReadCode(page) : Misread();
  }
  ReadOutcome ReadAllCodes(const GrayImage& page) const override {
    return truthful_-- > 0 ? ScanCodeReader().ReadAllCodes(page) : Misread();
  }

 private:
  static ReadOutcome Misread() {
    return testing::Found({testing::Reading(BuildCellValues({3, 2, 2, 3, 3, 0, 1, 0, 1, 1, 3, 2, 3, 2, 0, 0}, 0), 16)});
  }
  mutable int truthful_;
};

// The image that stops a batch ends it there: the images before it stay as
// they were made, none after it is written, and no success is claimed.
TEST_F(SelectFileTest, BatchEndsAtTheImageThatStopsIt) {
  AudioFolder("D23130042", {"DS001.MP3", "DS002.MP3", "DS003.MP3"});
  Choose(dir / "Sounds/D23130042/DS001.MP3", true);
  const std::string first = ReadFileBytes(out + "/DS001.bmp");
  const MisreadsAfter reader(1);

  struct Case {
    const char* name;
    int message;
    std::vector<std::string> images;
  };
  const Case cases[] = {
      // A folder in the second image's place: its write fails.
      {"not written", IDS_ERR_OPEN_OUTPUT, {"DS001.bmp", "DS002.bmp"}},
      // The second image is written but reads back as another code.
      {"read back as another code", IDS_ERR_VERIFY_MISMATCH, {"DS001.bmp", "DS002.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    if (c.message == IDS_ERR_OPEN_OUTPUT) {
      std::filesystem::create_directory(out + "/DS002.bmp");
      dialog.replies.push_back(true);  // the folder is taken for an image of another code
    } else {
      session.config.verifyAfterWrite = true;
      session.services.reader = &reader;
    }
    dialog.messages.clear();
    Choose(dir / "Sounds/D23130042/DS001.MP3", true);
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{c.message});
    EXPECT_EQ(Images(), c.images);
    EXPECT_EQ(ReadFileBytes(out + "/DS001.bmp"), first);
    // The dialog shows the code of the image that stopped the batch.
    EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "D23130042/DS002.MP3");
  }
}

}  // namespace
}  // namespace dotsmith
