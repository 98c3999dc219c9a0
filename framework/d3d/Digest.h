#pragma once
// A 128-bit digest of runs of bytes, for telling whether two large things are the same without
// keeping either: two lanes of 64 bits, each taking in every 16 bytes by a full 64 x 64-bit
// multiplication folded to 64 bits, each lane with its own constants. It guards against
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
  // Words two at a time, without their count: for records of one fixed size.
  void AddPair(uint64_t w0, uint64_t w1) {
    a_ = Fold(a_ ^ w0 ^ 0xA0761D6478BD642Full, w1 ^ 0xE7037ED1A0B428DBull);
    b_ = Fold(b_ ^ w1 ^ 0x8EBC6AF09C88C6E3ull, w0 ^ 0x589965CC75374CC3ull);
  }
  Digest Result() const;
  void Reset() { *this = Digester{}; }

 private:
  static uint64_t Fold(uint64_t x, uint64_t y) {
    const unsigned __int128 p = static_cast<unsigned __int128>(x) * y;
    return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
  }

  uint64_t a_ = 0x9E3779B97F4A7C15ull;
  uint64_t b_ = 0xC2B2AE3D27D4EB4Full;
};

Digest DigestOf(const void* data, size_t size);

}  // namespace d3d
}  // namespace Kite
