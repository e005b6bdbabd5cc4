#include "commands/CreateImage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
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
  };
  const Case cases[] = {
      {"K above half pitch", {{IDC_KEYDOT_OFFSET, "6"}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
      {"K empty", {{IDC_KEYDOT_OFFSET, ""}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
      {"R 99", {{IDC_RESOLUTION, "99"}, {IDC_KEYDOT_OFFSET, "1"}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
      {"R empty", {{IDC_RESOLUTION, ""}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
      {"K and D bad",
       {{IDC_KEYDOT_OFFSET, "0"}, {IDC_INFODOT_OFFSET, "0"}},
       1,
       IDS_ERR_KEYDOT_RANGE,
       IDC_KEYDOT_OFFSET},
      {"D empty", {{IDC_INFODOT_OFFSET, ""}}, 1, IDS_ERR_INFODOT_RANGE, IDC_INFODOT_OFFSET},
      {"cell 3 negative", {{IDC_CELL_0 + 3, "-1"}, {IDC_CELL_0 + 9, "x9"}}, 1, IDS_ERR_DIGIT_RANGE, IDC_CELL_0 + 3},
      {"cell 14 is 4", {{IDC_CELL_0 + 14, "4"}}, 1, IDS_ERR_DIGIT_RANGE, IDC_CELL_0 + 14},
      {"cell 15 read when off", {{IDC_CELL_15, "9"}}, 0, IDS_ERR_DIGIT_RANGE, IDC_CELL_15},
      {"negative count", {{IDC_CODE_COUNT, "-1"}}, 1, IDS_ERR_CODE_COUNT_NEGATIVE, IDC_CODE_COUNT},
      {"count past the bitmap limit", {{IDC_CODE_COUNT, "669"}}, 1, IDS_ERR_IMAGE_TOO_LARGE, IDC_CODE_COUNT},
      {"tile side past 32 bits", {{IDC_RESOLUTION, "53687092"}}, 1, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION},
      {"largest resolution", {{IDC_RESOLUTION, "2147483647"}}, 1, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION},
      {"resolution past 32 bits reads 0", {{IDC_RESOLUTION, "2147483648"}}, 1, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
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
    EXPECT_EQ(fresh.focusMoves, std::vector<int>{c.focus}) << c.name;
    EXPECT_TRUE(fresh.Take() == before) << c.name;
    EXPECT_TRUE(dir.Entries().empty()) << c.name;
  }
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

TEST_F(CreateImageTest, BatchModeShowsNoSuccessAndEndsOnAFailedWrite) {
  session.batchMode = true;
  EXPECT_EQ(Run(), CreateImageResult::kWritten);
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_TRUE(session.batchMode);

  dialog.WriteText(IDC_OUTPUT_FOLDER, dir / "missing");
  EXPECT_EQ(Run(), CreateImageResult::kNotWritten);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT});
  EXPECT_FALSE(session.batchMode);
}

TEST_F(CreateImageTest, FailedOpenStillShowsTheNewCode) {
  dialog.WriteText(IDC_OUTPUT_FOLDER, dir / "missing");
  dialog.WriteText(IDC_CELL_0, "0");
  EXPECT_EQ(Run(), CreateImageResult::kNotWritten);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT});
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
