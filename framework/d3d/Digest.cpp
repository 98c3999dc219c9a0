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
  uint64_t w[4];
  for (; left >= 32; left -= 32, p += 32) {
    std::memcpy(w, p, 32);
    AddWords(w[0], w[1], w[2], w[3]);
  }
  // The rest, and the count in the last word: with the count, where the bytes end is known.
  w[0] = w[1] = w[2] = w[3] = 0;
  if (left > 24) {
    std::memcpy(w, p, left);
    AddWords(w[0], w[1], w[2], w[3]);
    w[0] = w[1] = w[2] = w[3] = 0;
  } else if (left > 0) {
    std::memcpy(w, p, left);  // an empty run may come with no bytes behind it at all
  }
  AddWords(w[0], w[1], w[2], size);
}

Digest Digester::Result() const {
  Digest d;
  d.a = Mix(a0_ ^ Mix(a1_));
  d.b = Mix(b0_ ^ Mix(b1_ + 0x52DCE729));
  return d;
}

Digest DigestOf(const void* data, size_t size) {
  Digester digester;
  digester.Add(data, size);
  return digester.Result();
}

}  // namespace d3d
}  // namespace Kite
