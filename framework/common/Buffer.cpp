/*
 * Packs values into a byte vector at any bit offset and takes them out again. WriteByte and
 * WriteBits move the write position and raise the bit size, and the longer writers are loops over
 * WriteByte. ReadByte and ReadBits move a separate read position, so the reads must repeat the
 * order and widths of the writes. The bounds checks on reading use the bytes held, not the exact
 * bit size.
 */
#include "framework/common/Buffer.h"

#include <cstring>

namespace Kite {

void Buffer::GrowTo(int position) {
  // Assign sets the size without moving the write position, so a write that ends below the size
  // must not lower it.
  if (position > bit_size_) bit_size_ = position;
}

uint8_t& Buffer::ByteAt(int bit_position) {
  // Only an Assign that left the write position past the new content gets here without the byte.
  const size_t index = static_cast<size_t>(bit_position / 8);
  if (index >= data_.size()) data_.resize(index + 1);
  return data_[index];
}

void Buffer::WriteByte(uint8_t value) {
  const int shift = write_position_ % 8;
  if (shift == 0) {
    data_.push_back(value);
  } else {
    uint8_t& last = ByteAt(write_position_);
    // The low bits of the value fill the free top of the current byte and the rest starts a new
    // one: at shift 3, 0xFF adds 0xF8 here and pushes 0x07.
    last = static_cast<uint8_t>(last | (value << shift));
    data_.push_back(static_cast<uint8_t>(value >> (8 - shift)));
  }
  write_position_ += 8;
  GrowTo(write_position_);
}

void Buffer::WriteBits(uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    // At a byte boundary a zero byte is added first, so clear bits need no store.
    if (write_position_ % 8 == 0) data_.push_back(0);
    if ((value >> i) & 1u) ByteAt(write_position_) |= static_cast<uint8_t>(1u << (write_position_ % 8));
    ++write_position_;
  }
  GrowTo(write_position_);
}

void Buffer::WriteInt32(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(bits >> (8 * i)));
}

void Buffer::WriteString(const std::string& text) {
  const size_t length = text.size();
  WriteByte(static_cast<uint8_t>(length & 0xFF));
  WriteByte(static_cast<uint8_t>((length >> 8) & 0xFF));
  for (char c : text) WriteByte(static_cast<uint8_t>(c));
}

void Buffer::WriteBytes(const void* data, int count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (int i = 0; i < count; ++i) WriteByte(bytes[i]);
}

void Buffer::Assign(const void* data, int count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // A count of zero or less empties the content.
  data_.assign(bytes, bytes + (count > 0 ? count : 0));
  bit_size_ = 8 * static_cast<int32_t>(data_.size());
}

uint8_t Buffer::ReadByte() {
  const int p = read_position_;
  // Rounding up finds the last byte needed: at bit 3 that is byte 1. If it is missing, the
  // position stays put, so further byte reads also give 0.
  if (static_cast<size_t>((p + 7) / 8) >= data_.size()) return 0;
  const int shift = p % 8;
  const size_t index = static_cast<size_t>(p / 8);
  uint8_t result = data_[index];
  if (shift != 0) result = static_cast<uint8_t>((data_[index] >> shift) | (data_[index + 1] << (8 - shift)));
  read_position_ += 8;
  return result;
}

uint32_t Buffer::ReadBits(int count, bool sign_extend) {
  uint32_t result = 0;
  bool last = false;
  for (int i = 0; i < count; ++i) {
    const size_t index = static_cast<size_t>(read_position_ / 8);
    if (index >= data_.size()) break;
    last = (data_[index] >> (read_position_ % 8)) & 1u;
    if (last) result |= 1u << i;
    ++read_position_;
  }
  // The last bit read is the sign: six bits 111101 become 0xFFFFFFFD, or -3. A count of 32 is left
  // out because shifting by the full width is undefined.
  if (sign_extend && last && count < 32) result |= ~0u << count;
  return result;
}

int32_t Buffer::ReadInt32() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
  return static_cast<int32_t>(value);
}

void Buffer::ReadBytes(void* data, int count) {
  uint8_t* bytes = static_cast<uint8_t*>(data);
  for (int i = 0; i < count; ++i) bytes[i] = ReadByte();
}

std::string Buffer::ReadString() {
  const int low = ReadByte();
  const int high = ReadByte();
  // Only the two length bytes have been consumed at this point.
  if (high >= 0x80) return std::string();
  const int length = low | (high << 8);
  if (length == 0) return std::string();
  std::string text;
  text.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) text += static_cast<char>(ReadByte());
  return text;
}

void Buffer::Clear() {
  data_.clear();
  bit_size_ = 0;
  read_position_ = 0;
  write_position_ = 0;
}

}  // namespace Kite
