/*
 * Exercises a bit buffer by writing values, then comparing its raw bytes and what reads give back.
 * Writes append at the end while reads advance a position of their own, so one buffer can be
 * filled and then read from the start. Reads must ask for the same kinds and widths in the order
 * written, since the bits carry no type marks.
 */
#include "framework/common/Buffer.h"

#include <gtest/gtest.h>

namespace Kite {
namespace {

// GetData gives null for an unfilled buffer, so that case becomes an empty vector instead of
// pointer arithmetic on null.
std::vector<uint8_t> Bytes(const Buffer& b) {
  const uint8_t* p = b.GetData();
  return p ? std::vector<uint8_t>(p, p + b.GetByteLength()) : std::vector<uint8_t>();
}

TEST(Buffer, BitsArePackedLowestFirstAndBytesStraddle) {
  Buffer b;
  b.WriteBits(5, 3);
  b.WriteByte(0xFF);
  // 5 is 101 in bits 0 to 2. Five ones of 0xFF complete 0xFD and the other three spill into the
  // next byte as 0x07.
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFD, 0x07}));
  EXPECT_EQ(b.GetBitSize(), 11);
  EXPECT_EQ(b.GetByteLength(), 2);
  EXPECT_EQ(b.ReadBits(3, false), 5u);
  EXPECT_EQ(b.ReadByte(), 255);
  EXPECT_TRUE(b.IsAtEnd());
}

TEST(Buffer, SignExtension) {
  Buffer b;
  b.WriteBits(0x9, 4);  // bits 1, 0, 0, 1 lowest first
  b.WriteBits(0x9, 4);
  // The top bit of the four is set, so the value read is 9 - 16 = -7.
  EXPECT_EQ(static_cast<int32_t>(b.ReadBits(4, true)), -7);
  EXPECT_EQ(b.ReadBits(4, false), 9u);
  b.Clear();
  b.WriteBits(0xFFFFFFFFu, 32);
  EXPECT_EQ(b.ReadBits(32, true), 0xFFFFFFFFu);
}

TEST(Buffer, WordsGoLowestByteFirstAtAnyBitPosition) {
  Buffer b;
  b.WriteInt32(0x12345678);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  b.WriteBits(1, 1);
  b.WriteInt32(-2);
  b.WriteBool(true);
  b.WriteString("hi");
  const uint8_t raw[3] = {1, 2, 250};
  b.WriteBytes(raw, 3);

  EXPECT_EQ(b.ReadInt32(), 0x12345678);
  EXPECT_EQ(b.ReadBits(1, false), 1u);
  EXPECT_EQ(b.ReadInt32(), -2);
  EXPECT_TRUE(b.ReadBool());
  EXPECT_EQ(b.ReadString(), "hi");
  uint8_t back[3] = {};
  b.ReadBytes(back, 3);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(raw, raw + 3));
  EXPECT_TRUE(b.IsAtEnd());
}

TEST(Buffer, StringsFrom32768BytesOnReadBackEmpty) {
  for (size_t n : {32767u, 32768u, 40000u}) {
    Buffer b;
    const std::string text(n, 'q');
    b.WriteString(text);
    // Two length bytes precede the text, low byte first: 40000 is 0x9C40, stored as 0x40, 0x9C.
    EXPECT_EQ(b.GetByteLength(), static_cast<int>(n + 2));
    EXPECT_EQ(Bytes(b)[0], n & 0xFF);
    EXPECT_EQ(Bytes(b)[1], (n >> 8) & 0xFF);
    const std::string back = b.ReadString();
    if (n < 32768) {
      EXPECT_EQ(back, text);
    } else {
      EXPECT_EQ(back, "") << n;
      EXPECT_EQ(b.GetReadPosition(), 16) << n;  // stands before the first byte of the text
    }
  }
}

TEST(Buffer, ReadingPastTheEndGivesZeroAndNeverFails) {
  Buffer b;
  EXPECT_TRUE(b.IsAtEnd());
  EXPECT_EQ(b.GetData(), nullptr);
  EXPECT_EQ(b.ReadByte(), 0);
  EXPECT_EQ(b.GetReadPosition(), 0);
  b.WriteBits(3, 2);
  b.WriteByte(0xAB);  // spans two bytes
  // 3 + (0xAB << 2) is 0x2AF. Its low nine bits are 0xAF and the bit left at position 9 is a 1.
  EXPECT_EQ(b.ReadBits(9, false), 0xAFu);
  EXPECT_EQ(b.ReadByte(), 0);  // would need a third byte
  EXPECT_EQ(b.GetReadPosition(), 9);
  EXPECT_EQ(b.ReadBits(10, true), 1u);  // stops at the last stored byte; last bit 0, no extension
  EXPECT_EQ(b.GetReadPosition(), 16);
  Buffer truncated;
  const uint8_t damaged[3] = {50, 0, 'a'};  // claims 50 bytes, holds one
  truncated.Assign(damaged, 3);
  EXPECT_EQ(truncated.ReadString(), std::string("a") + std::string(49, '\0'));
}

TEST(Buffer, AssignReplacesContentButNotPositions) {
  Buffer b;
  b.WriteByte(9);
  EXPECT_EQ(b.ReadByte(), 9);
  const uint8_t bytes[3] = {1, 2, 3};
  b.Assign(bytes, 3);
  EXPECT_EQ(b.GetBitSize(), 24);
  EXPECT_EQ(b.GetByteLength(), 3);
  // The eight bits read before Assign still count, so the next byte read is the second of the new
  // content.
  EXPECT_EQ(b.GetReadPosition(), 8);
  EXPECT_EQ(b.ReadByte(), 2);
  b.Rewind();
  EXPECT_EQ(b.ReadByte(), 1);
  b.Clear();
  EXPECT_EQ(b.GetByteLength(), 0);
  EXPECT_TRUE(b.IsAtEnd());
}

}  // namespace
}  // namespace Kite
