/*
 * Decodes a PNG into an image of A8R8G8B8 words and encodes such an image as a PNG. GetPNGImage
 * and SavePng each hook libpng up to the small callbacks above them, which fetch bytes from the
 * pak file or append them to a string. A libpng error passes through QuietError and lands at the
 * setjmp of the running function, which frees libpng's structures and returns null or false.
 * Buffers in use during such a jump belong to ReadState or WriteState, so they are freed on that
 * return as well.
 */
#include <png.h>

#include <csetjmp>

#include "framework/graphics/ImageLib.h"
#include "framework/graphics/ImageLibFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

namespace ImageLib {
namespace {

// Deflate cannot expand its input by more than about 1032 times; a declared size whose rows
// need more than that of the bytes left is refused before its buffer is made.
constexpr uint64_t kMaxInflateRatio = 1040;

void ReadThroughPak(png_structp png, png_bytep data, png_size_t length) {
  PakFile* file = static_cast<PakFile*>(png_get_io_ptr(png));
  // A short read is raised as an error, so a truncated file ends at the setjmp in GetPNGImage
  // instead of leaving rows half filled.
  if (PakReadFile(data, 1, length, file) != length) png_error(png, "Read Error");
}

// libpng's own handlers print; the readers and writers report nothing themselves.
void QuietWarning(png_structp, png_const_charp) {}
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Everything that must outlive a long jump out of libpng lives here, made before the jump
// target is set and never replaced after it.
struct ReadState {
  std::vector<png_bytep> rows;
  std::unique_ptr<Image> image;
};

// Rows are read straight into the image's words as blue, green, red, alpha bytes, which a
// little-endian word holds as A8R8G8B8.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the reader fills A8R8G8B8 words byte by byte");
struct WriteState {
  std::string encoded;
  std::vector<uint8_t> row;
};

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

}  // namespace

std::unique_ptr<Image> GetPNGImage(const std::string& name) {
  ImageFileReader in(name);
  if (!in.ok()) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  const auto state = std::make_unique<ReadState>();
  // Must come before the first call that can fail. png, info and state are not assigned again
  // before a jump, so their values still hold when control returns here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, in.file(), ReadThroughPak);
  // Sides above 32767 make png_read_info fail, so the later casts of width and height to int keep
  // their values.
  png_set_user_limits(png, 0x7FFF, 0x7FFF);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, color_type = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &color_type, &interlace, nullptr, nullptr);
  const uint64_t pixels = uint64_t(width) * height;
  // Each row carries one filter byte besides its pixels. The row size is taken before the
  // conversions below, so it is the file's own: a 100 x 100 RGB image of 8-bit samples needs 100 *
  // 301 = 30100 bytes, and is refused with 27 bytes left (28 * 1040 = 29120) but not with 28.
  const uint64_t raw_bytes = uint64_t(height) * (png_get_rowbytes(png, info) + 1);
  if (pixels > gMaxImagePixels || raw_bytes > (uint64_t(in.Remaining()) + 1) * kMaxInflateRatio) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  // Together these bring every colour type and depth to four bytes a pixel, the size the row
  // pointers below assume; pictures without alpha get 0xFF.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  state->image = std::make_unique<Image>(static_cast<int>(width), static_cast<int>(height), PixelBuffer::Unzeroed{});
  state->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    state->rows[y] = reinterpret_cast<png_bytep>(state->image->bits.data() + size_t(y) * width);
  png_read_image(png, state->rows.data());
  // Reads on to the end chunk, so a file cut off after its last row is refused too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return std::move(state->image);
}

bool SavePng(const std::string& name, const Image& image) {
  // The rows are read straight from bits, so it must hold at least width * height words.
  if (image.width <= 0 || image.height <= 0 || image.bits.size() < size_t(image.width) * image.height) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const auto state = std::make_unique<WriteState>();
  state->row.resize(size_t(image.width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state->encoded, AppendToString, NoFlush);
  png_color_8 sig_bit = {8, 8, 8, 0, 8};
  png_set_sBIT(png, info, &sig_bit);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* src = image.bits.data() + size_t(y) * image.width;
    uint8_t* row = state->row.data();
    for (int x = 0; x < image.width; ++x) {
      // libpng expects red, green, blue, alpha bytes: 0x80FF4020 is written as FF 40 20 80.
      row[x * 4] = static_cast<uint8_t>(src[x] >> 16);
      row[x * 4 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(src[x]);
      row[x * 4 + 3] = static_cast<uint8_t>(src[x] >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The file is touched only once the whole PNG is in memory, so a failed encoding leaves an
  // existing file as it was.
  return plat::WriteFileAtomically(plat::ResolveFileName(name), state->encoded);
}

}  // namespace ImageLib
