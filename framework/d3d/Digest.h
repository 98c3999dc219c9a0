#pragma once
// A 128-bit digest of runs of bytes, for telling whether two large things are the same without
// keeping either. Every 16 bytes go into two lanes of 64 bits, each by a full 64 x 64-bit
// multiplication folded to 64 bits with constants of its own; the two halves of each 32 bytes
// go to two such pairs of lanes, which the processor works on side by side. It guards against
// accidents, not against an adversary.
#include <cstddef>
#include <cstdint>

namespace Kite {
namespace d3d {

struct Digest {
  uint64_t a = 0;
  uint64_t b = 0;
  bool operator==(const Digest& o) const { return a == o.a && b == o.b; }
  bool operator!=(const Digest& o) const { return !(*this == o); }
};

class Digester {
 public:
  // The bytes and their count: two pieces added apart digest otherwise than the two together.
  void Add(const void* data, size_t size);
  // Four words without their count: for records of one fixed size.
  void AddWords(uint64_t w0, uint64_t w1, uint64_t w2, uint64_t w3) {
    a0_ = Fold(a0_ ^ w0 ^ 0xA0761D6478BD642Full, w1 ^ 0xE7037ED1A0B428DBull);
    b0_ = Fold(b0_ ^ w1 ^ 0x8EBC6AF09C88C6E3ull, w0 ^ 0x589965CC75374CC3ull);
    a1_ = Fold(a1_ ^ w2 ^ 0x1D8E4E27C47D124Full, w3 ^ 0x2D358DCCAA6C78A5ull);
    b1_ = Fold(b1_ ^ w3 ^ 0x4CF5AD432745937Full, w2 ^ 0x87C37B91114253D5ull);
  }
  Digest Result() const;
  void Reset() { *this = Digester{}; }

 private:
  static uint64_t Fold(uint64_t x, uint64_t y) {
    const unsigned __int128 p = static_cast<unsigned __int128>(x) * y;
    return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
  }

  uint64_t a0_ = 0x9E3779B97F4A7C15ull;
  uint64_t b0_ = 0xC2B2AE3D27D4EB4Full;
  uint64_t a1_ = 0x165667B19E3779F9ull;
  uint64_t b1_ = 0xFF51AFD7ED558CCDull;
};

Digest DigestOf(const void* data, size_t size);

}  // namespace d3d
}  // namespace Kite
