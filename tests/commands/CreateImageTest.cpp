#include "commands/CreateImage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "render/CodeNumberText.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::PathOfLength;
using testing::ReadFileBytes;
using testing::TempDir;

class CreateImageTest : public ::testing::Test {
 protected:
  CreateImageTest() {
    dialog.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    dialog.SetCheck(IDC_DRAW_NUMBER, 0);  // the font has tests of its own
  }
  CreateImageResult Run() { return OnCreateImage(dialog, session); }

  TempDir dir;
  FakeDialog dialog;
  Session session;
};

TEST_F(CreateImageTest, InitialDigitsWriteTheFieldsAndTheImage) {
  dialog.WriteText(IDC_CELL_15, "9");  // ignored while the checksum is calculated
  EXPECT_EQ(Run(), CreateImageResult::kWritten);
  EXPECT_EQ(dialog.ReadText(IDC_CELL_15), "1");
  EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE), "4165-1616-0361-7252");
  EXPECT_EQ(dialog.ReadText(IDC_AUDIO_FILE), "D231300525447/DS106.MP3");
  EXPECT_EQ(dialog.ReadText(IDC_BLE_CODE), "0x01EB");
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"DS106.bmp"});
  EXPECT_EQ(ReadFileBytes(dir / "DS106.bmp").size(), 1228854u);
  ASSERT_EQ(dialog.reports.size(), 1u);
  EXPECT_EQ(dialog.reports[0].second, dir / "DS106.bmp");
}

TEST_F(CreateImageTest, NamedByCodeStringWhenNotByAudio) {
  dialog.SetCheck(IDC_NAME_BY_AUDIO, 0);
  Run();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"4165-1616-0361-7252.bmp"});
}

TEST_F(CreateImageTest, ValidationRefusesInOrderAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> fields;
    int checksumBox;
    int message;
    int focus;
    std::string detail;  // the range really checked, where the message names another
  };
  const std::string halfPitch = "指定できる範囲: 1～5";
  const std::string noKeyDot = "解像度が100 DPI未満のため、指定できる値はありません";
  const std::string digit = "指定できる範囲: 0～3";
  const Case cases[] = {
      {"K above half pitch", {{IDC_KEYDOT_OFFSET, "6"}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET, halfPitch},
      {"K empty", {{IDC_KEYDOT_OFFSET, ""}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET, halfPitch},
      {"K at 600 dpi",
       {{IDC_RESOLUTION, "600"}, {IDC_KEYDOT_OFFSET, "7"}},
       1,
       IDS_ERR_KEYDOT_RANGE,
       IDC_KEYDOT_OFFSET,
       "指定できる範囲: 1～6"},
      {"R 99",
       {{IDC_RESOLUTION, "99"}, {IDC_KEYDOT_OFFSET, "1"}},
       1,
       IDS_ERR_KEYDOT_RANGE,
       IDC_KEYDOT_OFFSET,
       noKeyDot},
      {"R empty", {{IDC_RESOLUTION, ""}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET, noKeyDot},
      {"K and D bad",
       {{IDC_KEYDOT_OFFSET, "0"}, {IDC_INFODOT_OFFSET, "0"}},
       1,
       IDS_ERR_KEYDOT_RANGE,
       IDC_KEYDOT_OFFSET,
       halfPitch},
      {"D empty", {{IDC_INFODOT_OFFSET, ""}}, 1, IDS_ERR_INFODOT_RANGE, IDC_INFODOT_OFFSET, "指定できる範囲: 1以上"},
      {"cell 3 negative",
       {{IDC_CELL_0 + 3, "-1"}, {IDC_CELL_0 + 9, "x9"}},
       1,
       IDS_ERR_DIGIT_RANGE,
       IDC_CELL_0 + 3,
       digit},
      {"cell 14 is 4", {{IDC_CELL_0 + 14, "4"}}, 1, IDS_ERR_DIGIT_RANGE, IDC_CELL_0 + 14, digit},
      {"cell 15 read when off", {{IDC_CELL_15, "9"}}, 0, IDS_ERR_DIGIT_RANGE, IDC_CELL_15, digit},
      {"negative count", {{IDC_CODE_COUNT, "-1"}}, 1, IDS_ERR_CODE_COUNT_NEGATIVE, IDC_CODE_COUNT, ""},
      {"count past the bitmap limit", {{IDC_CODE_COUNT, "669"}}, 1, IDS_ERR_IMAGE_TOO_LARGE, IDC_CODE_COUNT, ""},
      {"tile side past 32 bits", {{IDC_RESOLUTION, "53687092"}}, 1, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION, ""},
      {"largest resolution", {{IDC_RESOLUTION, "2147483647"}}, 1, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION, ""},
      {"resolution past 32 bits reads 0",
       {{IDC_RESOLUTION, "2147483648"}},
       1,
       IDS_ERR_KEYDOT_RANGE,
       IDC_KEYDOT_OFFSET,
       noKeyDot},
      // An empty folder would name a file in the root folder.
      {"output folder empty", {{IDC_OUTPUT_FOLDER, ""}}, 1, IDS_ERR_OUTPUT_FOLDER_EMPTY, IDC_OUTPUT_FOLDER, ""},
  };
  for (const Case& c : cases) {
    FakeDialog fresh;
    fresh.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    for (const auto& [id, text] : c.fields) fresh.WriteText(id, text);
    fresh.SetCheck(IDC_CALC_CHECKSUM, c.checksumBox);
    const auto before = fresh.Take();
    Session s;
    EXPECT_EQ(OnCreateImage(fresh, s), CreateImageResult::kRefused) << c.name;
    EXPECT_EQ(fresh.MessageIds(), std::vector<int>{c.message}) << c.name;
    if (!fresh.messages.empty()) {
      EXPECT_EQ(fresh.messages[0].detail, c.detail) << c.name;
    }
    EXPECT_EQ(fresh.focusMoves, std::vector<int>{c.focus}) << c.name;
    EXPECT_TRUE(fresh.Take() == before) << c.name;
    EXPECT_TRUE(dir.Entries().empty()) << c.name;
  }
  // An output folder with a NUL, as a settings file's FOLDER_PATH may hold:
  // the system would see the path end there and write into the folder above.
  FakeDialog nul;
  nul.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string() + std::string("\0sub", 4));
  Session s;
  EXPECT_EQ(OnCreateImage(nul, s), CreateImageResult::kRefused);
  EXPECT_EQ(nul.MessageIds(), std::vector<int>{IDS_ERR_OUTPUT_FOLDER_NUL});
  ASSERT_FALSE(nul.messages.empty());
  EXPECT_EQ(nul.messages[0].detail, dir.Path().string() + "<NUL>sub");
  EXPECT_EQ(nul.focusMoves, std::vector<int>{IDC_OUTPUT_FOLDER});
  EXPECT_TRUE(dir.Entries().empty());
}

// Information dots moved onto the reference dots make an image the pen may
// not read: it is still made, with a notice that gives the readable range.
TEST_F(CreateImageTest, InformationDotsOnTheReferenceDotsAreMadeWithANotice) {
  struct Case {
    const char* resolution;
    const char* keyDot;
    int dotSize;
    const char* infoDot;
    std::string notice;  // empty: none
  };
  const Case cases[] = {
      {"500", "2", 2, "3", ""},
      {"500", "2", 2, "4", "ペンが読み取れる範囲: 1～3"},
      {"500", "2", 1, "4", ""},
      {"500", "2", 1, "5", "ペンが読み取れる範囲: 1～4"},
      {"600", "2", 2, "4", ""},
      {"100", "1", 1, "1", "この解像度とドットサイズでは、どの情報ドットオフセットでも重なります"},
  };
  for (const Case& c : cases) {
    FakeDialog fresh;
    fresh.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    fresh.SetCheck(IDC_DRAW_NUMBER, 0);
    fresh.WriteText(IDC_CODE_COUNT, "2");
    fresh.WriteText(IDC_RESOLUTION, c.resolution);
    fresh.WriteText(IDC_KEYDOT_OFFSET, c.keyDot);
    fresh.WriteText(IDC_INFODOT_OFFSET, c.infoDot);
    fresh.SetCheck(IDC_DOT_1X1, c.dotSize == 1);
    fresh.SetCheck(IDC_DOT_2X2, c.dotSize == 2);
    Session s;
    fresh.replies.push_back(true);  // each case replaces the image of the one before
    EXPECT_EQ(OnCreateImage(fresh, s), CreateImageResult::kWritten) << c.infoDot;
    if (c.notice.empty()) {
      EXPECT_EQ(fresh.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE}) << c.resolution << " D " << c.infoDot;
    } else {
      ASSERT_EQ(fresh.MessageIds(), (std::vector<int>{IDS_WARN_INFODOT_UNREADABLE, IDS_OUTPUT_DONE})) << c.infoDot;
      EXPECT_EQ(fresh.messages[0].style, MessageStyle::kWarning);
      EXPECT_EQ(fresh.messages[0].detail, c.notice);
    }
  }
  // The image is the one the same fields made without the notice.
  FakeDialog plain;
  plain.WriteText(IDC_OUTPUT_FOLDER, dir / "plain");
  std::filesystem::create_directory(dir / "plain");
  plain.SetCheck(IDC_DRAW_NUMBER, 0);
  plain.WriteText(IDC_INFODOT_OFFSET, "4");
  Session s;
  OnCreateImage(plain, s);
  FakeDialog again;
  again.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
  again.SetCheck(IDC_DRAW_NUMBER, 0);
  again.WriteText(IDC_INFODOT_OFFSET, "4");
  again.replies.push_back(true);
  OnCreateImage(again, s);
  EXPECT_EQ(ReadFileBytes(dir / "DS106.bmp"), ReadFileBytes(dir / "plain/DS106.bmp"));
}

TEST_F(CreateImageTest, AcceptedEdgesOfTheChecks) {
  struct Case {
    const char* resolution;
    const char* keyDot;
    const char* infoDot;
    const char* count;
  };
  const Case cases[] = {{"500", "5", "1000", "1"}, {"600", "6", "1", "1"}};
  for (const Case& c : cases) {
    dialog.WriteText(IDC_RESOLUTION, c.resolution);
    dialog.WriteText(IDC_KEYDOT_OFFSET, c.keyDot);
    dialog.WriteText(IDC_INFODOT_OFFSET, c.infoDot);
    dialog.WriteText(IDC_CODE_COUNT, c.count);
    dialog.replies.push_back(true);  // the second replaces the first one's image
    EXPECT_EQ(Run(), CreateImageResult::kWritten) << c.resolution << " " << c.keyDot;
  }
}

TEST_F(CreateImageTest, TheLargestCodeCountPassesTheChecks) {
  // 668 tiles of 40 pixels: F = 26720, within the bitmap limit. The write is
  // made to fail at once, so the test needs no 2 GB of disk.
  dialog.WriteText(IDC_CODE_COUNT, "668");
  AtomicFile::FailAfterBytesForTesting(0);
  const CreateImageResult result = Run();
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_EQ(result, CreateImageResult::kNotWritten);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT});
  // The message speaks of opening; the detail gives the path and the real cause.
  EXPECT_EQ(dialog.messages[0].detail, (dir / "DS106.bmp") + "\n" + std::strerror(ENOSPC));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(CreateImageTest, ChecksumOffUsesTheTypedDigit) {
  dialog.SetCheck(IDC_CALC_CHECKSUM, 0);
  dialog.WriteText(IDC_CELL_15, "3");
  dialog.WriteText(IDC_CELL_0, "");  // an empty cell reads as digit 0
  Run();
  EXPECT_EQ(dialog.ReadText(IDC_CELL_15), "3");
  EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE), "0165-1616-0361-7256");
}

TEST_F(CreateImageTest, CodeCountZeroWritesTheHeaderAlone) {
  dialog.WriteText(IDC_CODE_COUNT, "0");
  EXPECT_EQ(Run(), CreateImageResult::kWritten);
  EXPECT_EQ(ReadFileBytes(dir / "DS106.bmp").size(), 54u);
}

// An image of a batch claims no success; the batch goes on after a written
// image and stops after one refused or not written.
TEST_F(CreateImageTest, ABatchImageSaysWhetherTheBatchGoesOn) {
  struct Case {
    const char* name;
    int control;
    std::string value;
    CreateImageResult image;
    BatchStep next;
    std::vector<int> messages;
  };
  const Case cases[] = {
      {"written", IDC_OUTPUT_FOLDER, dir.Path().string(), CreateImageResult::kWritten, BatchStep::kGoOn, {}},
      {"not written",
       IDC_OUTPUT_FOLDER,
       dir / "missing",
       CreateImageResult::kNotWritten,
       BatchStep::kStop,
       {IDS_ERR_OPEN_OUTPUT}},
      {"refused", IDC_KEYDOT_OFFSET, "9", CreateImageResult::kRefused, BatchStep::kStop, {IDS_ERR_KEYDOT_RANGE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDialog fresh;
    fresh.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    fresh.SetCheck(IDC_DRAW_NUMBER, 0);
    fresh.WriteText(c.control, c.value);
    BatchRun batch;
    const BatchImageResult result = CreateBatchImage(fresh, session, batch);
    EXPECT_EQ(result.image, c.image);
    EXPECT_EQ(result.next, c.next);
    EXPECT_EQ(fresh.MessageIds(), c.messages);
  }
}

// A code number drawn without its font is said once a session: not again for
// the next image or a batch's, but again in a new session.
TEST_F(CreateImageTest, TheMissingFontIsSaidOnceASession) {
  const std::unique_ptr<CodeNumberFont> none = LoadCodeNumberFontFile(dir / "none.ttf");
  ASSERT_FALSE(none->Available());
  dialog.SetCheck(IDC_DRAW_NUMBER, 1);
  session.services.font = none.get();
  EXPECT_EQ(Run(), CreateImageResult::kWritten);
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_WARN_NO_FONT, IDS_OUTPUT_DONE}));

  dialog.messages.clear();
  EXPECT_EQ(Run(), CreateImageResult::kWritten);
  BatchRun batch;
  EXPECT_EQ(CreateBatchImage(dialog, session, batch).image, CreateImageResult::kWritten);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});

  Session next;
  next.services.font = none.get();
  dialog.messages.clear();
  EXPECT_EQ(OnCreateImage(dialog, next), CreateImageResult::kWritten);
  EXPECT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_WARN_NO_FONT, IDS_OUTPUT_DONE}));
}

TEST_F(CreateImageTest, FailedOpenStillShowsTheNewCode) {
  dialog.WriteText(IDC_OUTPUT_FOLDER, dir / "missing");
  dialog.WriteText(IDC_CELL_0, "0");
  EXPECT_EQ(Run(), CreateImageResult::kNotWritten);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT});
  // The path, and the system's reason.
  EXPECT_EQ(dialog.messages[0].detail, (dir / "missing/DS104.bmp") + "\n" + std::strerror(ENOENT));
  EXPECT_TRUE(dialog.reports.empty());  // no output is named before it is in place
  EXPECT_EQ(dialog.ReadText(IDC_DOT_CODE).substr(0, 1), "0");
  EXPECT_TRUE(dialog.IsEnabled(IDC_PLAY_AUDIO));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(CreateImageTest, OutputPathsThatDoNotFitAreRefusedNotCut) {
  // Japanese folder names of 300 bytes (99 characters), which the 259-byte
  // paths of old could not hold, and the longest path the system takes:
  // folder + "/DS106.bmp" (10 bytes) in 4095 bytes.
  const std::string japanese = PathOfLength(dir.Path().string(), dir.Path().string().size() + 301, true, "音");
  const std::string fits = PathOfLength(dir.Path().string(), kMaxPathBytes - 10);
  for (const std::string& folder : {japanese, fits}) {
    dialog.messages.clear();
    dialog.WriteText(IDC_OUTPUT_FOLDER, folder);
    EXPECT_EQ(Run(), CreateImageResult::kWritten) << folder.size();
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_OUTPUT_DONE});
    EXPECT_EQ(ReadFileBytes(folder + "/DS106.bmp").size(), 1228854u);
  }

  dialog.messages.clear();
  std::filesystem::create_directory(fits + "b");
  dialog.WriteText(IDC_OUTPUT_FOLDER, fits + "b");
  EXPECT_EQ(Run(), CreateImageResult::kRefused);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OUTPUT_PATH_TOO_LONG});
  EXPECT_EQ(dialog.focusMoves.back(), IDC_OUTPUT_FOLDER);
  EXPECT_TRUE(std::filesystem::is_empty(fits + "b"));
}

}  // namespace
}  // namespace dotsmith
