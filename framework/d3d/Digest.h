#pragma once
// A 128-bit digest of a run of bytes, for telling whether two large things are the same without
// keeping either: two lanes of 64 bits, each word mixed in by multiplication and rotation, each
// lane with its own constants. It guards against accidents, not against an adversary: the
// chance that two different runs give one digest is about one in 2^128.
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
  Digest Result() const;
  void Reset() { *this = Digester{}; }

 private:
  void Word(uint64_t w);

  uint64_t a_ = 0x9E3779B97F4A7C15ull;
  uint64_t b_ = 0xC2B2AE3D27D4EB4Full;
};

Digest DigestOf(const void* data, size_t size);

}  // namespace d3d
}  // namespace Kite
