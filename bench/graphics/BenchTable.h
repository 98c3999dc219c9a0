#pragma once
// What the graphics benchmarks share: the test pictures, pixman's premultiplied form of them,
// the pixel counter, and the table of pairs (ours beside pixman's equivalent on the same
// pixels in the same run) that BenchMain prints at the end with the median Mpix/s of both
// sides and their ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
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
