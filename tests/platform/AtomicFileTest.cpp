/*
 * Tests the atomic file writer: a target gets the whole new content or keeps what it had, through
 * failures, links, umasks, the longest paths and a killed process. The fixture's tests run twice,
 * with new files unnamed or named while they are written, chosen by a static switch that the
 * fixture sets and resets. Most tests call WriteFileAtomically(); two call the steps of AtomicFile
 * themselves to interfere between them. Folder listings after a write show whether a temporary
 * file stayed behind.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::PathOfLength;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

mode_t ModeOf(const std::string& path) {
  // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat()
  // gives 0, which is none of the modes expected in these tests.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs each test once with unnamed new files and once with the named new
// file of a file system that has none.
class AtomicFileTest : public ::testing::TestWithParam<bool> {
 protected:
  AtomicFileTest() { AtomicFile::RefuseUnnamedFilesForTesting(GetParam()); }
  // Both switches are static and would outlast the test. Resetting them here also covers a test
  // that an ASSERT ended early; -1 means no forced failure.
  ~AtomicFileTest() override {
    AtomicFile::RefuseUnnamedFilesForTesting(false);
    AtomicFile::FailAfterBytesForTesting(-1);
  }
  TempDir dir;
};

TEST_P(AtomicFileTest, WritesNewFilesAndReplacesOldOnesWhole) {
  const std::string path = dir / "x.bmp";
  EXPECT_EQ(WriteFileAtomically(path, "first"), WriteOutcome::kOk);
  EXPECT_EQ(ReadFileBytes(path), "first");
  EXPECT_EQ(WriteFileAtomically(path, "second, longer"), WriteOutcome::kOk);
  EXPECT_EQ(ReadFileBytes(path), "second, longer");
  // A relative name lands in the current folder.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(WriteFileAtomically("rel.csv", "r", {.durable = true}), WriteOutcome::kOk);
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"rel.csv", "x.bmp"}));
}

TEST_P(AtomicFileTest, FailuresLeaveNothingAndKeepTheOldFile) {
  int error = 0;
  // The folder "gone" does not exist, so the failure comes at opening, before anything is written.
  EXPECT_EQ(WriteFileAtomically(dir / "gone/x.bmp", "x", {}, &error), WriteOutcome::kOpenFailed);
  EXPECT_EQ(error, ENOENT);

  const std::string path = dir / "x.bmp";
  WriteFileBytes(path, "old bytes");
  // Fails the write after three bytes, here "new", as a full disk would; hence the ENOSPC below.
  AtomicFile::FailAfterBytesForTesting(3);
  EXPECT_EQ(WriteFileAtomically(path, "new bytes", {}, &error), WriteOutcome::kWriteFailed);
  // Switched off before the next case, which has to fail for its own reason.
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_EQ(error, ENOSPC);
  // A folder in the target's place is not replaced.
  std::filesystem::create_directory(dir / "folder");
  // The new file can be made beside the folder; putting it in the folder's place is what fails, so
  // the outcome is kWriteFailed and not kOpenFailed.
  EXPECT_EQ(WriteFileAtomically(dir / "folder", "x", {}, &error), WriteOutcome::kWriteFailed);
  EXPECT_NE(error, 0);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder", "x.bmp"}));
  EXPECT_EQ(ReadFileBytes(path), "old bytes");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST_P(AtomicFileTest, NewFilesGetTheUmasksModeAndKeptModesCarryOver) {
  const std::string path = dir / "x.ini";
  for (const mode_t mask : {022, 027, 077, 0}) {
    const mode_t old = ::umask(mask);
    // Makes every round create the file anew instead of replacing the last one.
    std::filesystem::remove(path);
    // The result is kept and checked only after the umask is restored, because a failing ASSERT
    // returns at once and would leave the process with the changed mask.
    const WriteOutcome written = WriteFileAtomically(path, "x");
    ::umask(old);
    ASSERT_EQ(written, WriteOutcome::kOk);
    // For example, mask 027 takes write from the group and everything from others: 0666 becomes
    // 0640.
    EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
  }
  // A replaced file gets the umask's mode again unless its own is kept.
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(WriteFileAtomically(path, "kept", {.keepMode = true}), WriteOutcome::kOk);
  EXPECT_EQ(ModeOf(path), 0640u);
  const mode_t old = ::umask(022);
  ASSERT_EQ(WriteFileAtomically(path, "reset"), WriteOutcome::kOk);
  ::umask(old);
  EXPECT_EQ(ModeOf(path), 0644u);
}

TEST_P(AtomicFileTest, WritesThroughLinksToTheFileTheyName) {
  std::filesystem::create_directory(dir / "real");
  WriteFileBytes(dir / "real/Dotsmith.ini", "old");
  ::chmod((dir / "real/Dotsmith.ini").c_str(), 0600);
  struct Case {
    const char* what;
    std::string link;
    std::string linkTo;
    std::string file;  // the file written
  };
  const Case cases[] = {
      {"absolute", dir / "abs.ini", dir / "real/Dotsmith.ini", dir / "real/Dotsmith.ini"},
      {"relative, from the link's folder", dir / "rel.ini", "real/Dotsmith.ini", dir / "real/Dotsmith.ini"},
      {"a chain of two", dir / "chain.ini", "abs.ini", dir / "real/Dotsmith.ini"},
      {"to a file not there yet", dir / "dangling.ini", "real/new.ini", dir / "real/new.ini"},
  };
  // A link can be made before its target exists, which the dangling case needs.
  for (const Case& c : cases) std::filesystem::create_symlink(c.linkTo, c.link);
  // The first three cases write the same file, so each writes its own description to prove that
  // its write arrived. The order matters: the last check expects the third text.
  for (const Case& c : cases) {
    ASSERT_EQ(WriteFileAtomically(c.link, c.what, {.throughLinks = true, .keepMode = true}), WriteOutcome::kOk)
        << c.what;
    EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.what;
    EXPECT_EQ(ReadFileBytes(c.file), c.what) << c.what;
  }
  // The mode set at the start has survived three replacements.
  EXPECT_EQ(ModeOf(dir / "real/Dotsmith.ini"), 0600u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"abs.ini", "chain.ini", "dangling.ini", "real", "rel.ini"}));
  // Just Dotsmith.ini and new.ini: no temporary file remains beside the links' targets either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 2);

  // Without following, the link itself is replaced by a file.
  ASSERT_EQ(WriteFileAtomically(dir / "abs.ini", "plain"), WriteOutcome::kOk);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "abs.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "real/Dotsmith.ini"), "a chain of two");
}

// The new file's temporary name is never longer than a path may be, so a
// file at the longest path (and one a byte short of it) is replaced as well
// as written.
TEST_P(AtomicFileTest, KeepExistingNeverReplacesATargetEvenOneThatAppearsWhileWriting) {
  WriteOptions keep;
  keep.keepExisting = true;
  EXPECT_EQ(WriteFileAtomically(dir / "new.MP3", "fresh", keep), WriteOutcome::kOk);
  EXPECT_EQ(ReadFileBytes(dir / "new.MP3"), "fresh");

  {
    // The steps are taken singly so that another file can appear between Write() and Commit(). The
    // block ends the object's life before the folder is listed.
    AtomicFile file;
    ASSERT_TRUE(file.Open(dir / "late.MP3", keep));
    ASSERT_TRUE(file.Write("mine"));
    WriteFileBytes(dir / "late.MP3", "theirs");
    // The target was absent at Open(), so only this last step can notice the file and has to leave
    // it alone.
    EXPECT_EQ(file.Commit(), WriteOutcome::kWriteFailed);
    EXPECT_EQ(file.ErrorNumber(), EEXIST);
  }
  EXPECT_EQ(ReadFileBytes(dir / "late.MP3"), "theirs");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"late.MP3", "new.MP3"}));
}

TEST_P(AtomicFileTest, ReplacesFilesAtTheLongestPaths) {
  // PATH_MAX counts the terminating null, so the longest usable path has PATH_MAX - 1 characters.
  for (const std::size_t length : {std::size_t{PATH_MAX - 1}, std::size_t{PATH_MAX - 2}}) {
    // The 10 is the length of "/DS106.bmp", which the next line adds.
    const std::string folder = PathOfLength(dir.Path().string(), length - 10);
    const std::string path = folder + "/DS106.bmp";
    ASSERT_EQ(path.size(), length);
    int error = 0;
    ASSERT_EQ(WriteFileAtomically(path, "first", {}, &error), WriteOutcome::kOk) << length;
    EXPECT_EQ(WriteFileAtomically(path, "second", {}, &error), WriteOutcome::kOk) << length << ": " << error;
    EXPECT_EQ(ReadFileBytes(path), "second") << length;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << length;
  }
}

INSTANTIATE_TEST_SUITE_P(NewFile, AtomicFileTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Named" : "Unnamed"; });

// A process killed while it writes leaves no file, new or old, behind: the
// new file has no name until it is complete.
TEST(AtomicFileKill, KilledWriterLeavesNoDebris) {
  for (const bool hasOldFile : {false, true}) {
    TempDir dir;
    const std::string path = dir / "DS106.bmp";
    if (hasOldFile) WriteFileBytes(path, "old bytes");
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Half of a large image, then the parent is told and the write waits.
      AtomicFile file;
      const std::string block(8 << 20, 'p');
      // Commit() is not called, so the child is killed with the new file written but not yet put
      // in place.
      const bool ok = file.Open(path) && file.Write(block);
      const char done = ok ? 'y' : 'n';
      (void)!::write(written[1], &done, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(written[1]);
    char done = 0;
    // Waits for the child's byte. The parent's own write end is closed by now, so a child that
    // dies early makes this return 0 and fail instead of waiting for ever.
    ASSERT_EQ(::read(written[0], &done, 1), 1);
    ::close(written[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Ended by the signal, so no destructor in the child had the chance to tidy up.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(done, 'y');
    EXPECT_EQ(dir.Entries(), hasOldFile ? std::vector<std::string>{"DS106.bmp"} : std::vector<std::string>{});
    if (hasOldFile) {
      EXPECT_EQ(ReadFileBytes(path), "old bytes");
    }
  }
}

}  // namespace
}  // namespace dotsmith
