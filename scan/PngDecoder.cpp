// PNG files through libpng: every bit depth and colour type, palettes,
// transparency laid over white, interlacing; the pHYs chunk gives the
// resolution. libpng reports errors by longjmp, so everything it may jump
// over lives outside the function that calls setjmp (see DecodeInside).
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "scan/ImageDecoders.h"

namespace dotsmith::decode {
namespace {

// No ancillary chunk (text, profile, unknown) is held with more than this,
// whether stored or after inflating; far above any colour profile or comment
// in real files. libpng only warns about a longer one and then asks for its
// memory, so the same bound holds for every allocation of libpng's (its own
// row buffers take at most 8 bytes a pixel of one row): an ancillary chunk
// beyond it is skipped, and anything else beyond it is an error.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
// The most ancillary chunks kept from one file.
constexpr png_uint_32 kMaxKeptChunks = 64;

png_voidp Allocate(png_structp, png_alloc_size_t size) { return size > kMaxChunkBytes ? nullptr : std::malloc(size); }

void Release(png_structp, png_voidp memory) { std::free(memory); }

struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Bytes bytes;
  std::size_t position = 0;
  const Request* request = nullptr;
  Result* result = nullptr;
  std::vector<png_bytep>* rows = nullptr;
  char message[200] = {};
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (job->bytes.size() - job->position < length) png_error(png, "the PNG data is cut short");
  std::memcpy(out, job->bytes.data() + job->position, length);
  job->position += length;
}

void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::strncpy(job->message, message, sizeof job->message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Returns false after a libpng error (its text in job->message) or a refused
// size (its detail in job->result). Its own frame holds nothing that a
// longjmp could skip the destruction of: the rows and the page belong to the
// caller and are reached through `job`.
bool DecodeInside(PngJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  png_infop info = job->info;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Deflate packs at most 1032 bytes into one: data too short to hold the
  // rows it claims is refused before their memory is taken.
  constexpr std::uint64_t kDeflateMostRatio = 1032;
  const std::uint64_t rowBytes = png_get_rowbytes(png, info) + 1;
  if (rowBytes * height > kDeflateMostRatio * job->bytes.size()) {
    job->result->error = LoadError::kDamaged;
    job->result->detail = "the PNG data is far too short for the " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels it claims";
    return false;
  }
  const png_byte colourType = png_get_color_type(png, info);
  png_set_scale_16(png);
  png_set_packing(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  const bool colour = (colourType & PNG_COLOR_MASK_COLOR) != 0 || colourType == PNG_COLOR_TYPE_PALETTE;
  if (job->request->channels == 3 && !colour) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Colour is mixed to gray and alpha laid over white below, as for every
  // other format: libpng's own conversions work in linear light whenever the
  // file states a gamma.
  const std::size_t channels = png_get_channels(png, info);
  const auto wanted = static_cast<std::size_t>(job->request->channels);
  // Gray expanded to RGB for a colour page counts as colour from here on.
  const std::size_t colourChannels = colour || wanted == 3 ? 3 : 1;
  if (channels < wanted || channels > colourChannels + 1 || png_get_bit_depth(png, info) != 8) {
    std::strncpy(job->message, "unexpected PNG sample layout", sizeof job->message - 1);
    return false;
  }

  Page& page = job->result->pages.emplace_back();
  page.width = static_cast<std::int32_t>(width);
  page.height = static_cast<std::int32_t>(height);
  png_uint_32 xPerUnit = 0, yPerUnit = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) && unit == PNG_RESOLUTION_METER && xPerUnit > 0) {
    page.dpi = DpiOfPixelsPerMetre(xPerUnit);
  }
  const std::size_t stride = std::size_t{width} * channels;
  page.samples.resize(stride * height);
  job->rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*job->rows)[y] = page.samples.data() + stride * y;
  png_read_image(png, job->rows->data());
  png_read_end(png, nullptr);
  if (channels > wanted) {
    // In place, front to back: each pixel's output lies at or before its input.
    std::uint8_t* samples = page.samples.data();
    const std::size_t pixels = std::size_t{width} * height;
    const bool alpha = channels > colourChannels;
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint8_t* in = samples + i * channels;
      std::uint32_t rgb[3] = {in[0], in[colourChannels == 3 ? 1 : 0], in[colourChannels == 3 ? 2 : 0]};
      if (alpha) {
        const std::uint32_t a = in[colourChannels];
        for (std::uint32_t& c : rgb) c = (c * a + 255 * (255 - a) + 127) / 255;
      }
      StorePixel(samples, i, static_cast<int>(wanted), rgb[0], rgb[1], rgb[2]);
    }
    page.samples.resize(pixels * wanted);
  }
  return true;
}

// The size in the header, which libpng requires to be the first chunk, is
// checked before libpng reads anything, so that a size beyond the limits is
// reported as such (libpng's own limit would call the header invalid).
std::string HeaderSizeProblem(Bytes bytes, const Request& request) {
  constexpr std::size_t kHeaderEnd = 8 + 8 + 8;
  if (bytes.size() < kHeaderEnd || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return {};
  const auto get32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
  };
  const std::uint32_t width = get32(16);
  const std::uint32_t height = get32(20);
  // Sizes PNG does not allow at all are libpng's to report.
  if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) return {};
  return SizeProblem(width, height, 0, request);
}

}  // namespace

Result DecodePng(Bytes bytes, const Request& request) {
  if (std::string problem = HeaderSizeProblem(bytes, request); !problem.empty()) {
    return Failure(LoadError::kTooLarge, std::move(problem));
  }
  Result result;
  std::vector<png_bytep> rows;
  PngJob job;
  job.bytes = bytes;
  job.request = &request;
  job.result = &result;
  job.rows = &rows;
  job.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning, nullptr, Allocate, Release);
  if (job.png == nullptr) return Failure(LoadError::kNoMemory, "libpng could not start");
  job.info = png_create_info_struct(job.png);
  if (job.info == nullptr) {
    png_destroy_read_struct(&job.png, nullptr, nullptr);
    return Failure(LoadError::kNoMemory, "libpng could not start");
  }
  png_set_read_fn(job.png, &job, ReadFromMemory);
  // Sizes are checked by SizeProblem, with a message of their own, as soon as
  // the header is read; libpng's own limits are the same ones and hold for
  // whatever it reads before that.
  png_set_user_limits(job.png, kMaxLoadSide, kMaxLoadSide);
  png_set_chunk_malloc_max(job.png, kMaxChunkBytes);
  png_set_chunk_cache_max(job.png, kMaxKeptChunks);
  // Text, profiles, suggested palettes and the like are not used: they are
  // passed over without being held.
  static constexpr png_byte kUnused[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL\0hIST\0tIME";
  png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, kUnused, static_cast<int>(sizeof kUnused / 5));
  bool ok = false;
  try {
    ok = DecodeInside(&job);
  } catch (...) {
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    throw;
  }
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  if (ok) return result;
  if (result.error != LoadError::kNone) return Failure(result.error, std::move(result.detail));
  return Failure(LoadError::kDamaged, std::string("the PNG data is damaged: ") + job.message);
}

}  // namespace dotsmith::decode
