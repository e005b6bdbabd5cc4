#include "commands/PlayAudio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/DiskAudio.h"

namespace dotsmith {
namespace {

using testing::DiskAudio;
using testing::FakeDialog;
using testing::Mp3OpenRequest;
using testing::TempDir;

// A sound root under a temporary folder holding the fixture tone as
// D2313002/DS010.MP3, with the dialog's audio file field naming it.
class PlayAudioTest : public ::testing::Test {
 protected:
  PlayAudioTest() {
    testing::PlaceTone(root);
    session.config.soundRoot = root.Path().string();
    dialog.WriteText(IDC_AUDIO_FILE, "D2313002/DS010.MP3");
    dialog.WriteText(IDC_VOLUME, "100");
  }

  // Clicks the play button, lets the playback end and releases the player.
  void PlayThrough() {
    OnPlayAudio(dialog, session);
    if (session.services.player) session.services.player->WaitUntilFinished();
    ReleasePlayer(session);
  }

  void ExpectPlaybackFailure(const std::string& detailPart) {
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].id, IDS_ERR_PLAYBACK);
    EXPECT_EQ(dialog.messages[0].style, MessageStyle::kError);
    EXPECT_NE(dialog.messages[0].detail.find(detailPart), std::string::npos) << dialog.messages[0].detail;
    EXPECT_EQ(session.services.player, nullptr);
  }

  DiskAudio audio;
  TempDir root;
  FakeDialog dialog;
  Session session;
};

TEST_F(PlayAudioTest, PlaysTheAudioFileUnderTheSoundRoot) {
  PlayThrough();
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_TRUE(dialog.requests.empty());  // a known sound root is not asked for
  EXPECT_GE(audio.Sounding(), DiskAudio::kToneSamples);
  EXPECT_GT(audio.Peak(), 14000);
}

TEST_F(PlayAudioTest, TypedVolumeIsSquaredOverOneHundred) {
  PlayThrough();
  const int full = audio.Peak();
  const struct {
    const char* typed;
    double ratio;
  } cases[] = {{"50", 0.25}, {"-50", 0.25}, {"9", 0.0}, {"200", 1.0}, {"100000", 1.0}, {"abc", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialog.WriteText(IDC_VOLUME, c.typed);
    PlayThrough();
    EXPECT_NEAR(audio.Peak(), c.ratio * full, 0.01 * full + 1);
  }
  EXPECT_TRUE(dialog.messages.empty());
}

TEST(ScaleVolumeTest, SquareLawClampedToThePlayerRange) {
  const std::pair<std::int32_t, int> cases[] = {
      {100, 100}, {50, 25},     {10, 1},      {9, 0},        {-9, 0},          {-50, 25},        {0, 0},
      {200, 100}, {46340, 100}, {46341, 100}, {-46341, 100}, {INT32_MAX, 100}, {INT32_MIN, 100},
  };
  for (const auto& [typed, volume] : cases) EXPECT_EQ(ScaleVolume(typed), volume) << typed;
}

TEST_F(PlayAudioTest, FilesThatCannotBePlayedGiveTheErrorMessage) {
  testing::WriteFileBytes(root / "D2313002/DS011.MP3", "ID3 but nothing more");
  // A FIFO is refused at once; should its open hang, the alarm ends this program.
  ASSERT_EQ(::mkfifo((root / "D2313002/DS012.MP3").c_str(), 0600), 0);
  ::alarm(60);
  for (const char* text : {"D2313002/DS099.MP3", "D2313002/DS011.MP3", "D2313002/DS012.MP3", ""}) {
    SCOPED_TRACE(text);
    dialog.messages.clear();
    dialog.WriteText(IDC_AUDIO_FILE, text);
    OnPlayAudio(dialog, session);
    ExpectPlaybackFailure(session.config.soundRoot + "/" + text);
  }
  ::alarm(0);
}

TEST_F(PlayAudioTest, NoSoundDeviceGivesTheErrorMessage) {
  audio.RemoveDevice();
  OnPlayAudio(dialog, session);
  ExpectPlaybackFailure("no sound device");
}

TEST_F(PlayAudioTest, TooLongPlayPathIsRefusedAndTheRunningPlayerKept) {
  // The longest path the system takes, under Japanese folder names, plays:
  // the sound root, then "/D2313002/DS010.MP3" (19 bytes).
  const std::string deepRoot = testing::PathOfLength(root.Path().string(), kMaxPathBytes - 19, true, "音");
  std::filesystem::create_directory(deepRoot + "/D2313002");
  std::filesystem::copy_file(root / "D2313002/DS010.MP3", deepRoot + "/D2313002/DS010.MP3");
  session.config.soundRoot = deepRoot;
  OnPlayAudio(dialog, session);
  EXPECT_TRUE(dialog.messages.empty());
  const AudioPlayer* playing = session.services.player.get();
  ASSERT_NE(playing, nullptr);

  // One byte more is refused, and the playing file plays on.
  dialog.WriteText(IDC_AUDIO_FILE, "D2313002/DS0100.MP3");
  OnPlayAudio(dialog, session);
  ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_PATH_TOO_LONG});
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kError);
  EXPECT_EQ(dialog.messages[0].detail, deepRoot + "/D2313002/DS0100.MP3");
  EXPECT_EQ(session.services.player.get(), playing);
}

TEST_F(PlayAudioTest, EachPlaybackReplacesTheLastPlayer) {
  OnPlayAudio(dialog, session);
  ASSERT_NE(session.services.player, nullptr);
  // Only one player can exist, so the second start shows the first was released.
  OnPlayAudio(dialog, session);
  EXPECT_TRUE(dialog.messages.empty());
  ASSERT_NE(session.services.player, nullptr);
  ReleasePlayer(session);
  EXPECT_EQ(session.services.player, nullptr);
  ReleasePlayer(session);  // nothing left to release
}

TEST_F(PlayAudioTest, EmptySoundRootIsTakenFromTheChosenFileTwoLevelsUp) {
  session.config.soundRoot.clear();
  // The chosen file need not exist: it only names the sound root.
  dialog.answers.push_back(FileDialogResult{root / "D2313001/DS005.MP3", false});
  OnPlayAudio(dialog, session);
  EXPECT_EQ(dialog.requests, std::vector{Mp3OpenRequest()});
  EXPECT_EQ(session.config.soundRoot, root.Path().string());
  ASSERT_EQ(dialog.reports.size(), 1u);
  EXPECT_EQ(dialog.reports[0], std::make_pair(ReportItem::kSoundRoot, root.Path().string()));
  EXPECT_TRUE(dialog.messages.empty());  // D2313002/DS010.MP3 was played
  EXPECT_NE(session.services.player, nullptr);

  OnPlayAudio(dialog, session);  // now known: not asked again
  EXPECT_EQ(dialog.requests.size(), 1u);
}

TEST_F(PlayAudioTest, CancelledFileDialogChangesNothing) {
  session.config.soundRoot.clear();
  OnPlayAudio(dialog, session);
  EXPECT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(session.config.soundRoot, "");
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_TRUE(dialog.reports.empty());
  EXPECT_EQ(session.services.player, nullptr);
}

TEST(SoundRootOfChosenFileTest, TwoFoldersUpNeverEmpty) {
  const std::pair<const char*, const char*> cases[] = {
      {"/media/Sounds/D2313001/DS005.MP3", "/media/Sounds"},
      {"/音声/ルート/D2313001/DS005.MP3", "/音声/ルート"},
      {"/D2313001/DS005.MP3", "/"},
      {"/DS005.MP3", "/"},
  };
  for (const auto& [chosen, root] : cases) EXPECT_EQ(SoundRootOfChosenFile(chosen), root) << chosen;
  EXPECT_EQ(SoundRootOfChosenFile("D2313001/DS005.MP3"), std::filesystem::current_path().string());
}

}  // namespace
}  // namespace dotsmith
