/*
 * Decodes one audio stream from a file or from memory into blocks of float samples at a fixed
 * rate, mono or stereo, and hands them to a callback. Packets go from the demuxer to the decoder,
 * Drain moves decoded frames into a filter graph, and Pull takes the converted blocks out of it.
 * At the end of the input both the decoder and the graph are flushed in that order. Blocks are
 * delivered as they are made, so a call may end in failure after the callback has already received
 * some.
 */
#include "audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "audio/FfmpegHandles.h"
#include "audio/MemoryIo.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace dotsmith {

// The log level is global to the process; call_once makes the first caller set it and others wait,
// even when several threads start decoding together.
void ffmpeg::QuietLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

namespace {

// A file whose header states a length is cut short when its audio ends this
// much earlier: more than a frame or two of any codec, less than anything
// a listener would miss.
constexpr double kCutShortSeconds = 0.25;

// The rate, format and channels conversion, then the gain and the limiter.
std::string FilterText(const DecodeSettings& settings, int channels) {
  char text[256];
  std::snprintf(text, sizeof text, "aresample=%d,aformat=sample_fmts=fltp:sample_rates=%d:channel_layouts=%s",
                kOutputSampleRate, kOutputSampleRate, channels == 1 ? "mono" : "stereo");
  // Keeps the tail from ",aformat" on, with its leading comma, so that it can be appended again
  // after the limiter. It must be copied now, because the buffer is reused below.
  const std::string format = text + std::string_view(text).find(",aformat");
  std::string filters = text;
  // A gain of 0 dB would change nothing, so the filter is left out.
  if (settings.gainDb != 0) {
    std::snprintf(text, sizeof text, ",volume=%.4fdB:precision=float", settings.gainDb);
    filters += text;
  }
  if (settings.peakLimitDb) {
    // No automatic level and the look-ahead delay taken out, so the limiter
    // only lowers the peaks and the sound keeps its place in time.
    std::snprintf(text, sizeof text, ",alimiter=limit=%.6f:attack=5:release=50:level=0:latency=1",
                  std::pow(10.0, *settings.peakLimitDb / 20));
    // The limit is an amplitude, not decibels: -6 dB gives 10^(-6/20), about 0.501187.
    filters += text;
    // The limiter works on samples of another type; the blocks are floats.
    filters += format;
  }
  return filters;
}

constexpr int kIoBufferBytes = 1 << 16;

// A file held in memory, read through FFmpeg's I/O callbacks.
struct MemoryInput {
  const std::string* bytes = nullptr;
  std::size_t position = 0;

  static int Read(void* opaque, std::uint8_t* data, int size) {
    auto* input = static_cast<MemoryInput*>(opaque);
    // Taking the smaller value first keeps the unsigned subtraction from wrapping: with 100 bytes
    // and position 120 the result is 0, not a huge count.
    const std::size_t left = input->bytes->size() - std::min(input->position, input->bytes->size());
    const std::size_t count = std::min(left, static_cast<std::size_t>(size));
    // FFmpeg expects an explicit end-of-file code from a read callback, not a count of 0.
    if (count == 0) return AVERROR_EOF;
    std::memcpy(data, input->bytes->data() + input->position, count);
    input->position += count;
    return static_cast<int>(count);
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* input = static_cast<MemoryInput*>(opaque);
    return ffmpeg::SeekInMemory(input->position, input->bytes->size(), offset, whence);
  }
};

// The graph owns both filter contexts, so source and sink are plain pointers that are valid only
// as long as it lives.
struct FilterChain {
  ffmpeg::Graph graph;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
};

bool BuildFilters(FilterChain& chain, const AVCodecContext& decoder, const DecodeSettings& settings, int channels) {
  chain.graph.reset(avfilter_graph_alloc());
  if (!chain.graph) return false;
  AVChannelLayout layout{};
  if (decoder.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    // Some streams give a channel count but no arrangement, which the source filter could not be
    // told by name. The usual layout for that count is assumed, such as stereo for 2.
    av_channel_layout_default(&layout, decoder.ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&layout, &decoder.ch_layout) < 0) {
    return false;
  }
  char layoutText[128];
  const int described = av_channel_layout_describe(&layout, layoutText, sizeof layoutText);
  // The layout may own memory after the copy, so it is released once its text has been made,
  // before any return.
  av_channel_layout_uninit(&layout);
  if (described < 0) return false;
  const char* format = av_get_sample_fmt_name(decoder.sample_fmt);
  if (format == nullptr) return false;
  char args[512];
  std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s", decoder.sample_rate,
                decoder.sample_rate, format, layoutText);
  if (avfilter_graph_create_filter(&chain.source, avfilter_get_by_name("abuffer"), "in", args, nullptr,
                                   chain.graph.get()) < 0 ||
      avfilter_graph_create_filter(&chain.sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                   chain.graph.get()) < 0) {
    return false;
  }
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  bool ok = outputs != nullptr && inputs != nullptr;
  if (ok) {
    // The names look reversed because they are seen from outside the filter text: the source's
    // output feeds the text's first filter, and the sink's input takes its last. The text has no
    // labels of its own, so FFmpeg gives its open ends the default names "in" and "out", which
    // these must match.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain.sink;
    ok = avfilter_graph_parse_ptr(chain.graph.get(), FilterText(settings, channels).c_str(), &inputs, &outputs,
                                  nullptr) >= 0 &&
         avfilter_graph_config(chain.graph.get(), nullptr) >= 0;
  }
  // Parsing may leave entries unlinked and updates both pointers, so what remains is freed on
  // success and failure alike; null is accepted.
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  // Makes the sink regroup samples into blocks of exactly this size, apart from a possibly shorter
  // last one. It has to follow the configuration of the graph.
  if (ok && settings.blockSamples > 0) av_buffersink_set_frame_size(chain.sink, settings.blockSamples);
  return ok;
}

class Decoding {
 public:
  // Only references are kept, so the settings and the callback must outlive this object. It holds
  // the state of a single run.
  Decoding(const DecodeSettings& settings, const std::function<void(const PcmBlock&)>& sink)
      : settings_(settings), sink_(sink) {}

  // Reads `path`, or `bytes` when it is given.
  DecodeResult Run(const std::string& path, const std::string* bytes) {
    ffmpeg::QuietLog();
    AVFormatContext* opened = avformat_alloc_context();
    if (opened == nullptr) return Fail(DecodeProblem::kFailed);
    if (bytes != nullptr) {
      memory_ = {bytes, 0};
      auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
      if (buffer != nullptr) {
        io_.reset(
            avio_alloc_context(buffer, kIoBufferBytes, 0, &memory_, &MemoryInput::Read, nullptr, &MemoryInput::Seek));
      }
      if (!io_) {
        // Until the I/O context exists the buffer belongs to this function and must be freed here;
        // afterwards it belongs to the context.
        av_free(buffer);
        avformat_free_context(opened);
        return Fail(DecodeProblem::kFailed);
      }
      opened->pb = io_.get();
      // Tells FFmpeg that the I/O context is the caller's, so closing the input leaves it for io_
      // to free.
      opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // On failure the context is freed by the call.
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return Fail(DecodeProblem::kCannotOpen);
    // Ownership is taken only after a successful open; an earlier reset would free the context
    // twice on failure.
    input_.reset(opened);
    if (avformat_find_stream_info(input_.get(), nullptr) < 0) return Fail(DecodeProblem::kCannotOpen);
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // An audio stream that FFmpeg has no decoder for is reported the same way as a file without
    // audio.
    if (stream_ < 0 || codec == nullptr) return Fail(DecodeProblem::kNoAudioStream);
    const AVStream& stream = *input_->streams[stream_];
    // Both the codec and the container must be MP3, so MP3 audio inside a video file does not
    // count.
    result_.isMp3 = stream.codecpar->codec_id == AV_CODEC_ID_MP3 && std::string(input_->iformat->name) == "mp3";
    const double stated = StatedSeconds(stream);
    // Rejects an overlong recording before any decoding. Pull checks again by counted samples,
    // since the header may state no length or a wrong one.
    if (stated > kMaxRecordingSeconds) return Fail(DecodeProblem::kTooLong);

    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), stream.codecpar) < 0) {
      return Fail(DecodeProblem::kFailed);
    }
    decoder_->pkt_timebase = stream.time_base;
    if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) return Fail(DecodeProblem::kDamaged);
    const int inputChannels = decoder_->ch_layout.nb_channels;
    if (inputChannels <= 0 || decoder_->sample_rate <= 0) return Fail(DecodeProblem::kDamaged);
    // Anything above one channel is mixed to stereo unless mono is asked for: 6 channels become 2.
    result_.channels = settings_.mono || inputChannels == 1 ? 1 : 2;

    ffmpeg::Packet packet(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    filtered_.reset(av_frame_alloc());
    if (!packet || !frame_ || !filtered_) return Fail(DecodeProblem::kFailed);
    for (;;) {
      // Checked once per packet, so a cancel takes effect after the current packet's blocks have
      // been delivered.
      if (Cancelled()) return Fail(DecodeProblem::kCancelled);
      const int read = av_read_frame(input_.get(), packet.get());
      if (read == AVERROR_EOF) break;
      if (read < 0) return Fail(DecodeProblem::kDamaged);
      if (packet->stream_index == stream_) {
        const int sent = avcodec_send_packet(decoder_.get(), packet.get());
        // Sending does not take the packet over, so it is released here before the result is
        // examined.
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) return Fail(DecodeProblem::kDamaged);
        if (DecodeProblem problem = Drain(); problem != DecodeProblem::kNone) return Fail(problem);
      } else {
        av_packet_unref(packet.get());
      }
    }
    // A null packet tells the decoder that the input has ended, and it then gives out the frames
    // it was holding back.
    if (avcodec_send_packet(decoder_.get(), nullptr) < 0) return Fail(DecodeProblem::kDamaged);
    if (DecodeProblem problem = Drain(); problem != DecodeProblem::kNone) return Fail(problem);
    // Without a single decoded frame there is no graph to flush, and the count of 0 samples below
    // reports the file as damaged.
    if (chain_.graph) {
      // A null frame marks the end of the audio, which releases the samples still held in the
      // resampler and the limiter.
      if (av_buffersrc_add_frame(chain_.source, nullptr) < 0) return Fail(DecodeProblem::kFailed);
      if (DecodeProblem problem = Pull(); problem != DecodeProblem::kNone) return Fail(problem);
    }
    if (result_.samples == 0) return Fail(DecodeProblem::kDamaged);
    // With 10 s stated, 9.7 s decoded fails because 9.95 is less than 10, while 9.8 s passes.
    if (stated > 0 && result_.Seconds() + kCutShortSeconds < stated) return Fail(DecodeProblem::kCutShort);
    return result_;
  }

 private:
  // Relaxed order is enough because only the flag itself is read; no other data depends on it.
  bool Cancelled() const { return settings_.cancel != nullptr && settings_.cancel->load(std::memory_order_relaxed); }

  // The result keeps what was learned before the failure, such as the sample count and the MP3
  // flag.
  DecodeResult Fail(DecodeProblem problem) {
    result_.problem = problem;
    return result_;
  }

  // The length the container states for the stream, 0 when it states none.
  double StatedSeconds(const AVStream& stream) const {
    // Durations count in units of the stream's time base: 441000 units of 1/44100 s are 10 s. An
    // unknown duration is negative in FFmpeg, so the test for more than 0 excludes it.
    if (stream.duration > 0 && stream.time_base.den > 0)
      return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    if (input_->duration > 0) return static_cast<double>(input_->duration) / AV_TIME_BASE;
    return 0;
  }

  // Empties the decoder after each packet, since one packet may yield no frame or several. Needing
  // more input and having reached the end both count as success.
  DecodeProblem Drain() {
    for (;;) {
      const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return DecodeProblem::kNone;
      if (received < 0) return DecodeProblem::kDamaged;
      // The filters are built on the first frame, when the decoder knows its
      // output; a stream whose format changes midway is not one recording.
      if (!chain_.graph) {
        if (!BuildFilters(chain_, *decoder_, settings_, result_.channels)) return DecodeProblem::kFailed;
        firstFormat_ = frame_->format;
        firstRate_ = frame_->sample_rate;
        firstChannels_ = frame_->ch_layout.nb_channels;
      } else if (frame_->format != firstFormat_ || frame_->sample_rate != firstRate_ ||
                 frame_->ch_layout.nb_channels != firstChannels_) {
        av_frame_unref(frame_.get());
        return DecodeProblem::kDamaged;
      }
      const int added = av_buffersrc_add_frame(chain_.source, frame_.get());
      av_frame_unref(frame_.get());
      if (added < 0) return DecodeProblem::kFailed;
      // Pulling after each frame keeps converted audio from piling up inside the graph.
      if (DecodeProblem problem = Pull(); problem != DecodeProblem::kNone) return problem;
    }
  }

  DecodeProblem Pull() {
    for (;;) {
      const int got = av_buffersink_get_frame(chain_.sink, filtered_.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return DecodeProblem::kNone;
      if (got < 0) return DecodeProblem::kFailed;
      PcmBlock block;
      // The filter text ends in planar float, so each plane holds one channel's samples. They
      // belong to the frame, so the callback must copy whatever it wants to keep.
      block.planes = reinterpret_cast<const float* const*>(filtered_->extended_data);
      block.channels = filtered_->ch_layout.nb_channels;
      block.samples = filtered_->nb_samples;
      result_.samples += block.samples;
      // The count already includes this block, so the block that crosses the limit is not
      // delivered.
      if (result_.Seconds() > kMaxRecordingSeconds) {
        av_frame_unref(filtered_.get());
        return DecodeProblem::kTooLong;
      }
      sink_(block);
      av_frame_unref(filtered_.get());
    }
  }

  const DecodeSettings& settings_;
  const std::function<void(const PcmBlock&)>& sink_;
  DecodeResult result_;
  // The memory file outlives the input that reads it.
  MemoryInput memory_;
  // Members are destroyed in reverse order, so input_ closes before the I/O context it reads
  // through is freed.
  std::unique_ptr<AVIOContext, ffmpeg::IoFreer> io_;
  ffmpeg::Input input_;
  ffmpeg::Codec decoder_;
  ffmpeg::Frame frame_;
  ffmpeg::Frame filtered_;
  FilterChain chain_;
  int stream_ = -1;
  int firstFormat_ = -1;
  int firstRate_ = 0;
  int firstChannels_ = 0;
};

}  // namespace

DecodeResult DecodeAudio(const std::string& path, const DecodeSettings& settings,
                         const std::function<void(const PcmBlock&)>& sink) {
  Decoding decoding(settings, sink);
  return decoding.Run(path, nullptr);
}

DecodeResult DecodeAudioBytes(const std::string& bytes, const DecodeSettings& settings,
                              const std::function<void(const PcmBlock&)>& sink) {
  Decoding decoding(settings, sink);
  // The empty path gives FFmpeg no file name to go by, so the format is recognised from the bytes.
  // They are not copied and must stay unchanged during the call.
  return decoding.Run({}, &bytes);
}

}  // namespace dotsmith
