#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "framework/graphics/ImageLib.h"
#include "framework/graphics/ImageLibFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

namespace ImageLib {
namespace {

constexpr size_t kSourceBlock = 4096;

// The most pixels one byte of compressed data can stand for. Huffman-coded data, sequential or
// progressive, spends at least one bit on the DC code of every 8 x 8 block of every component;
// the sparsest layout libjpeg takes, two components sampled 4 x 1 and 1 x 4, covers 32 x 32
// pixels with 8 blocks: 128 pixels a bit. (The flattest image an encoder makes, grey and
// progressive with optimised tables, comes to about 256 pixels a byte.) Beyond the bound the
// file cannot fill the size it declares, and libjpeg would make up the rest, at full cost.
constexpr uint64_t kMaxPixelsPerDataByte = 128 * 8;

// The library's errors jump back to the caller; its messages are not printed.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
void NoOutput(j_common_ptr) {}

void UseQuietErrors(jpeg_error_mgr& pub) {
  jpeg_std_error(&pub);
  pub.error_exit = ErrorExit;
  pub.output_message = NoOutput;
}

// Reads the compressed data through the file layer in blocks.
struct PakSource {
  jpeg_source_mgr pub;
  PakFile* file;
  bool start_of_file;
  bool ended;  // a skip could not be made: only the end marker follows
  JOCTET buffer[kSourceBlock];
};

void InitSource(j_decompress_ptr cinfo) {
  PakSource* src = reinterpret_cast<PakSource*>(cinfo->src);
  src->start_of_file = true;
  src->ended = false;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  PakSource* src = reinterpret_cast<PakSource*>(cinfo->src);
  ++gJpegInputRefills;
  size_t n = src->ended ? 0 : PakReadFile(src->buffer, 1, kSourceBlock, src->file);
  if (n == 0) {
    if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->start_of_file = false;
  return TRUE;
}

// libjpeg's signature takes a long.
// A skip past the buffer moves the file in one step (a damaged length may ask for up to 64 KiB
// beyond the end; refilling to get there took thousands of reads of the end marker).
void SkipInputData(j_decompress_ptr cinfo, long count) {
  PakSource* src = reinterpret_cast<PakSource*>(cinfo->src);
  if (count <= 0) return;
  const size_t wanted = static_cast<size_t>(count);
  if (wanted <= src->pub.bytes_in_buffer) {
    src->pub.next_input_byte += wanted;
    src->pub.bytes_in_buffer -= wanted;
    return;
  }
  const int64_t beyond = static_cast<int64_t>(wanted - src->pub.bytes_in_buffer);
  src->pub.next_input_byte += src->pub.bytes_in_buffer;
  src->pub.bytes_in_buffer = 0;  // the next read refills
  if (PakSeekFile(src->file, beyond, SEEK_CUR) != 0) src->ended = true;
  src->start_of_file = false;
}

void TermSource(j_decompress_ptr) {}

// Things that must outlive a long jump out of libjpeg, made before the jump target is set.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  PakSource source;
  std::unique_ptr<Image> image;
};

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  unsigned char* out = nullptr;
  unsigned long out_size = 0;  // libjpeg's type
  std::vector<JSAMPLE> row;
  ~EncodeState() { std::free(out); }
};

uint32_t CmykToPixel(const JSAMPLE* p, bool inverted) {
  // Adobe writes CMYK inverted: the stored values are 255 - ink.
  const uint32_t c = inverted ? p[0] : 255 - p[0];
  const uint32_t m = inverted ? p[1] : 255 - p[1];
  const uint32_t y = inverted ? p[2] : 255 - p[2];
  const uint32_t k = inverted ? p[3] : 255 - p[3];
  return 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
}

}  // namespace

std::atomic<uint64_t> gJpegInputRefills{0};

std::unique_ptr<Image> GetJPEGImage(const std::string& name) {
  ImageFileReader in(name);
  if (!in.ok()) return nullptr;
  const auto state = std::make_unique<DecodeState>();
  jpeg_decompress_struct* cinfo = &state->cinfo;
  UseQuietErrors(state->err.pub);
  cinfo->err = &state->err.pub;
  if (setjmp(state->err.jump)) {
    jpeg_destroy_decompress(cinfo);
    return nullptr;
  }
  jpeg_create_decompress(cinfo);
  state->source.file = in.file();
  state->source.pub.init_source = InitSource;
  state->source.pub.fill_input_buffer = FillInputBuffer;
  state->source.pub.skip_input_data = SkipInputData;
  state->source.pub.resync_to_restart = jpeg_resync_to_restart;
  state->source.pub.term_source = TermSource;
  state->source.pub.bytes_in_buffer = 0;
  state->source.pub.next_input_byte = nullptr;
  cinfo->src = &state->source.pub;

  jpeg_read_header(cinfo, TRUE);
  const int components = cinfo->num_components;
  if (components == 1) {
    cinfo->out_color_space = JCS_GRAYSCALE;
  } else if (components == 3) {
    cinfo->out_color_space = JCS_RGB;
  } else if (components == 4) {
    cinfo->out_color_space = JCS_CMYK;
  } else {
    jpeg_destroy_decompress(cinfo);
    return nullptr;
  }
  // Arithmetic coding can spend far less than a bit on a whole block, so its data bounds no size;
  // encoders write it only when asked, many decoders refuse it, and so does this one.
  const uint64_t pixels = uint64_t(cinfo->image_width) * cinfo->image_height;
  const uint64_t data_bytes = state->source.pub.bytes_in_buffer + static_cast<uint64_t>(in.Remaining());
  if (pixels > gMaxImagePixels || cinfo->arith_code || pixels > (data_bytes + 1) * kMaxPixelsPerDataByte) {
    jpeg_destroy_decompress(cinfo);
    return nullptr;
  }
  jpeg_start_decompress(cinfo);
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  const int channels = cinfo->output_components;
  const bool inverted = cinfo->saw_Adobe_marker;
  state->image = std::make_unique<Image>(width, height, PixelBuffer::Unzeroed{});
  JSAMPARRAY line = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(width * channels), 1);
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    jpeg_read_scanlines(cinfo, line, 1);
    uint32_t* out = state->image->bits.data() + size_t(y) * width;
    const JSAMPLE* p = line[0];
    for (int x = 0; x < width; ++x, p += channels) {
      if (channels == 1) {
        out[x] = 0xFF000000u | (uint32_t(p[0]) * 0x010101u);
      } else if (channels == 3) {
        out[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      } else {
        out[x] = CmykToPixel(p, inverted);
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return std::move(state->image);
}

bool SaveJpeg(const std::string& name, const Image& image) {
  if (image.width <= 0 || image.height <= 0 || image.bits.size() < size_t(image.width) * image.height) return false;
  const auto state = std::make_unique<EncodeState>();
  jpeg_compress_struct* cinfo = &state->cinfo;
  UseQuietErrors(state->err.pub);
  cinfo->err = &state->err.pub;
  state->row.resize(size_t(image.width) * 3);
  if (setjmp(state->err.jump)) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, &state->out, &state->out_size);
  cinfo->image_width = static_cast<JDIMENSION>(image.width);
  cinfo->image_height = static_cast<JDIMENSION>(image.height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, 80, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* src = image.bits.data() + size_t(y) * image.width;
    JSAMPLE* row = state->row.data();
    for (int x = 0; x < image.width; ++x) {
      row[x * 3] = static_cast<JSAMPLE>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<JSAMPLE>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<JSAMPLE>(src[x]);
    }
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return plat::WriteFileAtomically(plat::ResolveFileName(name), state->out, state->out_size);
}

}  // namespace ImageLib
