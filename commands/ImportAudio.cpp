/*
 * Turns recordings into numbered MP3 files in one sound folder, in two parallel passes over a
 * shared vector of Recording. The first pass picks titles, decodes and measures; the second
 * encodes or copies and then writes, and it starts only if no recording was refused and no stop
 * was asked for. A worker touches just the element of its own index, and the calling thread reads
 * the vector after the workers have joined, so the elements need no lock. Messages and per-file
 * reports come from the calling thread, progress steps from the workers too.
 */
#include "commands/ImportAudio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "audio/AudioDecoder.h"
#include "audio/AudioTags.h"
#include "audio/Loudness.h"
#include "audio/Mp3Encoder.h"
#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/MakeCsv.h"
#include "commands/NameList.h"
#include "commands/NameScheme.h"
#include "commands/Progress.h"
#include "platform/AtomicFile.h"
#include "platform/DirectoryListing.h"
#include "platform/FileSpace.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

constexpr double kTargetLufs = -16;
constexpr double kMaxTruePeakDb = -1;
// The limiter holds sample peaks this far below the true-peak ceiling, the
// room that peaks between samples and the MP3 coding take.
constexpr double kLimiterMarginDb = 1;
// How far from the target the loudness of a file may lie once written, and
// how many times a file is made again to bring it there.
constexpr double kLoudnessTolerance = 0.2;
constexpr int kNormalizePasses = 3;
// Anything quieter from start to end than one step of 16-bit audio is silence.
constexpr double kSilencePeak = 1.0 / 32768;
// An MP3 taken as it is must fit in memory whole; half an hour at the highest
// bit rate is about 72 MB.
constexpr std::size_t kMaxMp3Bytes = std::size_t{128} << 20;

constexpr std::array<std::string_view, 22> kRecordingExtensions = {
    "wav", "wave", "flac", "ogg", "oga",  "opus", "mp3", "mp2", "m4a", "mp4", "aac",
    "aif", "aiff", "aifc", "wma", "webm", "mka",  "caf", "amr", "ac3", "au",  "snd"};

// Judges by the text after the last dot. A name whose only dot comes first, such as ".mp3", has no
// extension here and is passed over.
bool IsRecordingName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  return std::any_of(kRecordingExtensions.begin(), kRecordingExtensions.end(),
                     [&](std::string_view known) { return MatchesWildcard(extension, known); });
}

// Cuts at the last dot only: "take.one.wav" gives "take.one", while ".wav" stays whole so that the
// stem is not empty.
std::string FileStem(const std::string& path) {
  std::string name = SplitAtLastSeparator(path).name;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Gives the string number for a decoding failure. Analyse deals with kNone and kCancelled before
// it calls this, so the general message stands for kFailed in practice.
int ReasonOf(DecodeProblem problem) {
  switch (problem) {
    case DecodeProblem::kCannotOpen: return IDS_AUDIO_CANNOT_OPEN;
    case DecodeProblem::kNoAudioStream: return IDS_AUDIO_NO_STREAM;
    case DecodeProblem::kDamaged: return IDS_AUDIO_DAMAGED;
    case DecodeProblem::kCutShort: return IDS_AUDIO_CUT_SHORT;
    case DecodeProblem::kTooLong: return IDS_AUDIO_TOO_LONG;
    case DecodeProblem::kNone:
    case DecodeProblem::kCancelled:
    case DecodeProblem::kFailed: break;
  }
  return IDS_AUDIO_FAILED;
}

// Runs `work(i)` for every i below `count` on one worker per core.
template <typename Work>
void ForEachInParallel(std::size_t count, const Work& work) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. With no
  // items no thread is started and run() returns at once.
  const std::size_t workers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    // The atomic increment hands each index to one worker, in no fixed order of completion, so
    // `work` must not rely on an earlier item being done.
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread is a worker as well; with 8 cores and 20
  // items, 7 threads are started.
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // fewer workers; this thread works too
    }
  }
  run();
  // The threads hold references to locals of this call, so they must be joined before it returns.
  for (std::thread& thread : threads) thread.join();
}

// One input and what the two passes learn of it. The first pass fills the fields the second one
// needs, such as the channel count and the loudness.
struct Recording {
  std::string path;
  std::string title;
  bool titleBroken = false;
  // What reading it found.
  int reason = 0;  // a string number; 0 when it can be imported
  bool cancelled = false;
  bool isMp3 = false;
  // As the decoder reported it in the first pass; the encoder and the meter of the finished MP3
  // are both opened with it.
  int channels = 0;
  double seconds = 0;
  double loudness = 0;
  double truePeak = 0;
  // What writing it gave.
  int fileNumber = -1;
  bool written = false;
  // Set only when normalizing, from the last encoding that was measured.
  double loudnessAfter = 0;
};

// Counts the steps of an import, two a recording (read, then written), for
// the request's own callback and for the front end's progress, one step at a
// time from any worker. The front end's stop is seen between recordings.
class Progress {
 public:
  Progress(DialogServices& dialog, const ImportRequest& request, std::size_t recordings)
      : scope_(dialog, LoadString(IDS_IMPORT_MENU)),
        report_(request.progress),
        total_(static_cast<int>(recordings * 2)) {}
  // The callback runs under the lock, so the counts it gets rise and never overlap. Once set,
  // stopped_ stays set, whatever later steps return.
  void Step() {
    std::lock_guard lock(mutex_);
    ++done_;
    if (report_) report_(done_, total_);
    if (!scope_.Advance(done_, total_)) stopped_ = true;
  }
  // Counts a recording that was not begun after a stop, without calling the callback or the front
  // end.
  void Skip() {
    std::lock_guard lock(mutex_);
    ++done_;
  }
  bool Stopped() const { return stopped_.load(); }

 private:
  ProgressScope scope_;
  // A reference into the request, which must therefore outlive this object.
  const std::function<void(int, int)>& report_;
  std::mutex mutex_;
  int done_ = 0;
  int total_;
  std::atomic<bool> stopped_{false};
};

// Decodes the whole recording once, without keeping the audio, to learn its length, channels,
// loudness and peaks. A recording that cannot be imported gets a `reason`; a cancelled one gets
// only the flag, so it is not listed as unreadable.
void Analyse(Recording& recording, const ImportRequest& request) {
  // Regular files only: a pipe or a device would hold the decoder for ever.
  if (!FileSizeOf(recording.path)) {
    recording.reason = IDS_AUDIO_CANNOT_OPEN;
    return;
  }
  LoudnessMeter* meter = nullptr;
  std::unique_ptr<LoudnessMeter> owned;
  DecodeSettings settings;
  settings.mono = request.mono;
  settings.cancel = request.cancel;
  const DecodeResult result = DecodeAudio(recording.path, settings, [&](const PcmBlock& block) {
    // The channel count is known only once the first block arrives, so the meter is made here. If
    // it is still null after decoding, no audio came out.
    if (meter == nullptr) {
      owned = std::make_unique<LoudnessMeter>(block.channels, request.normalize);
      meter = owned.get();
    }
    meter->Add(block);
  });
  recording.isMp3 = result.isMp3;
  recording.channels = result.channels;
  recording.seconds = result.Seconds();
  if (result.problem == DecodeProblem::kCancelled) {
    recording.cancelled = true;
    return;
  }
  if (result.problem != DecodeProblem::kNone) {
    recording.reason = ReasonOf(result.problem);
    return;
  }
  if (meter == nullptr || !meter->Ready()) {
    recording.reason = IDS_AUDIO_FAILED;
    return;
  }
  recording.loudness = meter->IntegratedLufs();
  recording.truePeak = meter->TruePeakDb();
  // Silence is tested first so that it gets its own message, whether or not the loudness is
  // finite. One 16-bit step is a peak of about -90.3 dB.
  if (meter->SamplePeak() < kSilencePeak) {
    recording.reason = IDS_AUDIO_SILENT;
  } else if (request.normalize && !std::isfinite(recording.loudness)) {
    // The gain is the target minus the loudness, so a loudness of minus infinity would ask for
    // endless gain. Without normalizing no gain is computed and such a file is accepted.
    recording.reason = IDS_AUDIO_TOO_QUIET;
  }
}

// The MP3 file of a recording at these settings, without a title; empty on failure.
std::string EncodeOnce(Recording& recording, const ImportRequest& request, const DecodeSettings& settings) {
  Mp3Encoder encoder;
  bool ok = encoder.Open(recording.channels, request.kbps.value_or(kDefaultImportKbps));
  const DecodeResult result = DecodeAudio(recording.path, settings, [&](const PcmBlock& block) {
    // After the first failed Add the remaining blocks are ignored.
    if (ok) ok = encoder.Add(block);
  });
  if (result.problem == DecodeProblem::kCancelled) recording.cancelled = true;
  if (!ok || result.problem != DecodeProblem::kNone) return {};
  return encoder.Finish();
}

struct Measures {
  double loudness = 0;
  double truePeak = 0;
};

// The loudness of an MP3 file as a player decodes it.
std::optional<Measures> MeasureMp3(const std::string& bytes, int channels) {
  LoudnessMeter meter(channels, true);
  const DecodeResult result = DecodeAudioBytes(bytes, {}, [&](const PcmBlock& block) { meter.Add(block); });
  if (result.problem != DecodeProblem::kNone || !meter.Ready()) return std::nullopt;
  return Measures{meter.IntegratedLufs(), meter.TruePeakDb()};
}

// The MP3 file of a recording, with its title; empty on failure.
std::string Encode(Recording& recording, const ImportRequest& request) {
  // An MP3 is copied only when nothing about its audio is to change. Naming a bit rate forces a
  // new encoding, even if the file already has that rate.
  const bool reencode = request.normalize || request.mono || request.kbps.has_value() || !recording.isMp3;
  std::string bytes;
  if (!reencode) {
    // An MP3 keeps every byte of its audio; only its tag changes.
    std::optional<std::string> read = ReadWholeFile(recording.path, kMaxMp3Bytes);
    if (read) bytes = std::move(*read);
  } else {
    DecodeSettings settings;
    settings.mono = request.mono;
    settings.cancel = request.cancel;
    settings.blockSamples = Mp3Encoder::kMp3FrameSamples;
    if (request.normalize) {
      // A recording at -23 LUFS gets +7 dB. If its true peak is -3 dB, the gain would lift it to
      // +4, above the ceiling of -1, so the limiter is set to -2.
      settings.gainDb = kTargetLufs - recording.loudness;
      if (recording.truePeak + settings.gainDb > kMaxTruePeakDb) {
        settings.peakLimitDb = kMaxTruePeakDb - kLimiterMarginDb;
      }
    }
    bytes = EncodeOnce(recording, request, settings);
    // The coding and the limiter move the loudness a little: the file is
    // measured as decoded and made again with the gain and the ceiling
    // corrected until it lies close to the target.
    for (int pass = 0; request.normalize && !bytes.empty(); ++pass) {
      const std::optional<Measures> measured = MeasureMp3(bytes, recording.channels);
      if (!measured) return {};
      recording.loudnessAfter = measured->loudness;
      const double miss = kTargetLufs - measured->loudness;
      const double over = measured->truePeak - kMaxTruePeakDb;
      if (pass == kNormalizePasses || (std::abs(miss) <= kLoudnessTolerance && over <= 0)) break;
      // Corrections add up over the passes. If +7 dB gave -16.5 LUFS with a true peak of -0.7 dB,
      // the miss of 0.5 makes the gain 7.5, and the excess of 0.3 lowers a limit of -2 to -2.3.
      settings.gainDb += miss;
      if (over > 0 || recording.truePeak + settings.gainDb > kMaxTruePeakDb) {
        // A file that needed no limiter before gets one at the usual margin first. When the peak
        // is already under the ceiling, max() keeps the limit from being raised.
        settings.peakLimitDb = settings.peakLimitDb.value_or(kMaxTruePeakDb - kLimiterMarginDb) - std::max(over, 0.0);
      }
      bytes = EncodeOnce(recording, request, settings);
    }
  }
  // The title goes in last, on copied and encoded files alike, so the loudness passes work on
  // untagged bytes.
  if (bytes.empty() || !SetMp3Title(bytes, recording.title)) return {};
  return bytes;
}

// Silence or too little sound has no finite loudness, and printf's own text for that varies, so it
// is spelled out here.
std::string FormatLoudness(double lufs) {
  if (!std::isfinite(lufs)) return "-inf LUFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f LUFS", lufs);
  return text;
}

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Pads to three digits: 7 gives "DS007.MP3".
std::string FileNameOfNumber(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "DS%03d.MP3", number);
  return name;
}

// The kImportedFile line comes first and the items after it belong to that file. Calling this
// after the workers have joined keeps the items of two files from mixing.
void ReportWritten(DialogServices& dialog, const Recording& recording, const ImportRequest& request,
                   const std::string& folderName) {
  dialog.Report(ReportItem::kImportedFile,
                recording.path + " -> " + folderName + "/" + FileNameOfNumber(recording.fileNumber));
  dialog.Report(ReportItem::kTitle, recording.title);
  dialog.Report(ReportItem::kDuration, FormatSeconds(recording.seconds));
  std::string loudness = FormatLoudness(recording.loudness);
  if (request.normalize) loudness += " -> " + FormatLoudness(recording.loudnessAfter);
  dialog.Report(ReportItem::kLoudness, loudness);
  const EncodedAudioNumber encoded = EncodeAudioNumber(request.folderNumber, recording.fileNumber);
  dialog.Report(ReportItem::kDotCode, FormatCodeString(CellValuesOfEncoded(encoded)));
}

}  // namespace

// The filter is shorter than kRecordingExtensions, which decides what is taken from a folder.
FileDialogRequest RecordingFileRequest() {
  FileDialogRequest request;
  request.filterDescription = LoadString(IDS_FILTER_AUDIO);
  request.filterPattern = "*.wav *.flac *.ogg *.opus *.mp3 *.m4a *.aac *.aif *.aiff";
  return request;
}

// Keeps the order of the inputs and any duplicates. A path that is not a folder is taken whatever
// its extension, and Analyse refuses it later if need be; a folder gives its recordings but not
// those of its subfolders.
std::vector<std::string> ExpandImportInputs(const std::vector<std::string>& inputs,
                                            std::vector<std::string>& unlisted) {
  std::vector<std::string> recordings;
  for (const std::string& input : inputs) {
    if (!IsFolder(input)) {
      recordings.push_back(input);
      continue;
    }
    const DirectoryListing listing = ListDirectoryChecked(input, "*");
    if (listing.error != 0) unlisted.push_back(input);
    for (const DirectoryEntry& entry : listing.entries) {
      if (!entry.isDirectory && IsRecordingName(entry.name)) recordings.push_back(JoinPath(input, entry.name));
    }
  }
  return recordings;
}

std::string AudioFolderName(std::int32_t folderNumber) { return "D231300" + std::to_string(folderNumber); }

// Lists the unused numbers in rising order, gaps included: with 0 and 2 taken it starts 1, 3, 4. A
// folder that does not exist yet has them all free, while one that cannot be listed gives nullopt,
// lest used numbers pass for free.
std::optional<std::vector<int>> FreeFileNumbers(const std::string& audioFolder) {
  std::array<bool, kMaxFileNumber + 1> taken{};
  if (PathExists(audioFolder)) {
    const std::optional<std::vector<AudioFileCode>> files = ListAudioFileCodes(audioFolder, "");
    if (!files) return std::nullopt;
    for (const AudioFileCode& file : *files) {
      const std::int32_t number = file.encoded.fileNumber;
      if (number >= 0 && number <= kMaxFileNumber) taken[static_cast<std::size_t>(number)] = true;
    }
  }
  std::vector<int> free;
  for (int number = 0; number <= kMaxFileNumber; ++number) {
    if (!taken[static_cast<std::size_t>(number)]) free.push_back(number);
  }
  return free;
}

// Falls back to the file's stem when the tag gives no title. `broken` may be null; it is set
// whether or not a title was found.
std::string DefaultTitle(const std::string& path, bool* broken) {
  const TitleRead read = ReadTitle(path);
  if (broken != nullptr) *broken = read.broken;
  if (!read.title.empty()) return read.title;
  return FileStem(path);
}

// Checks the request first, then reads the recordings, and creates the folder only when none was
// refused. Returns true only if all files were written; after false, some of them may still be
// there.
bool ImportRecordings(DialogServices& dialog, const ImportRequest& request) {
  if (request.folderNumber < 0 || request.folderNumber >= kFolderModulus) {
    dialog.ShowMessage(IDS_ERR_IMPORT_FOLDER_NUMBER, MessageStyle::kError, std::to_string(request.folderNumber));
    return false;
  }
  if (request.kbps && !IsMp3BitRate(*request.kbps)) {
    dialog.ShowMessage(IDS_ERR_IMPORT_BITRATE, MessageStyle::kError, std::to_string(*request.kbps));
    return false;
  }
  if (!IsFolder(request.soundRoot)) {
    dialog.ShowMessage(IDS_ERR_IMPORT_SOUND_ROOT, MessageStyle::kError, request.soundRoot);
    return false;
  }
  const std::string folderName = AudioFolderName(request.folderNumber);
  const std::string folder = JoinPath(request.soundRoot, folderName);
  // DS000.MP3 stands for any three-digit number, as those names are equally long.
  if (JoinPath(folder, "DS000.MP3").size() > kMaxPathBytes) {
    dialog.ShowMessage(IDS_ERR_PATH_TOO_LONG, MessageStyle::kError, folder);
    return false;
  }
  std::vector<std::string> unlisted;
  const std::vector<std::string> paths = ExpandImportInputs(request.inputs, unlisted);
  if (!unlisted.empty()) {
    dialog.ShowMessage(IDS_ERR_LIST_FOLDER, MessageStyle::kError, ListNames(unlisted));
    return false;
  }
  if (paths.empty()) {
    dialog.ShowMessage(IDS_ERR_IMPORT_NO_INPUT, MessageStyle::kError);
    return false;
  }
  const std::optional<std::vector<int>> free = FreeFileNumbers(folder);
  if (!free) {
    dialog.ShowMessage(IDS_ERR_LIST_FOLDER, MessageStyle::kError, folder);
    return false;
  }
  ShowNameNotes(dialog, AudioFileNameNotes(folder));
  if (paths.size() > free->size()) {
    dialog.ShowMessage(
        IDS_ERR_IMPORT_NO_ROOM, MessageStyle::kError,
        FormatString(IDS_IMPORT_ROOM_DETAIL, {folderName, std::to_string(free->size()), std::to_string(paths.size())}));
    return false;
  }

  std::vector<Recording> recordings(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    recordings[i].path = paths[i];
    // Numbers are fixed here by input order, so they do not depend on which worker finishes first.
    // With 1, 3 and 4 free, the first path becomes DS001.MP3 and the second DS003.MP3.
    recordings[i].fileNumber = (*free)[i];
  }
  // Held in an optional so that it can be destroyed, and its scope with it, before a closing
  // message is shown.
  std::optional<Progress> progress(std::in_place, dialog, request, recordings.size());
  ForEachInParallel(recordings.size(), [&](std::size_t i) {
    Recording& recording = recordings[i];
    // Titles match the expanded list by position, so the files of a folder input take one place
    // each. A missing or empty title means the default one.
    const std::string chosen = i < request.titles.size() ? request.titles[i] : std::string();
    recording.title = chosen.empty() ? DefaultTitle(recording.path, &recording.titleBroken) : chosen;
    if (!progress->Stopped()) Analyse(recording, request);
    progress->Step();
  });
  // Joins the caller's flag and the front end's stop. It looks into `progress`, so it must not be
  // called after the reset.
  const auto cancelled = [&] { return (request.cancel != nullptr && request.cancel->load()) || progress->Stopped(); };
  if (cancelled()) {
    progress.reset();
    dialog.ShowMessage(IDS_IMPORT_CANCELLED, MessageStyle::kOk);
    return false;
  }
  std::vector<std::string> unreadable;
  std::vector<std::string> brokenTags;
  // Gathers every refusal so that one message names them all. Unreadable tags do not stop the
  // import; their warning waits until the files are written.
  for (const Recording& recording : recordings) {
    if (recording.reason != 0) unreadable.push_back(recording.path + ": " + std::string(LoadString(recording.reason)));
    if (recording.titleBroken) brokenTags.push_back(recording.path);
  }
  if (!unreadable.empty()) {
    progress.reset();
    dialog.ShowMessage(IDS_ERR_IMPORT_UNREADABLE, MessageStyle::kError, ListNames(unreadable));
    return false;
  }
  if (!CreateFolder(folder)) {
    progress.reset();
    dialog.ShowMessage(IDS_ERR_IMPORT_FOLDER, MessageStyle::kError, folder);
    return false;
  }

  ForEachInParallel(recordings.size(), [&](std::size_t i) {
    Recording& recording = recordings[i];
    if (cancelled()) {
      recording.cancelled = true;
      progress->Skip();
      return;
    }
    const std::string bytes = Encode(recording, request);
    // Asked again because encoding takes long: a file finished after the stop is not written.
    if (!bytes.empty() && !cancelled()) {
      WriteOptions options;
      options.keepExisting = true;
      const std::string target = JoinPath(folder, FileNameOfNumber(recording.fileNumber));
      // The number was free when the folder was listed, before the long decoding. Any outcome but
      // kOk leaves `written` false, and the recording is not reported as imported.
      recording.written = WriteFileAtomically(target, bytes, options) == WriteOutcome::kOk;
    }
    progress->Step();
  });
  // Must be taken before the reset, since cancelled() reads `progress`.
  const bool stopped = cancelled();
  progress.reset();

  std::vector<std::string> failed;
  bool anyCancelled = false;
  // Files written before a stop stay and are reported, although the import returns false. After a
  // stop, an unwritten recording counts as cancelled, whatever kept it from being written.
  for (const Recording& recording : recordings) {
    if (recording.written) {
      ReportWritten(dialog, recording, request, folderName);
    } else if (recording.cancelled || stopped) {
      anyCancelled = true;
    } else {
      failed.push_back(recording.path + " -> " + folderName + "/" + FileNameOfNumber(recording.fileNumber));
    }
  }
  if (!brokenTags.empty()) dialog.ShowMessage(IDS_WARN_TITLE_UNREADABLE, MessageStyle::kWarning, ListNames(brokenTags));
  if (!failed.empty()) {
    dialog.ShowMessage(IDS_ERR_IMPORT_WRITE, MessageStyle::kError, ListNames(failed));
    return false;
  }
  if (anyCancelled) {
    dialog.ShowMessage(IDS_IMPORT_CANCELLED, MessageStyle::kOk);
    return false;
  }
  dialog.ShowMessage(IDS_IMPORT_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace dotsmith
