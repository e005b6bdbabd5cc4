/*
 * Encodes planar float blocks into an MP3 file in memory: libmp3lame makes packets, FFmpeg's MP3
 * muxer writes them, and its output reaches a byte string through I/O callbacks. Open must succeed
 * before the first Add, and Finish comes last. `failed` carries the state between the calls: an
 * error in any of them raises it, as does a completed Finish, and Add and Finish then refuse.
 */
#include "audio/Mp3Encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "audio/FfmpegHandles.h"
#include "audio/MemoryIo.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace dotsmith {
namespace {

constexpr std::array<int, 14> kBitRates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kIoBufferBytes = 1 << 16;

// The file as the muxer writes it: a byte string with a write position, which
// the muxer seeks back in to fill in the Info frame at the end.
struct MemoryFile {
  std::string bytes;
  std::size_t position = 0;

  // The muxer hands its bytes over without const, as FFmpeg of this version declares it.
  static int Write(void* opaque, std::uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto count = static_cast<std::size_t>(size);
    // Grows only when a write passes the end: 20 bytes at position 90 of 100 make 110, while a
    // write after seeking back overwrites in place.
    if (file->bytes.size() < file->position + count) file->bytes.resize(file->position + count);
    std::memcpy(file->bytes.data() + file->position, data, count);
    file->position += count;
    return size;
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    return ffmpeg::SeekInMemory(file->position, file->bytes.size(), offset, whence);
  }
};

struct OutputFreer {
  // Leaves the context's `pb` alone, which State::io owns.
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};

}  // namespace

bool IsMp3BitRate(int kbps) { return std::find(kBitRates.begin(), kBitRates.end(), kbps) != kBitRates.end(); }

// Members are destroyed in reverse order, so `output` goes before the `io` it writes through, and
// `io` before the `file` it points to.
struct Mp3Encoder::State {
  MemoryFile file;
  std::unique_ptr<AVIOContext, ffmpeg::IoFreer> io;
  std::unique_ptr<AVFormatContext, OutputFreer> output;
  ffmpeg::Codec encoder;
  ffmpeg::Frame frame;
  ffmpeg::Packet packet;
  AVStream* stream = nullptr;
  std::int64_t nextPts = 0;
  bool failed = false;
  bool headerWritten = false;

  bool WritePackets() {
    for (;;) {
      const int received = avcodec_receive_packet(encoder.get(), packet.get());
      // The encoder wants more input, or is drained after Finish: both end the loop normally.
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      // Writing the header may change the stream's time base, so the two can differ by now.
      av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_write_frame(output.get(), packet.get()) < 0) return false;
    }
  }
};

Mp3Encoder::Mp3Encoder() : state_(std::make_unique<State>()) {}
Mp3Encoder::~Mp3Encoder() = default;

bool Mp3Encoder::Open(int channels, int kbps) {
  ffmpeg::QuietLog();
  State& s = *state_;
  // Stays raised until the last step below, so that an early return leaves the encoder refusing
  // blocks.
  s.failed = true;
  if ((channels != 1 && channels != 2) || !IsMp3BitRate(kbps)) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  const AVOutputFormat* format = av_guess_format("mp3", nullptr, nullptr);
  if (codec == nullptr || format == nullptr) return false;

  s.encoder.reset(avcodec_alloc_context3(codec));
  if (!s.encoder) return false;
  s.encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  s.encoder->sample_rate = kOutputSampleRate;
  s.encoder->bit_rate = static_cast<std::int64_t>(kbps) * 1000;
  s.encoder->time_base = AVRational{1, kOutputSampleRate};
  av_channel_layout_default(&s.encoder->ch_layout, channels);
  if (avcodec_open2(s.encoder.get(), codec, nullptr) < 0) return false;

  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return false;
  // The context takes over the buffer only on success; until then it must be freed by hand.
  s.io.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, &s.file, nullptr, &MemoryFile::Write, &MemoryFile::Seek));
  if (!s.io) {
    av_free(buffer);
    return false;
  }
  AVFormatContext* output = nullptr;
  if (avformat_alloc_output_context2(&output, format, nullptr, nullptr) < 0) return false;
  s.output.reset(output);
  s.output->pb = s.io.get();
  s.output->flags |= AVFMT_FLAG_CUSTOM_IO;
  s.stream = avformat_new_stream(output, nullptr);
  if (s.stream == nullptr || avcodec_parameters_from_context(s.stream->codecpar, s.encoder.get()) < 0) return false;
  s.stream->time_base = s.encoder->time_base;
  // The title is written afterwards with the tag library; the muxer writes
  // no tag of its own, only the Info frame.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "id3v2_version", "0", 0);
  av_dict_set(&options, "write_id3v1", "0", 0);
  const int written = avformat_write_header(output, &options);
  av_dict_free(&options);
  if (written < 0) return false;
  s.headerWritten = true;
  s.frame.reset(av_frame_alloc());
  s.packet.reset(av_packet_alloc());
  if (!s.frame || !s.packet) return false;
  s.failed = false;
  return true;
}

// libmp3lame takes 1152 samples a frame at this rate and only the last may be shorter, so the
// caller must cut its blocks to that. The frame is unreferenced after each block, which resets its
// fields; hence they are all set anew.
bool Mp3Encoder::Add(const PcmBlock& block) {
  State& s = *state_;
  if (s.failed) return false;
  AVFrame* frame = s.frame.get();
  frame->format = AV_SAMPLE_FMT_FLTP;
  frame->sample_rate = kOutputSampleRate;
  frame->nb_samples = block.samples;
  // The buffer's size follows from the format, sample count and layout, which must therefore be
  // set first. The channel check guards the copy loop.
  if (av_channel_layout_copy(&frame->ch_layout, &s.encoder->ch_layout) < 0 ||
      block.channels != frame->ch_layout.nb_channels || av_frame_get_buffer(frame, 0) < 0) {
    s.failed = true;
    return false;
  }
  for (int c = 0; c < block.channels; ++c) {
    std::memcpy(frame->extended_data[c], block.planes[c], static_cast<std::size_t>(block.samples) * sizeof(float));
  }
  // Counted in samples, as the time base is one sample: full blocks start at 0, 1152, 2304.
  frame->pts = s.nextPts;
  s.nextPts += block.samples;
  const int sent = avcodec_send_frame(s.encoder.get(), frame);
  av_frame_unref(frame);
  if (sent < 0 || !s.WritePackets()) s.failed = true;
  return !s.failed;
}

std::string Mp3Encoder::Finish() {
  State& s = *state_;
  if (s.failed || !s.headerWritten) return {};
  // A null frame starts draining, so WritePackets collects what the encoder held back. The trailer
  // must follow the last packet, since the muxer then completes the Info frame.
  if (avcodec_send_frame(s.encoder.get(), nullptr) < 0 || !s.WritePackets() || av_write_trailer(s.output.get()) < 0) {
    s.failed = true;
    return {};
  }
  // Bytes may still sit in the I/O buffer; they must reach the string before it is moved out.
  avio_flush(s.io.get());
  s.failed = true;  // the file is handed over once
  return std::move(s.file.bytes);
}

}  // namespace dotsmith
