#include "commands/PlayAudio.h"

#include <algorithm>

#include "commands/AudioFileRequest.h"
#include "commands/LongPath.h"
#include "platform/Paths.h"
#include "platform/StandardErrorCapture.h"
#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// Largest magnitude whose square fits in a signed 32-bit integer.
constexpr std::int32_t kMaxSquarable = 46340;

}  // namespace

int ScaleVolume(std::int32_t typedVolume) {
  const std::int32_t volume = std::clamp(typedVolume, -kMaxSquarable, kMaxSquarable);
  return std::clamp(volume * volume / 100, 0, AudioPlayer::kMaxVolume);
}

std::string SoundRootOfChosenFile(std::string_view path) {
  return SplitAtLastSeparator(SplitAtLastSeparator(MakeAbsolute(path)).folder).folder;
}

void ReleasePlayer(Session& session) { session.services.player.reset(); }

PlaybackResult PlayAudioFile(Session& session, const std::string& path, std::int32_t typedVolume) {
  ReleasePlayer(session);
  // What the audio libraries print on their own while the device opens and
  // the file loads stays out of the terminal; it goes below the reason when
  // playback fails.
  StandardErrorCapture libraryLines;
  const auto failed = [&libraryLines](std::string failure) {
    const std::string lines = libraryLines.Finish();
    if (!lines.empty()) failure += "\n" + lines;
    return PlaybackResult{false, std::move(failure)};
  };
  std::string failure;
  std::unique_ptr<AudioPlayer> player = AudioPlayer::Create(failure);
  if (!player) return failed(failure);
  player->SetAutoStart(true);
  player->SetVolume(ScaleVolume(typedVolume));
  // A player whose file did not start is released at once rather than kept
  // holding the sound device.
  if (!player->Open(path)) return failed(player->LastError());
  session.services.player = std::move(player);
  return {true, {}};
}

void OnPlayAudio(DialogServices& dialog, Session& session) {
  std::string soundRoot = session.config.soundRoot;
  if (soundRoot.empty()) {
    const std::optional<FileDialogResult> chosen = dialog.RunFileDialog(AudioFileRequest());
    if (!chosen) return;
    soundRoot = SoundRootOfChosenFile(chosen->path);
    if (RefusedForLength(dialog, soundRoot, MessageStyle::kError)) return;
    session.config.soundRoot = soundRoot;
    dialog.Report(ReportItem::kSoundRoot, soundRoot);
  }

  const std::string path = soundRoot + kPathSeparator + dialog.ReadText(IDC_AUDIO_FILE);
  if (RefusedForLength(dialog, path, MessageStyle::kError)) return;
  const PlaybackResult result = PlayAudioFile(session, path, dialog.ReadInt(IDC_VOLUME));
  if (!result.started) dialog.ShowMessage(IDS_ERR_PLAYBACK, MessageStyle::kError, result.failure);
}

}  // namespace dotsmith
