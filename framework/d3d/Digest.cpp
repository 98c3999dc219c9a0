#include "framework/d3d/Digest.h"

#include <cstring>

namespace Kite {
namespace d3d {
namespace {

constexpr uint64_t kA1 = 0x9E3779B185EBCA87ull, kA2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kB1 = 0x87C37B91114253D5ull, kB2 = 0x4CF5AD432745937Full;

inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t Finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

inline void Digester::Word(uint64_t w) {
  a_ = Rotl(a_ + w * kA2, 31) * kA1;
  b_ = Rotl(b_ ^ (w * kB1), 33) * kB2 + 0x52DCE729;
}

void Digester::Add(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  for (; left >= 8; left -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    Word(w);
  }
  if (left > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, left);
    Word(w);
  }
  Word(size);
}

Digest Digester::Result() const {
  Digest d;
  d.a = Finish(a_ ^ Rotl(b_, 17));
  d.b = Finish(b_ + a_ * kB1);
  return d;
}

Digest DigestOf(const void* data, size_t size) {
  Digester digester;
  digester.Add(data, size);
  return digester.Result();
}

}  // namespace d3d
}  // namespace Kite
