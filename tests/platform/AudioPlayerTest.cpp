/*
 * Checks the audio player from opening a file to the sound it writes, measured by its peak and its
 * length. Players come from AudioPlayer::Create, which gives null and a reason when it fails. The
 * tests that measure close the player first and then ask the fixture's audio object. As a second
 * player is refused while one is open, each has to be gone before the next is made.
 */
#include "platform/AudioPlayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/DiskAudio.h"

namespace dotsmith {
namespace {

using testing::DiskAudio;
using testing::FixturePath;
using testing::TempDir;

class AudioPlayerTest : public ::testing::Test {
 protected:
  // Plays the fixture tone once through at `volume` and returns the peak written.
  int PeakAt(int volume) {
    std::string failure;
    std::unique_ptr<AudioPlayer> player = AudioPlayer::Create(failure);
    EXPECT_NE(player, nullptr) << failure;
    // EXPECT_NE only records the failure, and an ASSERT cannot stand in a function that returns a
    // value, so this return keeps a null player from being used.
    if (!player) return -1;
    // Both settings come before Open, because with auto start on it is Open that starts the sound.
    player->SetAutoStart(true);
    player->SetVolume(volume);
    EXPECT_TRUE(player->Open(FixturePath("tone.mp3"))) << player->LastError();
    player->WaitUntilFinished();
    EXPECT_FALSE(player->IsPlaying());
    player.reset();
    // Read only once the player is gone. The peak has to be that of the latest run alone, as quiet
    // runs follow the loud one.
    return audio.Peak();
  }

  DiskAudio audio;
};

TEST_F(AudioPlayerTest, AutoStartPlaysTheWholeFileAtTheSetVolume) {
  const int full = PeakAt(AudioPlayer::kMaxVolume);
  // The tone is at half of full scale.
  EXPECT_GT(full, 14000);
  // Half of a 16-bit full scale is about 16384, which the two bounds enclose.
  EXPECT_LT(full, 18000);
  EXPECT_GE(audio.Sounding(), DiskAudio::kToneSamples);

  // The volume scales the amplitude linearly; outside 0-100 it is clamped.
  const struct {
    int volume;
    double ratio;
  } cases[] = {{25, 0.25}, {50, 0.5}, {1, 0.0078}, {400, 1.0}, {0, 0.0}, {-5, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    // With a full peak of 16384, volume 25 should give 4096, give or take about 165. Volume 400 is
    // clamped and gives the full peak again.
    EXPECT_NEAR(PeakAt(c.volume), c.ratio * full, 0.01 * full + 1);
  }
}

TEST_F(AudioPlayerTest, WithoutAutoStartOpeningOnlyLoads) {
  std::string failure;
  std::unique_ptr<AudioPlayer> player = AudioPlayer::Create(failure);
  ASSERT_NE(player, nullptr) << failure;
  ASSERT_TRUE(player->Open(FixturePath("tone.mp3"))) << player->LastError();
  EXPECT_FALSE(player->IsPlaying());
  player->WaitUntilFinished();  // returns at once: nothing plays

  ASSERT_TRUE(player->Play()) << player->LastError();
  player->WaitUntilFinished();
  player.reset();
  EXPECT_GE(audio.Sounding(), DiskAudio::kToneSamples);
}

TEST_F(AudioPlayerTest, FilesThatCannotBePlayedAreRefusedWithTheReason) {
  TempDir dir;
  testing::WriteFileBytes(dir / "text.MP3", "not audio at all\n");
  ASSERT_EQ(::mkfifo((dir / "fifo.MP3").c_str(), 0600), 0);
  std::string failure;
  std::unique_ptr<AudioPlayer> player = AudioPlayer::Create(failure);
  ASSERT_NE(player, nullptr) << failure;
  player->SetAutoStart(true);
  // A FIFO would hang the open: should it, the alarm ends this program.
  ::alarm(60);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir / "missing.MP3", "No such file or directory"},
      {dir / "text.MP3", ""},
      {dir.Path().string() + "/", "not a regular file"},
      {dir / "fifo.MP3", "not a regular file"},
      {"/dev/zero", "not a regular file"},
  };
  // One player takes all the cases in turn, so each refusal has to replace the error text of the
  // one before. Auto start is on, so a refused file must not start anything either.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(player->Open(c.path));
    EXPECT_NE(player->LastError().find(c.path), std::string::npos) << player->LastError();
    EXPECT_NE(player->LastError().find(c.reason), std::string::npos) << player->LastError();
    EXPECT_FALSE(player->IsPlaying());
  }
  ::alarm(0);
  // No refused file stays loaded, so there is nothing to play.
  EXPECT_FALSE(player->Play());
}

TEST_F(AudioPlayerTest, OnlyOnePlayerAtATime) {
  std::string failure;
  std::unique_ptr<AudioPlayer> first = AudioPlayer::Create(failure);
  ASSERT_NE(first, nullptr) << failure;
  EXPECT_EQ(AudioPlayer::Create(failure), nullptr);
  EXPECT_EQ(failure, "another player is open");
  // Destroying the first player is what makes room for another.
  first.reset();
  EXPECT_NE(AudioPlayer::Create(failure), nullptr) << failure;
}

TEST_F(AudioPlayerTest, NoSoundDeviceIsReportedNotFatal) {
  audio.RemoveDevice();
  std::string failure;
  EXPECT_EQ(AudioPlayer::Create(failure), nullptr);
  EXPECT_NE(failure.find("no sound device"), std::string::npos) << failure;
  // The failed attempt left nothing behind: a device that appears is used.
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_NE(AudioPlayer::Create(failure), nullptr) << failure;
}

}  // namespace
}  // namespace dotsmith
