// JPEG files through libjpeg-turbo: gray, YCbCr, RGB and CMYK, baseline and
// progressive; the JFIF density gives the resolution. libjpeg reports fatal
// errors through its error manager, which jumps back with longjmp, so the
// function that calls setjmp (DecodeInside) keeps nothing in its own frame
// that a jump could skip. Data that ends early, which libjpeg only warns
// about, is a failure here: a cut file would otherwise read as gray.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "scan/ImageDecoders.h"

namespace dotsmith::decode {
namespace {

// More scans than any real progressive file has (encoders write ten or so);
// a damaged file could otherwise keep the decoder busy for minutes. The scans
// are counted in the file before any is decoded.
constexpr int kMaxScans = 100;
// What the page and the decoder may take together. A progressive file keeps
// every coefficient of the image while its scans come in, some two bytes a
// sample; the decoder gets what the page leaves, and a file that needs more
// is refused as too large. Sequential files need a few rows of blocks.
constexpr long kMaxPageAndDecoderMemory = 448L << 20;
constexpr long kMinDecoderMemory = 32L << 20;

// The number of scans in the file, counted up to `most + 1`: marker segments
// are passed over by their lengths, entropy-coded data up to the next marker.
int CountScans(Bytes bytes, int most) {
  int scans = 0;
  std::size_t i = 2;
  while (i + 1 < bytes.size() && scans <= most) {
    if (bytes[i] != 0xFF) {
      ++i;
      continue;
    }
    const std::uint8_t marker = bytes[i + 1];
    if (marker == 0xFF) {
      ++i;  // a fill byte
    } else if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xD8) {
      i += 2;  // a stuffed byte, a restart marker or a marker without a segment
    } else if (marker == 0xD9 || i + 3 >= bytes.size()) {
      break;
    } else {
      if (marker == 0xDA) ++scans;
      i += 2 + (std::size_t{bytes[i + 2]} << 8 | bytes[i + 3]);
    }
  }
  return scans;
}

struct JpegJob {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  bool cutShort = false;
  bool outOfMemory = false;
  long decoderMemory = kMinDecoderMemory;
  const Request* request = nullptr;
  Result* result = nullptr;
  std::vector<std::uint8_t>* cmykRow = nullptr;  // one row of ink samples, for CMYK files
};

JpegJob* JobOf(j_common_ptr cinfo) { return static_cast<JpegJob*>(cinfo->client_data); }

void OnError(j_common_ptr cinfo) {
  JpegJob* job = JobOf(cinfo);
  cinfo->err->format_message(cinfo, job->message);
  // libjpeg asks for a backing store when the memory it may use is spent.
  const int code = cinfo->err->msg_code;
  job->outOfMemory = code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
  std::longjmp(job->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JobOf(cinfo)->cutShort = true;
}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    JpegJob* job = JobOf(cinfo);
    std::snprintf(job->message, sizeof job->message, "more than %d scans", kMaxScans);
    std::longjmp(job->jump, 1);
  }
}

bool DecodeInside(JpegJob* job, Bytes bytes) {
  if (setjmp(job->jump)) return false;
  j_decompress_ptr cinfo = &job->cinfo;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMinDecoderMemory;
  job->progress.progress_monitor = OnProgress;
  cinfo->progress = &job->progress;
  jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(cinfo, TRUE);
  if (const std::string problem = SizeProblem(cinfo->image_width, cinfo->image_height, 0, *job->request);
      !problem.empty()) {
    job->result->error = LoadError::kTooLarge;
    job->result->detail = problem;
    return false;
  }
  const long pageBytes =
      static_cast<long>(cinfo->image_width) * static_cast<long>(cinfo->image_height) * job->request->channels;
  job->decoderMemory = std::max(kMinDecoderMemory, kMaxPageAndDecoderMemory - pageBytes);
  cinfo->mem->max_memory_to_use = job->decoderMemory;
  // Ink (CMYK, as print work flows keep artwork) is turned into light below;
  // libjpeg converts everything else itself.
  const bool ink = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = ink ? JCS_CMYK : job->request->channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != (ink ? 4 : job->request->channels)) {
    std::strncpy(job->message, "unexpected JPEG sample layout", sizeof job->message - 1);
    return false;
  }
  Page& page = job->result->pages.emplace_back();
  page.width = static_cast<std::int32_t>(cinfo->output_width);
  page.height = static_cast<std::int32_t>(cinfo->output_height);
  if (cinfo->saw_JFIF_marker && cinfo->X_density > 0) {
    if (cinfo->density_unit == 1) page.dpi = cinfo->X_density;
    if (cinfo->density_unit == 2) page.dpi = cinfo->X_density * 2.54;
  }
  const std::size_t stride = std::size_t{cinfo->output_width} * static_cast<std::size_t>(job->request->channels);
  page.samples.resize(stride * cinfo->output_height);
  if (ink) job->cmykRow->resize(std::size_t{cinfo->output_width} * 4);
  // Files with an Adobe marker store ink inverted: 255 is no ink.
  const bool inverted = cinfo->saw_Adobe_marker != 0;
  while (cinfo->output_scanline < cinfo->output_height) {
    std::uint8_t* out = page.samples.data() + stride * cinfo->output_scanline;
    JSAMPROW row = ink ? job->cmykRow->data() : out;
    jpeg_read_scanlines(cinfo, &row, 1);
    if (!ink) continue;
    for (std::size_t x = 0; x < cinfo->output_width; ++x) {
      std::uint32_t light[4];
      for (int c = 0; c < 4; ++c) {
        const std::uint32_t v = row[4 * x + static_cast<std::size_t>(c)];
        light[c] = inverted ? v : 255 - v;
      }
      StorePixel(out, x, job->request->channels, light[0] * light[3] / 255, light[1] * light[3] / 255,
                 light[2] * light[3] / 255);
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

Result DecodeJpeg(Bytes bytes, const Request& request) {
  if (CountScans(bytes, kMaxScans) > kMaxScans) {
    return Failure(LoadError::kDamaged, "the JPEG data is damaged: more than " + std::to_string(kMaxScans) + " scans");
  }
  Result result;
  std::vector<std::uint8_t> cmykRow;
  JpegJob job;
  job.request = &request;
  job.result = &result;
  job.cmykRow = &cmykRow;
  job.cinfo.err = jpeg_std_error(&job.errors);
  job.errors.error_exit = OnError;
  job.errors.emit_message = OnMessage;
  job.cinfo.client_data = &job;
  bool ok = false;
  try {
    ok = DecodeInside(&job, bytes);
  } catch (...) {
    // Destroying is safe at every stage: it releases what creation got, if any.
    jpeg_destroy_decompress(&job.cinfo);
    throw;
  }
  jpeg_destroy_decompress(&job.cinfo);
  if (ok && job.cutShort) return Failure(LoadError::kDamaged, "the JPEG data is cut short");
  if (ok) return result;
  if (result.error != LoadError::kNone) return Failure(result.error, std::move(result.detail));
  if (job.outOfMemory) {
    return Failure(LoadError::kTooLarge, "the JPEG image needs more than " + std::to_string(job.decoderMemory >> 20) +
                                             " MB to decode (a progressive file keeps every coefficient)");
  }
  return Failure(LoadError::kDamaged, std::string("the JPEG data is damaged: ") + job.message);
}

}  // namespace dotsmith::decode
