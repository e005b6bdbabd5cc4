#pragma once

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/PrintTools.h"

// The outside audio tools that make recordings for the tests and judge the
// files written: sox, ffmpeg, ffprobe and espeak-ng, run as a user would.
namespace dotsmith::testing {

// Runs a shell command that makes a test input; true when it succeeded.
inline bool Make(const std::string& command) { return RunTool(command).status == 0; }

// One stream field of the file's first audio stream as ffprobe gives it
// ("codec_name", "sample_rate", "channels", "bit_rate"), or a format tag
// ("format_tags=title").
inline std::string Probe(const std::string& path, const std::string& entry) {
  const std::string entries = entry.find('=') == std::string::npos ? "stream=" + entry : entry;
  const ToolRun run = RunTool("ffprobe -v error -select_streams a:0 -show_entries " + entries +
                              " -of default=nw=1:nk=1 " + Quoted(path));
  std::string value = run.output;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

// The samples of one channel that ffmpeg decodes from the file, at its own rate.
inline long long DecodedSamples(const std::string& path) {
  const ToolRun run = RunTool("ffmpeg -v error -i " + Quoted(path) + " -map 0:a:0 -ac 1 -f s16le - | wc -c");
  return run.status == 0 ? std::atoll(run.output.c_str()) / 2 : -1;
}

// ffmpeg's frame digests of the audio stream copied as it is: equal when
// two files hold the same audio frames.
inline std::string FrameDigests(const std::string& path) {
  return RunTool("ffmpeg -v error -i " + Quoted(path) + " -map 0:a -c copy -f framemd5 - | grep -v '^#'").output;
}

struct LoudnessReading {
  double integrated = 0;  // LUFS
  double truePeak = 0;    // dBTP
};

// ffmpeg's ebur128 filter's summary of the file.
inline std::optional<LoudnessReading> EbuR128(const std::string& path) {
  const ToolRun run = RunTool("ffmpeg -nostats -hide_banner -i " + Quoted(path) + " -af ebur128=peak=true -f null -");
  const std::size_t summary = run.output.rfind("Summary:");
  if (summary == std::string::npos) return std::nullopt;
  const std::string text = run.output.substr(summary);
  std::smatch i;
  std::smatch peak;
  if (!std::regex_search(text, i, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)")) ||
      !std::regex_search(text, peak, std::regex(R"(Peak:\s+(-?[0-9.inf]+) dBFS)"))) {
    return std::nullopt;
  }
  return LoudnessReading{std::stod(i[1]), std::stod(peak[1])};
}

}  // namespace dotsmith::testing
