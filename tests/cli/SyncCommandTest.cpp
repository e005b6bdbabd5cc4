/*
 * Runs the `sync` command on a small sound root and checks its exit status, its printed counts and
 * the files it leaves at the destination. The fixture builds a fresh root for each test, and
 * `Sync` puts its path in front of the destination and any further options. `Tree` turns a folder
 * into a sorted list of names with contents, so one comparison catches missing, extra and altered
 * files alike. The FAT32 and full-drive tests mount a drive of their own and are skipped where the
 * machine does not allow it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith::testing {
namespace {

namespace fs = std::filesystem;

// Every file below `root`, as "relative/path=bytes", sorted.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    files.push_back(fs::relative(entry.path(), root).string() + "=" + ReadFileBytes(entry.path().string()));
  }
  // Directory iteration has no fixed order. The sort goes by byte, so capitals come first:
  // "D2313009/..." stands before "d2313001/...", and expected lists must follow that.
  std::sort(files.begin(), files.end());
  return files;
}

// A sound root of two audio folders; only their DS*.MP3 files are the pen's.
class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"D2313001", "D2313002"}) fs::create_directory(root_ / folder);
    WriteFileBytes(root_ / "D2313001/DS000.MP3", std::string(3000, 'a'));
    WriteFileBytes(root_ / "D2313001/DS001.MP3", std::string(5000, 'b'));
    WriteFileBytes(root_ / "D2313001/notes.txt", "not the pen's");
    WriteFileBytes(root_ / "D2313002/DS127.MP3", "c");
    WriteFileBytes(root_ / "list.csv", "not the pen's either");
  }

  CliRun Sync(const std::string& destination, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"sync", root_.Path().string(), destination};
    args.insert(args.end(), more.begin(), more.end());
    return Cli(args);
  }

  // `bytes` covers the copied files only, so a run that finds everything unchanged expects 0.
  static std::string Counts(int copied, int unchanged, int deleted, long long bytes) {
    return "copied: " + std::to_string(copied) + "\nunchanged: " + std::to_string(unchanged) +
           "\ndeleted: " + std::to_string(deleted) + "\nbytes: " + std::to_string(bytes) + "\n";
  }

  // What a first copy, a second one, a changed file and a name in another
  // letter case give on the drive at `destination`.
  void CopiesByDifference(const std::string& destination) {
    const CliRun first = Sync(destination);
    ASSERT_EQ(first.status, 0) << first.err;
    // 3000 + 5000 + 1 bytes; notes.txt and list.csv count nowhere.
    EXPECT_EQ(first.out, Counts(3, 0, 0, 8001) + "ペンへのコピーに成功しました\n");
    const std::vector<std::string> expected{"D2313001/DS000.MP3=" + std::string(3000, 'a'),
                                            "D2313001/DS001.MP3=" + std::string(5000, 'b'), "D2313002/DS127.MP3=c"};
    EXPECT_EQ(Tree(destination), expected);

    EXPECT_EQ(Sync(destination).out, Counts(0, 3, 0, 0) + "ペンへのコピーに成功しました\n");

    // This alters the root for the rest of the test, so later copies in the same test carry the 7
    // bytes of "changed".
    WriteFileBytes(root_ / "D2313001/DS001.MP3", "changed");
    EXPECT_EQ(Sync(destination).out, Counts(1, 2, 0, 7) + "ペンへのコピーに成功しました\n");
    EXPECT_EQ(ReadFileBytes(destination + "/D2313001/DS001.MP3"), "changed");
  }

  TempDir root_;
};

TEST_F(SyncTest, CopiesOnlyTheFilesThatDifferIntoAFolder) {
  TempDir pen;
  CopiesByDifference(pen.Path().string());

  // Names in another case are the same files; --delete removes only the
  // scheme's files that the sound root does not hold.
  TempDir other;
  fs::create_directories(other / "d2313001");
  fs::create_directories(other / "D2313009");
  WriteFileBytes(other / "d2313001/ds000.mp3", std::string(3000, 'a'));
  WriteFileBytes(other / "d2313001/DS050.MP3", "gone");
  WriteFileBytes(other / "D2313009/DS001.MP3", "gone too");
  WriteFileBytes(other / "D2313009/photo.jpg", "stays");
  const CliRun run = Sync(other.Path().string(), {"--delete"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Copied are DS001.MP3 (7 bytes) and DS127.MP3 (1 byte); ds000.mp3 matches DS000.MP3 and is
  // unchanged; DS050.MP3 and D2313009/DS001.MP3 are deleted.
  EXPECT_EQ(run.out, Counts(2, 1, 2, 8) + "ペンへのコピーに成功しました\n");
  EXPECT_EQ(Tree(other.Path()),
            (std::vector<std::string>{"D2313002/DS127.MP3=c", "D2313009/photo.jpg=stays", "d2313001/DS001.MP3=changed",
                                      "d2313001/ds000.mp3=" + std::string(3000, 'a')}));
}

TEST_F(SyncTest, CopiesOntoAFat32Drive) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0 || RunTool("command -v fusefat && command -v mkfs.vfat").status != 0) {
    GTEST_SKIP() << "no /dev/fuse, fusefat or mkfs.vfat here: the FAT32 drive is not tried";
  }
  TempDir work;
  const std::string image = work / "pen.img";
  const std::string mount = work / "pen";
  fs::create_directory(mount);
  ASSERT_EQ(RunTool("mkfs.vfat -C -F 32 " + Quoted(image) + " 34000").status, 0);
  ASSERT_EQ(RunTool("fusefat -o rw+ " + Quoted(image) + " " + Quoted(mount)).status, 0);
  CopiesByDifference(mount);
  // No file of a copy is left under any other name.
  EXPECT_EQ(Tree(mount).size(), 3u);
  // A failed ASSERT inside `CopiesByDifference` returns from that helper only, so the drive is
  // still unmounted here.
  RunTool("fusermount -u " + Quoted(mount));
}

TEST_F(SyncTest, AFullDriveIsRefusedBeforeAnythingIsWritten) {
  TempDir work;
  const std::string mount = work / "small";
  fs::create_directory(mount);
  // The files total 8001 bytes, less than the 8192 of this drive, so their bare sum would fit. In
  // 4096-byte pages they need 1 + 2 + 1 = 4, and the drive has 2.
  if (RunTool("mount -t tmpfs -o size=8k tmpfs " + Quoted(mount)).status != 0) {
    GTEST_SKIP() << "tmpfs cannot be mounted here: the full drive is not tried";
  }
  const CliRun run = Sync(mount);
  // Must be read before the unmount, which would uncover the empty folder beneath and let the last
  // check pass whatever was written.
  const std::vector<std::string> left = Tree(mount);
  RunTool("umount " + Quoted(mount));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("コピー先の空き容量が足りないため、何もコピーしませんでした\n必要な容量: "), std::string::npos)
      << run.err;
  EXPECT_TRUE(left.empty());
}

TEST_F(SyncTest, AFailedCopyLeavesNoFileUnderItsName) {
  TempDir pen;
  // DS000.MP3 with 3000 bytes gets through and DS001.MP3 with 5000 does not. The setting is static
  // and outlasts the run, so it is put back to -1 straight afterwards.
  AtomicFile::FailAfterBytesForTesting(4000);
  const CliRun run = Sync(pen.Path().string());
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_EQ(run.status, 1);
  // Unlike a refused run, a failed one still prints the counts of what it finished, without the
  // success line.
  EXPECT_EQ(run.out, Counts(1, 0, 0, 3000));
  EXPECT_EQ(run.err, "次のファイルをコピーできませんでした\n" + root_ / "D2313001/DS001.MP3" + " -> " +
                         pen / "D2313001/DS001.MP3" + "\n");
  // The exact list also rules out a partial file under a temporary name.
  EXPECT_EQ(Tree(pen.Path()), std::vector<std::string>{"D2313001/DS000.MP3=" + std::string(3000, 'a')});
}

}  // namespace
}  // namespace dotsmith::testing
