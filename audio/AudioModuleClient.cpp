// The program's side of audio/AudioModule.h and audio/TagModule.h: the
// functions and classes of audio/*.h, passing their calls on to the audio
// module or the tag module, each loaded on its first call. Without the module, decoding fails, no title is read or
// set, and meters and encoders are never ready.
#include <limits>
#include <memory>

#include "audio/AudioModule.h"
#include "audio/Loudness.h"
#include "audio/Mp3Encoder.h"
#include "audio/TagModule.h"
#include "platform/FileSpace.h"
#include "platform/LoadableModule.h"

namespace dotsmith {
namespace {

// The table of the program's module `fileName`, loaded on the first call;
// nullptr when the module cannot be loaded.
template <typename Table>
const Table* TableOfModule(const char* fileName, const char* symbol) {
  std::string failure;
  using Getter = const Table* (*)();
  const auto get = reinterpret_cast<Getter>(LoadProgramModuleSymbol(fileName, symbol, failure));
  return get != nullptr ? get() : nullptr;
}

const AudioFunctions* Functions() {
  static const AudioFunctions* const functions = TableOfModule<AudioFunctions>(kAudioModule, kAudioFunctionsSymbol);
  return functions;
}

const TagFunctions* Tags() {
  static const TagFunctions* const functions = TableOfModule<TagFunctions>(kTagModule, kTagFunctionsSymbol);
  return functions;
}

DecodeResult Failed() {
  DecodeResult result;
  result.problem = DecodeProblem::kFailed;
  return result;
}

}  // namespace

DecodeResult DecodeAudio(const std::string& path, const DecodeSettings& settings,
                         const std::function<void(const PcmBlock&)>& sink) {
  const AudioFunctions* f = Functions();
  return f != nullptr ? f->decodeAudio(path, settings, sink) : Failed();
}

DecodeResult DecodeAudioBytes(const std::string& bytes, const DecodeSettings& settings,
                              const std::function<void(const PcmBlock&)>& sink) {
  const AudioFunctions* f = Functions();
  return f != nullptr ? f->decodeAudioBytes(bytes, settings, sink) : Failed();
}

TitleRead ReadTitle(const std::string& path) {
  // Only a regular file of some bytes can hold a tag (the module says the
  // same of the rest): a batch over a folder of files not yet recorded need
  // not load the module and its libraries for them.
  const std::optional<std::uint64_t> size = FileSizeOf(path);
  if (!size || *size == 0) return {};
  const TagFunctions* f = Tags();
  return f != nullptr ? f->readTitle(path) : TitleRead{{}, true};
}

std::optional<std::string> ReadMp3Title(const std::string& mp3Bytes) {
  const TagFunctions* f = Tags();
  return f != nullptr ? f->readMp3Title(mp3Bytes) : std::nullopt;
}

bool SetMp3Title(std::string& mp3Bytes, const std::string& title) {
  const TagFunctions* f = Tags();
  return f != nullptr && f->setMp3Title(mp3Bytes, title);
}

// The module's meter or encoder behind the program's class.
struct LoudnessMeter::State {
  const AudioFunctions* functions = Functions();
  void* meter = nullptr;
};

LoudnessMeter::LoudnessMeter(int channels, bool truePeak)
    : state_(std::make_unique<State>()), channels_(channels), truePeak_(truePeak) {
  if (state_->functions != nullptr) state_->meter = state_->functions->newMeter(channels_, truePeak_);
}

LoudnessMeter::~LoudnessMeter() {
  if (state_->meter != nullptr) state_->functions->deleteMeter(state_->meter);
}

bool LoudnessMeter::Ready() const { return state_->meter != nullptr && state_->functions->meterReady(state_->meter); }

void LoudnessMeter::Add(const PcmBlock& block) {
  if (state_->meter != nullptr) state_->functions->meterAdd(state_->meter, block);
}

double LoudnessMeter::IntegratedLufs() const {
  return state_->meter != nullptr ? state_->functions->meterIntegratedLufs(state_->meter)
                                  : -std::numeric_limits<double>::infinity();
}

double LoudnessMeter::TruePeakDb() const {
  return state_->meter != nullptr ? state_->functions->meterTruePeakDb(state_->meter)
                                  : -std::numeric_limits<double>::infinity();
}

double LoudnessMeter::SamplePeak() const {
  return state_->meter != nullptr ? state_->functions->meterSamplePeak(state_->meter) : 0;
}

struct Mp3Encoder::State {
  const AudioFunctions* functions = Functions();
  void* encoder = nullptr;
};

Mp3Encoder::Mp3Encoder() : state_(std::make_unique<State>()) {
  if (state_->functions != nullptr) state_->encoder = state_->functions->newEncoder();
}

Mp3Encoder::~Mp3Encoder() {
  if (state_->encoder != nullptr) state_->functions->deleteEncoder(state_->encoder);
}

bool Mp3Encoder::Open(int channels, int kbps) {
  return state_->encoder != nullptr && state_->functions->encoderOpen(state_->encoder, channels, kbps);
}

bool Mp3Encoder::Add(const PcmBlock& block) {
  return state_->encoder != nullptr && state_->functions->encoderAdd(state_->encoder, block);
}

std::string Mp3Encoder::Finish() {
  return state_->encoder != nullptr ? state_->functions->encoderFinish(state_->encoder) : std::string();
}

}  // namespace dotsmith
