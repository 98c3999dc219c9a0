#include <cstring>

#include "framework/graphics/ImageLib.h"
#include "framework/graphics/ImageLibFile.h"

namespace ImageLib {
namespace {

constexpr int kMaxCodes = 4096;
// The most pixels one byte of LZW data can stand for (12-bit codes of strings up to 4096
// long need at least 3 bits each); a declared size beyond that cannot be filled by the file.
constexpr uint64_t kMaxPixelsPerDataByte = 4096 * 8 / 3 + 1;

struct ColorTable {
  uint32_t entries[256] = {};
  int count = 0;
};

bool ReadColorTable(ImageFileReader& in, uint8_t flags, ColorTable& table) {
  table.count = 2 << (flags & 7);
  uint8_t rgb[256 * 3];
  if (!in.Read(rgb, size_t(table.count) * 3)) return false;
  for (int i = 0; i < table.count; ++i) {
    table.entries[i] = 0xFF000000u | (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
  }
  return true;
}

// Reads data sub-blocks to the terminating empty one; the first block's bytes are kept.
bool ReadSubBlocks(ImageFileReader& in, std::vector<uint8_t>* first) {
  bool is_first = true;
  for (;;) {
    uint8_t length;
    if (!in.U8(length)) return false;
    if (length == 0) return true;
    uint8_t data[255];
    if (!in.Read(data, length)) return false;
    if (is_first && first) first->assign(data, data + length);
    is_first = false;
  }
}

// LZW codes, least significant bit first, from the image's data sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(ImageFileReader& in) : in_(in) {}

  bool Next(int bits, int& code) {
    while (count_ < bits) {
      if (pos_ == length_ && !Refill()) return false;
      acc_ |= uint32_t(block_[pos_++]) << count_;
      count_ += 8;
    }
    code = static_cast<int>(acc_ & ((1u << bits) - 1));
    acc_ >>= bits;
    count_ -= bits;
    return true;
  }

 private:
  bool Refill() {
    if (done_) return false;
    uint8_t length;
    if (!in_.U8(length) || length == 0 || !in_.Read(block_, length)) {
      done_ = true;
      return false;
    }
    length_ = length;
    pos_ = 0;
    return true;
  }

  ImageFileReader& in_;
  uint8_t block_[255];
  int length_ = 0;
  int pos_ = 0;
  uint32_t acc_ = 0;
  int count_ = 0;
  bool done_ = false;
};

// Where decoded pixels go: rows from the top, or the four passes of an interlaced image.
class RowWalker {
 public:
  RowWalker(int width, int height, bool interlaced) : width_(width), height_(height), interlaced_(interlaced) {}

  // The index of the next pixel, or -1 once the image is full.
  int64_t Next() {
    if (row_ >= height_) return -1;
    const int64_t at = int64_t(row_) * width_ + x_;
    if (++x_ == width_) {
      x_ = 0;
      AdvanceRow();
    }
    return at;
  }

 private:
  void AdvanceRow() {
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += kStep[pass_];
    while (row_ >= height_ && ++pass_ < 4) row_ = kStart[pass_];
  }

  int width_;
  int height_;
  bool interlaced_;
  int row_ = 0;
  int x_ = 0;
  int pass_ = 0;
};

void DecodeLzw(CodeReader& codes, int min_size, RowWalker& rows, const ColorTable& table, int transparent,
               Image& image) {
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint8_t stack[kMaxCodes + 1];
  const int clear = 1 << min_size;
  const int end = clear + 1;
  int next_free = clear + 2;
  int size = min_size + 1;
  int prev = -1;
  uint8_t first_byte = 0;

  auto emit = [&](uint8_t index) {
    const int64_t at = rows.Next();
    if (at < 0) return false;
    uint32_t pixel = 0;
    if (index != transparent && index < table.count) pixel = table.entries[index];
    image.bits[size_t(at)] = pixel;
    return true;
  };

  int code;
  while (codes.Next(size, code)) {
    if (code == clear) {
      size = min_size + 1;
      next_free = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end || code > next_free) return;
    if (prev < 0) {
      if (code >= clear) return;  // the first code after a clear must be a byte
      first_byte = static_cast<uint8_t>(code);
      prev = code;
      if (!emit(first_byte)) return;
      continue;
    }
    const int in_code = code;
    int sp = 0;
    if (code == next_free) {  // the previous string plus its own first byte
      if (next_free >= kMaxCodes) return;
      stack[sp++] = first_byte;
      code = prev;
    }
    while (code > end) {  // table entries; each prefix is an earlier entry
      stack[sp++] = suffix[code];
      code = prefix[code];
    }
    if (code >= clear) return;  // a chain that reaches the clear or end code is damaged
    first_byte = static_cast<uint8_t>(code);
    stack[sp++] = first_byte;
    if (next_free < kMaxCodes) {
      prefix[next_free] = static_cast<uint16_t>(prev);
      suffix[next_free] = first_byte;
      ++next_free;
      if ((next_free & (next_free - 1)) == 0 && next_free < kMaxCodes) ++size;
    }
    prev = in_code;
    while (sp > 0) {
      if (!emit(stack[--sp])) return;
    }
  }
}

}  // namespace

std::unique_ptr<Image> GetGIFImage(const std::string& name) {
  ImageFileReader in(name);
  if (!in.ok()) return nullptr;
  uint8_t signature[6];
  if (!in.Read(signature, 6) || (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0)) {
    return nullptr;
  }
  uint8_t screen[7];
  if (!in.Read(screen, 7)) return nullptr;
  ColorTable global;
  if ((screen[4] & 0x80) && !ReadColorTable(in, screen[4], global)) return nullptr;

  int transparent = -1;
  for (;;) {
    uint8_t introducer;
    if (!in.U8(introducer) || introducer == ';') return nullptr;
    if (introducer == ',') break;
    if (introducer != '!') continue;
    uint8_t label;
    if (!in.U8(label)) return nullptr;
    std::vector<uint8_t> data;
    if (!ReadSubBlocks(in, &data)) return nullptr;
    if (label == 0xF9 && data.size() >= 4 && (data[0] & 1)) transparent = data[3];
  }

  uint8_t desc[9];
  if (!in.Read(desc, 9)) return nullptr;
  const int width = desc[4] | (desc[5] << 8);
  const int height = desc[6] | (desc[7] << 8);
  const uint8_t flags = desc[8];
  if (width == 0 || height == 0) return nullptr;
  ColorTable local;
  if ((flags & 0x80) && !ReadColorTable(in, flags, local)) return nullptr;
  const ColorTable& table = (flags & 0x80) ? local : global;

  uint8_t min_size;
  if (!in.U8(min_size) || min_size > 11) return nullptr;
  const uint64_t pixels = uint64_t(width) * height;
  if (pixels > gMaxImagePixels || pixels > (uint64_t(in.Remaining()) + 1) * kMaxPixelsPerDataByte) return nullptr;

  auto image = std::make_unique<Image>(width, height);
  CodeReader codes(in);
  RowWalker rows(width, height, (flags & 0x40) != 0);
  DecodeLzw(codes, min_size, rows, table, transparent, *image);
  return image;
}

}  // namespace ImageLib
