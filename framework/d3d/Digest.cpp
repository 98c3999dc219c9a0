#include "framework/d3d/Digest.h"

#include <cstring>

namespace Kite {
namespace d3d {
namespace {

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

void Digester::Add(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  for (; left >= 16; left -= 16, p += 16) {
    uint64_t w[2];
    std::memcpy(w, p, 16);
    AddPair(w[0], w[1]);
  }
  if (left > 0) {
    uint64_t w[2] = {0, 0};
    std::memcpy(w, p, left);
    AddPair(w[0], w[1]);
  }
  AddPair(size, 0x2D358DCCAA6C78A5ull);
}

Digest Digester::Result() const {
  Digest d;
  d.a = Mix(a_ ^ (b_ >> 29 | b_ << 35));
  d.b = Mix(b_ + a_ * 0x87C37B91114253D5ull);
  return d;
}

Digest DigestOf(const void* data, size_t size) {
  Digester digester;
  digester.Add(data, size);
  return digester.Result();
}

}  // namespace d3d
}  // namespace Kite
