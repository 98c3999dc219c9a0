#pragma once
// Reads the screenshots xwd writes (X Window Dump, version 7) of a true- or direct-colour screen
// into 32-bit ARGB pixels (0xFFRRGGBB). The header is big-endian as xwd writes it; the pixels,
// of 3 or 4 bytes, are in the byte order the header names.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace desktop {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// False for anything but such a ZPixmap dump that holds all its rows.
inline bool ReadXwd(const std::string& path, Picture* picture) {
  *picture = Picture();
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  constexpr size_t kHeaderWords = 25;
  if (bytes.size() < kHeaderWords * 4) return false;
  const auto word = [&bytes](size_t i) {
    return uint32_t{bytes[i * 4]} << 24 | uint32_t{bytes[i * 4 + 1]} << 16 | uint32_t{bytes[i * 4 + 2]} << 8 |
           uint32_t{bytes[i * 4 + 3]};
  };
  const uint32_t header_size = word(0), version = word(1), format = word(2), width = word(4), height = word(5),
                 byte_order = word(7), bits = word(11), row_bytes = word(12), red = word(14), green = word(15),
                 blue = word(16), colours = word(19);
  // Where windows of other visuals stand on the root, xwd gives DirectColor (with an identity
  // colour map) and packed 24-bit pixels in rows as long as 32-bit ones.
  constexpr uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
  const uint32_t visual = word(13);
  if (version != 7 || format != kZPixmap || (visual != kTrueColor && visual != kDirectColor) ||
      (bits != 24 && bits != 32) || width == 0 || height == 0 || width > 16384 || height > 16384 || red == 0 ||
      green == 0 || blue == 0)
    return false;
  const uint32_t pixel_bytes = bits / 8;
  if (row_bytes < width * pixel_bytes) return false;
  const uint64_t start = uint64_t{header_size} + uint64_t{colours} * 12;
  if (start + uint64_t{row_bytes} * height > bytes.size()) return false;
  const auto shift = [](uint32_t mask) {
    int s = 0;
    while (!(mask & 1)) mask >>= 1, ++s;
    return s;
  };
  const int red_shift = shift(red), green_shift = shift(green), blue_shift = shift(blue);
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->argb.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = bytes.data() + start + uint64_t{row_bytes} * y;
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * pixel_bytes;
      uint32_t v = 0;
      for (uint32_t i = 0; i < pixel_bytes; ++i)
        v |= uint32_t{p[byte_order == 0 ? i : pixel_bytes - 1 - i]} << (8 * i);
      const uint32_t r = (v & red) >> red_shift, g = (v & green) >> green_shift, b = (v & blue) >> blue_shift;
      picture->argb[static_cast<size_t>(y) * width + x] = 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    }
  }
  return true;
}

}  // namespace desktop
