#pragma once

#include <memory>
#include <string>

struct _Mix_Music;

namespace dotsmith {

struct SdlMixerLibrary;

// Plays one audio file through the sound device. Creating a player opens the
// device; destroying it stops playback and closes the device. Decoding and
// output run in the audio library's own thread, so only WaitUntilFinished
// waits for playback. At most one player exists at a time.
class AudioPlayer {
 public:
  // Loudest volume; SetVolume maps 0 to kMaxVolume onto the mixer's range.
  static constexpr int kMaxVolume = 100;

  // Opens the sound device. nullptr when the audio library cannot be loaded,
  // there is no device, it cannot be opened, MP3 decoding is missing or
  // another player exists; `failure` then says why.
  static std::unique_ptr<AudioPlayer> Create(std::string& failure);

  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;
  ~AudioPlayer();

  // With auto-start on, playback starts as soon as a file is opened.
  void SetAutoStart(bool on) { autoStart_ = on; }
  // 0 (silent) to kMaxVolume, kMaxVolume at creation; a value outside is
  // taken as the nearer end.
  void SetVolume(int volume);

  // Loads the file at `path`, replacing any earlier one, and plays it once
  // through when auto-start is on. False at once when the path names no
  // regular file (a FIFO, a device, a folder), and when the file is missing
  // or cannot be decoded, or playback cannot start; LastError then says why.
  bool Open(const std::string& path);
  // Plays the opened file once through from its start.
  bool Play();

  bool IsPlaying() const;
  // Returns once playback has ended, at once when nothing plays.
  void WaitUntilFinished();

  const std::string& LastError() const { return lastError_; }

 private:
  explicit AudioPlayer(const SdlMixerLibrary& sdl) : sdl_(sdl) {}

  bool Fail(const std::string& what);
  void FreeMusic();

  const SdlMixerLibrary& sdl_;
  // How far creation got: 1 audio subsystem, 2 decoders, 3 device open.
  int opened_ = 0;
  bool autoStart_ = false;
  _Mix_Music* music_ = nullptr;
  std::string lastError_;
};

}  // namespace dotsmith
