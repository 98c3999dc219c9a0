#pragma once
// What the graphics benchmarks share: the test pictures, pixman's premultiplied form of them,
// the pixel counter, and the table of pairs (ours beside pixman's equivalent on the same
// pixels in the same run) that BenchMain prints at the end with the median Mpix/s of both
// sides and their ratio.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/MemoryImage.h"

namespace kite_bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

enum class Alpha { Opaque, Sprite, Partial };
inline const char* const kAlphaNames[] = {"opaque", "sprite", "partial"};

// Opaque: every pixel 255. Sprite: discs with soft edges on a clear background, as game
// sprites are. Partial: every pixel between 1 and 254.
inline uint32_t SourcePixel(Alpha kind, int x, int y, int tile) {
  uint32_t rgb = ((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF);
  uint32_t a = 255;
  if (kind == Alpha::Sprite) {
    double half = tile / 2.0, r = std::hypot((x % tile) - half + 0.5, (y % tile) - half + 0.5);
    double inner = half * 0.75, outer = half * 0.875;
    a = r < inner ? 255 : r < outer ? static_cast<uint32_t>((outer - r) / (outer - inner) * 254) : 0;
  } else if (kind == Alpha::Partial) {
    a = 1 + (x + 3 * y) % 254;
  }
  return a << 24 | rgb;
}

// pixman wants premultiplied ARGB.
inline std::vector<uint32_t> Premultiplied(Kite::MemoryImage& image) {
  std::vector<uint32_t> out(image.PixelCount());
  const uint32_t* p = image.GetPixels();
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t a = p[i] >> 24;
    auto ch = [&](int shift) { return ((p[i] >> shift & 0xFF) * a + 127) / 255 << shift; };
    out[i] = a << 24 | ch(16) | ch(8) | ch(0);
  }
  return out;
}

// Where the rotated-sprite cases draw, and the box of a square sprite of `size` turned about
// its centre there, clipped to whole pixels.
constexpr float kSpriteX = 301.25f, kSpriteY = 203.5f;
inline Kite::Rect RotatedBox(int size, double angle) {
  Kite::DoubleRect bounds;
  const float half = size / 2.0f;
  Kite::MemoryImage::GetRotatedBounds(kSpriteX, kSpriteY, Kite::Rect(0, 0, size, size),
                                      Kite::Rect(0, 0, kWidth, kHeight), angle, bounds, half, half);
  return Kite::Rect(static_cast<int>(bounds.mX), static_cast<int>(bounds.mY), static_cast<int>(bounds.mWidth - 1) + 1,
                    static_cast<int>(bounds.mHeight));
}

// pixman's bilinear source for that sprite. The rotated blit reads source (c + R (p - origin - c))
// for destination pixel p, with R = [cos -sin; sin cos]; pixman maps pixel centres, half a pixel on.
inline void SetRotation(pixman_image_t* src, int size, double angle) {
  const double cosA = std::cos(angle), sinA = std::sin(angle), half = size / 2.0;
  const double ox = 0.5 + kSpriteX + half, oy = 0.5 + kSpriteY + half;
  pixman_transform_t t;
  std::memset(&t, 0, sizeof t);
  t.matrix[0][0] = pixman_double_to_fixed(cosA);
  t.matrix[0][1] = pixman_double_to_fixed(-sinA);
  t.matrix[0][2] = pixman_double_to_fixed(-cosA * ox + sinA * oy + half + 0.5);
  t.matrix[1][0] = pixman_double_to_fixed(sinA);
  t.matrix[1][1] = pixman_double_to_fixed(cosA);
  t.matrix[1][2] = pixman_double_to_fixed(-sinA * ox - cosA * oy + half + 0.5);
  t.matrix[2][2] = pixman_fixed_1;
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

inline void CountPixels(benchmark::State& state, double pixels) {
  state.counters["Mpix/s"] =
      benchmark::Counter(pixels * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Pair {
  std::string ours, pixman;
};

template <typename Ours, typename Theirs, typename Arg>
void AddPair(std::vector<Pair>& pairs, const std::string& ours, const std::string& pixman, Ours oursFn, Theirs pixmanFn,
             Arg arg) {
  benchmark::RegisterBenchmark(ours.c_str(), oursFn, arg);
  benchmark::RegisterBenchmark(pixman.c_str(), pixmanFn, arg);
  pairs.push_back({ours, pixman});
}

// Each benchmark file registers its pairs once, before main runs them.
using Registrar = void (*)(std::vector<Pair>&);
inline std::vector<Registrar>& Registrars() {
  static std::vector<Registrar> registrars;
  return registrars;
}
struct AutoRegister {
  explicit AutoRegister(Registrar registrar) { Registrars().push_back(registrar); }
};

}  // namespace kite_bench
