#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/StandardErrorCapture.h"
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
  // The reason, then whatever the audio libraries printed meanwhile.
  const std::string reason =
      "音声ファイルの再生に失敗しました\n" + (root / "D2313002/DS012.MP3") + ": not a regular file\n";
  EXPECT_EQ(err.substr(0, reason.size()), reason);

  EXPECT_EQ(Play({"", "D2313002/DS010.MP3"}), 2);
  EXPECT_NE(err.find("SOUND_ROOT must not be empty"), std::string::npos) << err;

  // A volume outside 0-100, or no whole number, is a usage error.
  for (const char* volume : {"101", "-1", "abc", "", "50x", "1000", "5.5"}) {
    EXPECT_EQ(Play({root.Path().string(), "D2313002/DS010.MP3", "--volume", volume}), 2) << volume;
    EXPECT_NE(err.find("--volume must be a whole number from 0 to 100"), std::string::npos) << err;
  }
  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS010.MP3", "--volume", "0"}), 0) << err;
  EXPECT_EQ(Play({root.Path().string(), "D2313002/DS010.MP3", "--volume", "100"}), 0) << err;
}

TEST_F(PlayCommandTest, TheAudioLibrariesOwnLinesStayOutOfTheTerminal) {
  // A sound device that cannot be opened: the audio libraries print lines of
  // their own (ALSA's, where it is installed) straight to standard error.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("ALSA_CONFIG_PATH", (root / "no-such-alsa.conf").c_str(), 1);
  StandardErrorCapture terminal;
  const int status = Play({root.Path().string(), "D2313002/DS010.MP3"});
  const std::string leaked = terminal.Finish();
  ::unsetenv("ALSA_CONFIG_PATH");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(leaked, "");
  // They are in the message's detail, below our own reason.
  EXPECT_EQ(err.substr(0, err.find('\n')), "音声ファイルの再生に失敗しました");
  EXPECT_EQ(err.back(), '\n');
}

}  // namespace
}  // namespace dotsmith
