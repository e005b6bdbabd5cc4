#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace dotsmith::testing {

// The folder of the test fixtures, set by the build.
inline std::string FixturePath(const std::string& name) { return std::string(DOTSMITH_FIXTURES) + "/" + name; }

// Copies the fixture tone into `root` as the audio file D2313002/DS010.MP3.
inline void PlaceTone(const TempDir& root) {
  std::filesystem::create_directory(root.Path() / "D2313002");
  std::filesystem::copy_file(FixturePath("tone.mp3"), root / "D2313002/DS010.MP3");
}

// Sends the process's sound to a file through SDL's disk audio driver, as
// fast as the mixer produces it, and reads back what the last opened device
// wrote: signed 16-bit samples, the two channels interleaved.
class DiskAudio {
 public:
  DiskAudio() : file_(dir_ / "device.raw") {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
  ~DiskAudio() {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  // Any later device open finds no sound device.
  void RemoveDevice() { ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }

  std::vector<std::int16_t> Samples() const {
    const std::string bytes = ReadFileBytes(file_);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // The largest magnitude written.
  int Peak() const {
    int peak = 0;
    for (const std::int16_t s : Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }
  // How many samples were not silent.
  std::size_t Sounding() const {
    const std::vector<std::int16_t> samples = Samples();
    return static_cast<std::size_t>(
        std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
  }

  // Samples of the fixture tone once through: half a second, two channels.
  static constexpr std::size_t kToneSamples = 44100;

 private:
  TempDir dir_;
  std::string file_;
};

}  // namespace dotsmith::testing
