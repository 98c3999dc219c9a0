#pragma once
// Small image files made in the tests: GIF (with a real LZW encoder), TGA, PNG of any libpng
// colour type, depth and interlacing, and JPEG of one, three or four components.
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kite_test {

inline void PutU16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Packs LZW codes least significant bit first into 255-byte data sub-blocks.
class GifCodeWriter {
 public:
  void Put(int code, int bits) {
    acc_ |= static_cast<uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_ += static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  std::string Finish() {
    if (count_ > 0) bytes_ += static_cast<char>(acc_ & 0xFF);
    std::string out;
    for (size_t i = 0; i < bytes_.size(); i += 255) {
      const size_t n = std::min<size_t>(255, bytes_.size() - i);
      out += static_cast<char>(n);
      out += bytes_.substr(i, n);
    }
    out += '\0';
    return out;
  }

 private:
  std::string bytes_;
  uint32_t acc_ = 0;
  int count_ = 0;
};

// LZW data (minimum code size byte and sub-blocks) for the indices; a clear code is sent
// whenever the table is full.
inline std::string GifLzw(const std::vector<uint8_t>& indices, int min_size) {
  const int clear = 1 << min_size;
  GifCodeWriter w;
  int size = min_size + 1;
  int next = clear + 2;
  std::map<std::pair<int, uint8_t>, int> table;
  w.Put(clear, size);
  int prefix = -1;
  for (uint8_t k : indices) {
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    auto it = table.find({prefix, k});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    w.Put(prefix, size);
    if (next < 4096) {
      table[{prefix, k}] = next++;
      if (next == (1 << size) + 1 && size < 12) ++size;
    } else {
      w.Put(clear, size);
      table.clear();
      size = min_size + 1;
      next = clear + 2;
    }
    prefix = k;
  }
  if (prefix >= 0) w.Put(prefix, size);
  // The decoder adds its entry for the last code (it runs one entry behind) before the end code.
  if (next == (1 << size) && size < 12) ++size;
  w.Put(clear + 1, size);
  return std::string(1, static_cast<char>(min_size)) + w.Finish();
}

struct GifSpec {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB, padded to a power of two
  std::vector<uint8_t> indices;   // in file order (interlaced images: pass order)
  int transparent = -1;
  bool interlaced = false;
  bool local_table = false;
  int min_size = 8;
};

inline std::string MakeGif(const GifSpec& g) {
  int bits = 1;
  while ((1 << bits) < static_cast<int>(g.palette.size())) ++bits;
  std::string table;
  for (int i = 0; i < (1 << bits); ++i) {
    const uint32_t c = i < static_cast<int>(g.palette.size()) ? g.palette[i] : 0;
    table += static_cast<char>(c >> 16);
    table += static_cast<char>(c >> 8);
    table += static_cast<char>(c);
  }
  const char table_flags = static_cast<char>(0x80 | (bits - 1));
  std::string out = "GIF89a";
  PutU16(out, g.width);
  PutU16(out, g.height);
  out += g.local_table ? '\0' : table_flags;
  out += '\0';
  out += '\0';
  if (!g.local_table) out += table;
  out += std::string("!\xFE\x03hi!\0", 7);  // a comment extension
  if (g.transparent >= 0) {
    out += std::string("!\xF9\x04\x01\0\0", 6);
    out += static_cast<char>(g.transparent);
    out += '\0';
  }
  out += ',';
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, g.width);
  PutU16(out, g.height);
  out += static_cast<char>((g.local_table ? table_flags : 0) | (g.interlaced ? 0x40 : 0));
  if (g.local_table) out += table;
  out += GifLzw(g.indices, g.min_size);
  out += ';';
  return out;
}

// Uncompressed TGA with the given depth; pixels 0xAARRGGBB stored blue, green, red, alpha.
inline std::string MakeTga(int width, int height, const std::vector<uint32_t>& pixels, int depth = 32) {
  std::string out(12, '\0');
  out[2] = 2;
  PutU16(out, width);
  PutU16(out, height);
  out += static_cast<char>(depth);
  out += static_cast<char>(depth == 32 ? 0x28 : 0x20);
  for (uint32_t p : pixels) {
    for (int i = 0; i < depth / 8; ++i) out += static_cast<char>((p >> (8 * i)) & 0xFF);
  }
  return out;
}

// A PNG of the given libpng colour type and bit depth; rows hold the file's own samples.
inline std::string MakePng(int width, int height, int color_type, int depth, bool interlaced,
                           const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette = {},
                           const std::vector<uint8_t>& trns = {}) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, depth, color_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (color_type == PNG_COLOR_TYPE_PALETTE && !trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> row_ptrs;
  for (const auto& r : rows) row_ptrs.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, row_ptrs.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

enum class JpegCoding { kBaseline, kProgressive, kArithmetic };

// A JPEG of 1, 3 or 4 components from interleaved samples; progressive with optimised tables, or
// arithmetic-coded, when asked.
inline std::string MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                            int quality = 100, JpegCoding coding = JpegCoding::kBaseline) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;  // libjpeg's type
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (coding == JpegCoding::kProgressive) {
    jpeg_simple_progression(&cinfo);
    cinfo.optimize_coding = TRUE;
  }
  if (coding == JpegCoding::kArithmetic) cinfo.arith_code = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(cinfo.next_scanline) * width * components]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace kite_test
