#include "platform/AudioPlayer.h"

#include "platform/SdlMixerLibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace dotsmith {
namespace {

// The device format; the mixer converts every file to it.
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 2048;

std::atomic<bool> playerExists{false};

// Set while a file plays; the mixer's end-of-music hook clears it from the
// audio thread. The hook runs with the audio lock held, so nothing here calls
// into the mixer while holding `mutex`.
struct PlaybackState {
  std::mutex mutex;
  std::condition_variable ended;
  bool playing = false;
};

PlaybackState& Playback() {
  static PlaybackState state;
  return state;
}

void SetPlaying(bool playing) {
  PlaybackState& state = Playback();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.playing = playing;
  }
  if (!playing) state.ended.notify_all();
}

void OnMusicFinished() { SetPlaying(false); }

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::Create(std::string& failure) {
  if (playerExists.exchange(true)) {
    failure = "another player is open";
    return nullptr;
  }
  const SdlMixerLibrary* sdl = SdlMixerLibrary::Get(failure);
  if (sdl == nullptr) {
    playerExists = false;
    return nullptr;
  }
  std::unique_ptr<AudioPlayer> player(new AudioPlayer(*sdl));
  // The mixer must not take over SIGINT and SIGTERM from the program.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = std::string("no sound device: ") + sdl->GetError();
    return nullptr;
  }
  player->opened_ = 1;
  const bool mp3 = (sdl->Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
  player->opened_ = 2;
  if (!mp3) {
    failure = std::string("MP3 decoding is not available: ") + sdl->GetError();
    return nullptr;
  }
  // No format change allowed: SDL converts to whatever the hardware takes,
  // and the samples a device sees are always signed 16-bit stereo.
  if (sdl->OpenAudioDevice(kFrequency, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) != 0) {
    failure = std::string("the sound device cannot be opened: ") + sdl->GetError();
    return nullptr;
  }
  player->opened_ = 3;
  sdl->HookMusicFinished(OnMusicFinished);
  player->SetVolume(kMaxVolume);
  return player;
}

AudioPlayer::~AudioPlayer() {
  if (opened_ >= 3) {
    FreeMusic();
    sdl_.HookMusicFinished(nullptr);
    sdl_.CloseAudio();
  }
  if (opened_ >= 2) sdl_.Quit();
  if (opened_ >= 1) sdl_.QuitSubSystem(SDL_INIT_AUDIO);
  SetPlaying(false);
  playerExists = false;
}

void AudioPlayer::SetVolume(int volume) {
  sdl_.VolumeMusic(std::clamp(volume, 0, kMaxVolume) * MIX_MAX_VOLUME / kMaxVolume);
}

bool AudioPlayer::Fail(const std::string& what) {
  lastError_ = what;
  return false;
}

void AudioPlayer::FreeMusic() {
  if (music_ == nullptr) return;
  sdl_.HaltMusic();
  sdl_.FreeMusic(music_);
  music_ = nullptr;
}

bool AudioPlayer::Open(const std::string& path) {
  FreeMusic();
  // Only a regular file is handed to the decoder: opening a FIFO waits for a
  // writer that may never come, and a device may be read without end.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Fail(path + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Fail(path + ": not a regular file");
  music_ = sdl_.LoadMUS(path.c_str());
  if (music_ == nullptr) return Fail(path + ": " + sdl_.GetError());
  return autoStart_ ? Play() : true;
}

bool AudioPlayer::Play() {
  if (music_ == nullptr) return Fail("no file is open");
  SetPlaying(true);
  if (sdl_.PlayMusic(music_, 0) != 0) {
    SetPlaying(false);
    return Fail(std::string("playback cannot start: ") + sdl_.GetError());
  }
  return true;
}

bool AudioPlayer::IsPlaying() const { return sdl_.PlayingMusic() != 0; }

void AudioPlayer::WaitUntilFinished() {
  PlaybackState& state = Playback();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      if (state.ended.wait_for(lock, std::chrono::milliseconds(200), [&] { return !state.playing; })) return;
    }
    // The end hook is the signal; this check only guards against a stream
    // that stopped without calling it.
    if (!IsPlaying()) return;
  }
}

}  // namespace dotsmith
