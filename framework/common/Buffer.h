#pragma once
// A growable byte array written and read as a stream of bits. Writing always appends at the
// end; reading moves its own position from the start. Bits are packed from the lowest bit of
// each byte upward, so a byte written at any bit position occupies the next eight bits, and
// multi-byte values go lowest byte first.
#include <cstdint>
#include <string>
#include <vector>

namespace Kite {

class Buffer {
 public:
  Buffer() = default;
  virtual ~Buffer() = default;

  void WriteByte(uint8_t value);
  // The count (0 to 32) lowest bits of the value, lowest first.
  void WriteBits(uint32_t value, int count);
  void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
  void WriteInt32(int32_t value);
  // The length as 16 bits, then the bytes. Only strings shorter than 32768 bytes read back.
  void WriteString(const std::string& text);
  void WriteBytes(const void* data, int count);
  // Replaces the content; the read and write positions stay where they were.
  void Assign(const void* data, int count);

  // Past the end a byte reads as 0 and a bit read stops early; reading never fails.
  uint8_t ReadByte();
  uint32_t ReadBits(int count, bool sign_extend);
  bool ReadBool() { return ReadByte() != 0; }
  int32_t ReadInt32();
  void ReadBytes(void* data, int count);
  std::string ReadString();

  void Rewind() { read_position_ = 0; }
  // Back (or on) to a position taken from GetReadPosition, kept within the written bits.
  void SetReadPosition(int bit_position) {
    read_position_ = bit_position < 0 ? 0 : (bit_position > bit_size_ ? bit_size_ : bit_position);
  }
  void Clear();
  // Null when there are no bytes.
  const uint8_t* GetData() const { return data_.empty() ? nullptr : data_.data(); }
  int GetByteLength() const { return (bit_size_ + 7) / 8; }
  int GetBitSize() const { return bit_size_; }
  int GetReadPosition() const { return read_position_; }
  bool IsAtEnd() const { return read_position_ >= bit_size_; }

 private:
  void GrowTo(int position);
  uint8_t& ByteAt(int bit_position);

  std::vector<uint8_t> data_;
  int32_t bit_size_ = 0;
  int32_t read_position_ = 0;
  int32_t write_position_ = 0;
};

}  // namespace Kite
