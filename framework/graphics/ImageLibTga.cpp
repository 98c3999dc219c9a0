/*
 * Loads a 32-bit TGA by reading its header field by field, checking the size against the pixel
 * limit and the bytes left, then packing each row into ARGB words.
 */
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/ImageLibFile.h"

namespace ImageLib {

// Uncompressed 32-bit files only, top row first, without identification field or colour map.
std::unique_ptr<Image> GetTGAImage(const std::string& name) {
  ImageFileReader in(name);
  if (!in.ok()) return nullptr;
  uint8_t id_length, map_type, image_type, map_entry_size, depth, descriptor;
  uint16_t map_first, map_length, x_origin, y_origin, width, height;
  // The fields follow file order, 18 bytes in all, which leaves the reader at the first pixel; the
  // first short read ends the chain.
  if (!in.U8(id_length) || !in.U8(map_type) || !in.U8(image_type) || !in.U16(map_first) || !in.U16(map_length) ||
      !in.U8(map_entry_size) || !in.U16(x_origin) || !in.U16(y_origin) || !in.U16(width) || !in.U16(height) ||
      !in.U8(depth) || !in.U8(descriptor)) {
    return nullptr;
  }
  if (depth != 32) return nullptr;
  const uint64_t pixels = uint64_t(width) * height;
  // Checked before allocating, in 64 bits because 65535 * 65535 * 4 overflows 32. A 64 x 64 image
  // needs 16384 bytes left.
  if (pixels > gMaxImagePixels || pixels * 4 > static_cast<uint64_t>(in.Remaining())) return nullptr;

  auto image = std::make_unique<Image>(width, height, PixelBuffer::Unzeroed{});
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int y = 0; y < height; ++y) {
    if (!in.Read(row.data(), row.size())) return nullptr;
    uint32_t* out = image->bits.data() + size_t(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &row[size_t(x) * 4];  // blue, green, red, alpha
      // Bytes 20 40 FF 80 become 0x80FF4020.
      out[x] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
  }
  return image;
}

}  // namespace ImageLib
