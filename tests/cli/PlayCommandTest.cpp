#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/CliRun.h"
#include "tests/support/DiskAudio.h"

namespace dotsmith {
namespace {

using testing::DiskAudio;
using testing::TempDir;

class PlayCommandTest : public ::testing::Test {
 protected:
  PlayCommandTest() { testing::PlaceTone(root); }

  // Runs "dotsmith-cli play" with these arguments; returns the exit status.
  int Play(std::vector<std::string> args) {
    args.insert(args.begin(), "play");
    const testing::CliRun run = testing::Cli(std::move(args));
    out = run.out;
    err = run.err;
    return run.status;
  }

  DiskAudio audio;
  TempDir root;
  std::string out, err;
};

TEST_F(PlayCommandTest, PlaysToTheEndAtTheScaledVolume) {
  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS010.MP3"}), 0) << err;
  EXPECT_EQ(out + err, "");
  // Returning only after the end, the whole tone reached the device.
  EXPECT_GE(audio.Sounding(), DiskAudio::kToneSamples);
  const int full = audio.Peak();
  EXPECT_GT(full, 14000);

  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS010.MP3", "--volume", "50"}), 0) << err;
  EXPECT_NEAR(audio.Peak(), full / 4, 0.01 * full);
  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS010.MP3", "--volume", "9"}), 0) << err;
  EXPECT_EQ(audio.Peak(), 0);
}

TEST_F(PlayCommandTest, UnplayableFileIsAnErrorAndAnEmptyRootAUsageError) {
  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS099.MP3"}), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.substr(0, err.find('\n')), "音声ファイルの再生に失敗しました");
  EXPECT_NE(err.find(root / "D2313002/DS099.MP3"), std::string::npos) << err;

  // A FIFO is no audio file: refused at once rather than waited on (should
  // the open hang, the alarm ends this program).
  ASSERT_EQ(::mkfifo((root / "D2313002/DS012.MP3").c_str(), 0600), 0);
  ::alarm(60);
  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS012.MP3"}), 1);
  ::alarm(0);
  EXPECT_EQ(err, "音声ファイルの再生に失敗しました\n" + (root / "D2313002/DS012.MP3") + ": not a regular file\n");

  EXPECT_EQ(Play({"", "D2313002/DS010.MP3"}), 2);
  EXPECT_NE(err.find("SOUND_ROOT must not be empty"), std::string::npos) << err;
}

}  // namespace
}  // namespace dotsmith
