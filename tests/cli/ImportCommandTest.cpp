/*
 * Drives the `import` command against short recordings made with sox, ffmpeg and espeak-ng, most
 * tests going through the command line and one calling ImportRecordings directly with a fake
 * dialog. The inputs are shared by the whole suite, while each test writes into a sound root of
 * its own. Results are judged twice: by the exact text and exit status of the run, and by probing,
 * decoding or measuring the MP3s it left. The refusal tests also check that the sound folder holds
 * nothing new.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/ImportAudio.h"
#include "platform/AtomicFile.h"
#include "res/ResourceIds.h"
#include "tests/cli/CliRun.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/AudioTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith::testing {
namespace {

namespace fs = std::filesystem;

// The recordings a user brings, made once for every test of the suite:
// tones at known levels, speech, a tagged file, a file named in Japanese and
// an MP3, each a second or two long.
class Recordings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    inputs_ = new TempDir;
    const auto at = [](const std::string& name) { return Quoted(*inputs_ / name); };
    // 1.5 s at 44100 Hz gives the 66150 samples expected further down. A mono sine peaking at -30
    // dB has a mean square near -33 dB, which reads as -33.7 LUFS.
    ASSERT_TRUE(Make("sox -n -r 44100 -c 1 " + at("quiet.wav") + " synth 1.5 sine 440 vol -30dB"));
    // Amplitude 0.5 is a peak of -6 dB. Each channel's mean square is then about -9 dB, and the
    // two channels summed add 3 dB, hence the -6.0 LUFS the tests expect. The 48000 Hz rate forces
    // a resampling to 44100.
    ASSERT_TRUE(
        Make("ffmpeg -v error -f lavfi -i 'aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t):s=48000:d=1' "
             "-metadata title='Loud Tone' " +
             at("loud.flac")));
    ASSERT_TRUE(Make("espeak-ng -w " + at("speech.wav") + " 'an apple and a cat'"));
    ASSERT_TRUE(Make("ffmpeg -v error -f lavfi -i 'sine=frequency=660:duration=1.2' -c:a aac " + at("ねこ.m4a")));
    ASSERT_TRUE(Make("ffmpeg -v error -f lavfi -i 'sine=frequency=550:duration=1' -ac 2 -c:a libmp3lame -b:a 96k " +
                     at("bell.mp3")));
    ASSERT_TRUE(Make("ffmpeg -v error -f lavfi -i 'anullsrc=r=44100:cl=mono' -t 1 " + at("silent.wav")));
    WriteFileBytes(*inputs_ / "notes.mp3", "not a recording\n");
    const std::string mp3 = ReadFileBytes(*inputs_ / "bell.mp3");
    // Half of a valid MP3 still starts like a recording, so it reaches the "cut off midway"
    // refusal, where notes.mp3 already fails as no audio format.
    WriteFileBytes(*inputs_ / "cut.mp3", mp3.substr(0, mp3.size() / 2));
  }
  static void TearDownTestSuite() {
    delete inputs_;
    inputs_ = nullptr;
  }

  static std::string In(const std::string& name) { return *inputs_ / name; }
  std::string Out(const std::string& name) const { return root_ / name; }

  static TempDir* inputs_;
  TempDir root_;
};

TempDir* Recordings::inputs_ = nullptr;

// Asks the `encode` command for the code, so `file` must already be in the sound folder when this
// is called. The label "dot code: " is 10 characters, and a code is four groups of four digits
// joined by three hyphens, 16 + 3 = 19.
std::string DotCodeOf(const std::string& folder, const std::string& file) {
  const std::string out = Cli({"encode", folder, file}).out;
  const std::size_t at = out.find("dot code: ");
  return out.substr(at + 10, 19);
}

TEST_F(Recordings, EachRecordingBecomesTheNextFreeMp3WithItsTitle) {
  // DS000 is taken, and so is 2 by a name read as that number: both stay.
  fs::create_directory(Out("D2313005"));
  WriteFileBytes(Out("D2313005/DS000.MP3"), "kept");
  WriteFileBytes(Out("D2313005/ds002 copy.mp3"), "kept too");

  // Numbers are handed out in argument order while skipping the taken 0 and 2, so the four inputs
  // get 1, 3, 4 and 5.
  const CliRun run = Cli({"import", root_.Path().string(), "--folder", "5", In("loud.flac"), In("quiet.wav"),
                          In("ねこ.m4a"), In("bell.mp3")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected = "import: " + In("loud.flac") +
                               " -> D2313005/DS001.MP3\n"
                               "title: Loud Tone\n"
                               "duration: 1.000\n"
                               "loudness: -6.0 LUFS\n"
                               "dot code: " +
                               DotCodeOf("D2313005", "DS001.MP3") + "\nimport: " + In("quiet.wav") +
                               " -> D2313005/DS003.MP3\n"
                               "title: quiet\n"
                               "duration: 1.500\n";
  // Only the start of the output is compared in full, down to the second file's duration; the
  // later files are looked up by their own lines.
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  EXPECT_NE(run.out.find("import: " + In("ねこ.m4a") + " -> D2313005/DS004.MP3\ntitle: ねこ\n"), std::string::npos);
  EXPECT_NE(run.out.find("import: " + In("bell.mp3") + " -> D2313005/DS005.MP3\ntitle: bell\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("音声ファイルの取り込みに成功しました\n"));
  EXPECT_EQ(ReadFileBytes(Out("D2313005/DS000.MP3")), "kept");
  EXPECT_EQ(ReadFileBytes(Out("D2313005/ds002 copy.mp3")), "kept too");

  struct Expected {
    const char* file;
    const char* title;
    const char* channels;
    const char* bitRate;
    long long samples;  // -1: the codec's own priming makes the length inexact
  };
  // loud.flac lasts 1 s, so its 48000 samples become 44100. bell.mp3 keeps its 96000 bit rate
  // because its frames are copied, while the encoded files get 128000.
  for (const Expected& e :
       {Expected{"DS001.MP3", "Loud Tone", "2", "128000", 44100}, Expected{"DS003.MP3", "quiet", "1", "128000", 66150},
        Expected{"DS004.MP3", "ねこ", "1", "128000", -1}, Expected{"DS005.MP3", "bell", "2", "96000", 44100}}) {
    SCOPED_TRACE(e.file);
    const std::string path = Out(std::string("D2313005/") + e.file);
    EXPECT_EQ(Probe(path, "codec_name"), "mp3");
    EXPECT_EQ(Probe(path, "sample_rate"), "44100");
    EXPECT_EQ(Probe(path, "channels"), e.channels);
    EXPECT_EQ(Probe(path, "bit_rate"), e.bitRate);
    EXPECT_EQ(Probe(path, "format_tags=title"), e.title);
    if (e.samples >= 0) {
      EXPECT_EQ(DecodedSamples(path), e.samples);
    }
  }
  // 1.2 s is 52920 samples, and 1152 is the length of one MP3 frame at this rate, so the length
  // may be off by a frame at most.
  EXPECT_NEAR(static_cast<double>(DecodedSamples(Out("D2313005/DS004.MP3"))), 1.2 * 44100, 1152);
  // The MP3 keeps its audio frames as they were.
  EXPECT_EQ(FrameDigests(Out("D2313005/DS005.MP3")), FrameDigests(In("bell.mp3")));
  // Two empty digests would also compare equal, so this keeps the comparison above from passing on
  // nothing.
  EXPECT_FALSE(FrameDigests(In("bell.mp3")).empty());
}

TEST_F(Recordings, AFolderIsTakenByNameAndUnreadableRecordingsRefuseTheWholeRun) {
  TempDir folder;
  // b.wav is created first, yet A.wav must get the lower number: the order comes from the names,
  // not from creation.
  for (const char* name : {"b.wav", "A.wav"}) fs::copy_file(In("quiet.wav"), folder / name);
  WriteFileBytes(folder / "readme.txt", "not taken: no recording's extension");
  const CliRun taken = Cli({"import", root_.Path().string(), "--folder", "0", folder.Path().string()});
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_NE(taken.out.find("import: " + folder / "A.wav" + " -> D2313000/DS000.MP3\n"), std::string::npos);
  EXPECT_NE(taken.out.find("import: " + folder / "b.wav" + " -> D2313000/DS001.MP3\n"), std::string::npos);

  // A pipe named like a recording is refused at once, never waited on.
  const std::string pipe = folder / "pipe.wav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // quiet.wav is readable and comes first, but one bad input is enough to import none. The errors
  // follow argument order and leave quiet.wav out.
  const CliRun refused = Cli({"import", root_.Path().string(), "--folder", "7", In("quiet.wav"), In("silent.wav"),
                              In("cut.mp3"), In("notes.mp3"), In("missing.wav"), pipe});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "次のファイルを音声として読み込めなかったため、何も取り込みませんでした\n" + In("silent.wav") +
                             ": 始めから終わりまで無音です\n" + In("cut.mp3") + ": ファイルが途中で切れています\n" +
                             In("notes.mp3") + ": 開けないか、音声の形式ではありません\n" + In("missing.wav") +
                             ": 開けないか、音声の形式ではありません\n" + pipe +
                             ": 開けないか、音声の形式ではありません\n");
  EXPECT_FALSE(fs::exists(Out("D2313007")));
}

TEST_F(Recordings, MoreRecordingsThanFreeNumbersAreRefused) {
  fs::create_directory(Out("D2313001"));
  // Fills 0 to 126 and leaves 127 as the one free number. The names are not padded (DS0.MP3), and
  // the count of one free number shows that they still occupy their numbers.
  for (int n = 0; n < 127; ++n) WriteFileBytes(Out("D2313001/DS" + std::to_string(n) + ".MP3"), "x");
  const CliRun run = Cli({"import", root_.Path().string(), "--folder", "1", In("quiet.wav"), In("speech.wav")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "音声フォルダーの空き番号が足りないため、何も取り込みませんでした\n"
            "D2313001: 空き番号 1 件、取り込むファイル 2 件\n");
  // Even the one file that would have fitted is not written.
  EXPECT_FALSE(fs::exists(Out("D2313001/DS127.MP3")));
}

TEST_F(Recordings, NormalizeEvensLoudnessWithinTheTruePeakCeiling) {
  const CliRun run = Cli({"import", root_.Path().string(), "--folder", "2", "--normalize", In("quiet.wav"),
                          In("loud.flac"), In("speech.wav"), In("bell.mp3")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The text stops at "-16." so that the decimal may vary. From -33.7 to -16 is a gain of about
  // 17.7 dB, which lifts this tone's peak from -30 to about -12 dB, well under the ceiling.
  EXPECT_NE(run.out.find("loudness: -33.7 LUFS -> -16."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("loudness: -6.0 LUFS -> -16."), std::string::npos) << run.out;
  for (const char* file : {"DS000.MP3", "DS001.MP3", "DS002.MP3", "DS003.MP3"}) {
    SCOPED_TRACE(file);
    const std::optional<LoudnessReading> reading = EbuR128(Out(std::string("D2313002/") + file));
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->integrated, -16, 0.5);
    EXPECT_LE(reading->truePeak, -1);
  }
  // Re-encoded, as asked: the MP3 is no longer its old frames.
  EXPECT_NE(FrameDigests(Out("D2313002/DS003.MP3")), FrameDigests(In("bell.mp3")));
}

TEST_F(Recordings, MonoAndBitRateReencodeAnMp3) {
  // bell.mp3 is stereo at 96k, so both options ask for something its existing frames cannot give.
  const CliRun run =
      Cli({"import", root_.Path().string(), "--folder", "3", "--mono", "--bitrate", "64", In("bell.mp3")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Probe(Out("D2313003/DS000.MP3"), "channels"), "1");
  EXPECT_EQ(Probe(Out("D2313003/DS000.MP3"), "bit_rate"), "64000");

  const CliRun odd = Cli({"import", root_.Path().string(), "--folder", "3", "--bitrate", "100", In("bell.mp3")});
  EXPECT_EQ(odd.status, 1);
  EXPECT_NE(odd.err.find("ビットレートは32, 40"), std::string::npos);
  // One past the largest folder number, 8388607.
  const CliRun far = Cli({"import", root_.Path().string(), "--folder", "8388608", In("bell.mp3")});
  EXPECT_EQ(far.err, "フォルダー番号は0～8388607の範囲で指定してください\n8388608\n");
  // Neither refused run created a folder; the only one is from the first import.
  EXPECT_EQ(root_.Entries(), std::vector<std::string>{"D2313003"});
}

TEST_F(Recordings, ProgressCountsEveryStepAndAStopLeavesOnlyFinishedFiles) {
  ImportRequest request;
  request.soundRoot = root_.Path().string();
  request.folderNumber = 6;
  request.inputs = {In("quiet.wav"), In("speech.wav")};
  std::vector<int> steps;
  // Two inputs with one step for reading and one for writing each make a total of 4.
  request.progress = [&](int done, int total) {
    EXPECT_EQ(total, 4);
    steps.push_back(done);
  };
  FakeDialog dialog;
  EXPECT_TRUE(ImportRecordings(dialog, request));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_IMPORT_DONE});

  // Stopped once both are read: neither is written, the files of the first
  // run stay, and the run says so.
  std::atomic<bool> stop{false};
  request.cancel = &stop;
  request.progress = [&](int done, int) {
    // Step 2 ends the reading of the second input, so the stop is set before the first write.
    if (done == 2) stop = true;
  };
  FakeDialog stopped;
  EXPECT_FALSE(ImportRecordings(stopped, request));
  EXPECT_EQ(stopped.MessageIds(), std::vector<int>{IDS_IMPORT_CANCELLED});
  EXPECT_EQ(root_.Entries(), std::vector<std::string>{"D2313006"});
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(Out("D2313006"))) files.push_back(entry.path().filename());
  // A directory iterator gives entries in no particular order.
  std::sort(files.begin(), files.end());
  // A file written by the stopped run would show up here as DS002.MP3.
  EXPECT_EQ(files, (std::vector<std::string>{"DS000.MP3", "DS001.MP3"}));
}

TEST_F(Recordings, AFailedWriteLeavesNoFileAndNoDebris) {
  // At 128 kbit/s the 1.5 s tone needs about 24000 bytes, so a limit of 1000 fails partway through
  // the file. The setting is global and must be reset with -1 after the run, or later writes in
  // this program would fail too.
  AtomicFile::FailAfterBytesForTesting(1000);
  const CliRun run = Cli({"import", root_.Path().string(), "--folder", "4", In("quiet.wav")});
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "次の音声ファイルを書き込めませんでした\n" + In("quiet.wav") + " -> D2313004/DS000.MP3\n");
  // The folder itself stays; is_empty would throw if it did not exist.
  EXPECT_TRUE(fs::is_empty(Out("D2313004")));
}

}  // namespace
}  // namespace dotsmith::testing
