#pragma once
// The layout of a pack file, shared by the reader and the packer. Every byte of a pack, its
// header and directory included, is stored combined by exclusive-or with kPakXorByte.
//
//   header:    magic (4 bytes), version (4 bytes), little-endian after decoding
//   directory: entries of flags (1), name length N (1), name (N), size (4), FILETIME (8);
//              a flags byte with bit 7 set closes the directory
//   data:      the entries' bytes, contiguous and in directory order
#include <cstdint>

constexpr uint32_t kPakMagic = 0xBAC04AC0u;
constexpr uint32_t kPakVersion = 0;
constexpr uint8_t kPakXorByte = 0xF7;
constexpr uint8_t kPakEndOfDirectory = 0x80;
constexpr unsigned kPakMaxNameLength = 255;

// A Windows FILETIME: 100-nanosecond intervals since 1601-01-01, as two 32-bit words.
struct PakFileTime {
  uint32_t low = 0;
  uint32_t high = 0;
};
