// Writes that meet a full disk or a folder that cannot be written: the failure
// is reported, no partial or temporary file is left, and an older file of the
// same name keeps its bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/CreateImage.h"
#include "commands/MakeCsv.h"
#include "commands/Settings.h"
#include "render/BitmapWriter.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/faults/SmallDisk.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::FillingDisk;
using testing::ReadFileBytes;
using testing::SmallDisk;
using testing::TempDir;
using testing::WriteFileBytes;

const std::string kOldBytes = "old bytes";

CreateImageResult CreateImageIn(const std::string& folder, FakeDialog& dialog, Session& session) {
  dialog.WriteText(IDC_OUTPUT_FOLDER, folder);
  dialog.SetCheck(IDC_DRAW_NUMBER, 0);
  return OnCreateImage(dialog, session);
}

TEST(FullDisk, ImageWriteFailsAndKeepsTheOldFile) {
  FillingDisk disk;
  WriteFileBytes(disk.Dir() / "DS106.bmp", kOldBytes);
  disk.LeaveFree(64 * 1024);  // the default image has 1228854 bytes
  FakeDialog dialog;
  Session session;
  BatchRun batch;
  dialog.WriteText(IDC_OUTPUT_FOLDER, disk.Dir().Path().string());
  dialog.SetCheck(IDC_DRAW_NUMBER, 0);
  const BatchImageResult result = CreateBatchImage(dialog, session, batch);
  EXPECT_EQ(result.image, CreateImageResult::kNotWritten);
  EXPECT_EQ(result.next, BatchStep::kStop);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT});
  // The message names a failed open; the path and the system's reason say
  // the disk is full.
  EXPECT_EQ(dialog.messages[0].detail, (disk.Dir() / "DS106.bmp") + "\n" + std::strerror(ENOSPC));
  EXPECT_EQ(disk.Entries(), std::vector<std::string>{"DS106.bmp"});
  EXPECT_EQ(ReadFileBytes(disk.Dir() / "DS106.bmp"), kOldBytes);
}

TEST(FullDisk, SettingsSaveFailsAndKeepsTheOldFile) {
  const std::string old = "[GRID]\nGRD_SIZE=5\n";
  FillingDisk disk;
  Session session;
  session.config.settingsPath = disk.Dir() / "Dotsmith.ini";
  WriteFileBytes(session.config.settingsPath, old);
  disk.LeaveFree(100);
  FakeDialog dialog;
  dialog.WriteText(IDC_CODE_COUNT, "9");
  EXPECT_FALSE(SaveSettings(dialog, session.config));
  EXPECT_EQ(disk.Entries(), std::vector<std::string>{"Dotsmith.ini"});
  EXPECT_EQ(ReadFileBytes(session.config.settingsPath), old);
}

TEST(FullDisk, CsvWriteFailsAndKeepsTheOldFile) {
  FillingDisk disk;
  std::filesystem::create_directory(disk.Dir() / "D23130042");
  WriteFileBytes(disk.Dir() / "D23130042/DS007.MP3", "");
  WriteFileBytes(disk.Dir() / "list.csv", kOldBytes);
  disk.LeaveFree(10);
  FakeDialog dialog;
  Session session;
  session.config.soundRoot = "/old/root";
  dialog.answers.push_back(FileDialogResult{disk.Dir() / "list.csv", false});
  OnMakeCsv(dialog, session);
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_CSV_OUTPUT});
  EXPECT_EQ(dialog.messages[0].detail, disk.Dir() / "list.csv" + "\n" + std::strerror(ENOSPC));
  EXPECT_EQ(session.config.soundRoot, "/old/root");
  EXPECT_EQ(disk.Entries(), (std::vector<std::string>{"D23130042", "list.csv"}));
  EXPECT_EQ(ReadFileBytes(disk.Dir() / "list.csv"), kOldBytes);
}

// Folders that no one can write to, root included: a path through a regular
// file, and (when a tmpfs can be mounted) a read-only disk holding old files.
TEST(UnwritableFolder, ImageSettingsAndCsvFailAndChangeNothing) {
  TempDir dir;
  WriteFileBytes(dir / "file.txt", kOldBytes);
  SmallDisk readOnly(1 << 20);
  std::vector<std::string> folders = {dir / "file.txt/out"};
  if (readOnly.Mounted()) {
    WriteFileBytes(readOnly.Dir() / "DS106.bmp", kOldBytes);
    WriteFileBytes(readOnly.Dir() / "Dotsmith.ini", kOldBytes);
    WriteFileBytes(readOnly.Dir() / "list.csv", kOldBytes);
    ASSERT_TRUE(readOnly.MakeReadOnly());
    folders.push_back(readOnly.Dir().Path().string());
  }
  for (const std::string& folder : folders) {
    FakeDialog dialog;
    Session session;
    dialog.replies.push_back(true);  // yes, replace the old image
    EXPECT_EQ(CreateImageIn(folder, dialog, session), CreateImageResult::kNotWritten) << folder;
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_OPEN_OUTPUT}) << folder;
    session.config.settingsPath = folder + "/Dotsmith.ini";
    EXPECT_FALSE(SaveSettings(dialog, session.config)) << folder;
    dialog.messages.clear();
    dialog.answers.push_back(FileDialogResult{folder + "/list.csv", false});
    OnMakeCsv(dialog, session);
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_CSV_OUTPUT}) << folder;
    const int reason = folder == folders[0] ? ENOTDIR : EROFS;
    EXPECT_EQ(dialog.messages[0].detail, folder + "/list.csv\n" + std::strerror(reason));
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"file.txt"});
  EXPECT_EQ(ReadFileBytes(dir / "file.txt"), kOldBytes);
  if (readOnly.Mounted()) {
    EXPECT_EQ(readOnly.Dir().Entries(), (std::vector<std::string>{"DS106.bmp", "Dotsmith.ini", "list.csv"}));
    for (const auto& name : readOnly.Dir().Entries()) EXPECT_EQ(ReadFileBytes(readOnly.Dir() / name), kOldBytes);
  }
}

// An image of more rows than one gathered write may pass (1024 blocks) whose
// every row differs: image row y is black at x = y only.
PatternImage DiagonalImage(std::int32_t side) {
  PatternImage image(side);
  for (std::int32_t y = 0; y < side; ++y) {
    const std::size_t row = image.AddRow();
    PatternImage::SetBlack(image.MutableRowData(row), y);
    image.AssignRow(y, row);
  }
  return image;
}

TEST(GatheredWrite, StoresEveryRowOfALargeImageInOrder) {
  constexpr std::int32_t kSide = 1040;
  const std::size_t stride = RowStride(kSide);
  TempDir dir;
  const std::string path = dir / "DS106.bmp";
  WriteFileBytes(path, kOldBytes);
  ASSERT_EQ(WriteBitmapFile(path, DiagonalImage(kSide), 500), WriteOutcome::kOk);
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), kBitmapHeaderSize + stride * kSide);
  std::string white(stride, '\xff');
  white.replace(3 * kSide, stride - 3 * kSide, stride - 3 * kSide, '\0');
  for (std::int32_t stored = 0; stored < kSide; ++stored) {
    // The first stored row is the bottom one.
    std::string expected = white;
    expected.replace(3 * static_cast<std::size_t>(kSide - 1 - stored), 3, 3, '\0');
    ASSERT_EQ(bytes.compare(kBitmapHeaderSize + stride * static_cast<std::size_t>(stored), stride, expected), 0)
        << "stored row " << stored;
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"DS106.bmp"});
}

TEST(GatheredWrite, MeetsARealFullDiskAndKeepsTheOldFile) {
  SmallDisk disk(4 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "a small disk needs root";
  const std::string path = disk.Dir() / "DS106.bmp";
  WriteFileBytes(path, kOldBytes);
  // The image takes 3244854 bytes; the disk has room for far fewer, or for
  // just too few.
  for (const long long free : {2 << 20, 3240000}) {
    ASSERT_TRUE(disk.LeaveFree(free));
    EXPECT_EQ(WriteBitmapFile(path, DiagonalImage(1040), 500), WriteOutcome::kWriteFailed) << free;
    std::vector<std::string> entries = disk.Dir().Entries();
    std::erase(entries, "filler");
    EXPECT_EQ(entries, std::vector<std::string>{"DS106.bmp"}) << free;
    EXPECT_EQ(ReadFileBytes(path), kOldBytes) << free;
    std::filesystem::remove(disk.Dir() / "filler");
  }
}

// Names up to the longest a name may be are written whole, even where the new
// file beside the target would get a longer name.
TEST(LongNames, AreWrittenWholeAndReplaceTheOldFile) {
  for (const std::size_t length : {248u, 249u, 255u}) {
    TempDir dir;
    const std::string name(length, 'n');
    WriteFileBytes(dir / name, kOldBytes);
    EXPECT_EQ(WriteFileAtomically(dir / name, "new bytes"), WriteOutcome::kOk) << length;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{name}) << length;
    EXPECT_EQ(ReadFileBytes(dir / name), "new bytes") << length;
  }
}

}  // namespace
}  // namespace dotsmith
