#pragma once
// What the graphics benchmarks share: the test pictures, pixman's premultiplied form of them,
// pixman images over their own bits, the region of pixels a kernel touched (pixman is clipped to
// it and both sides are credited with it), the pixel counter, and the table of pairs (ours
// beside pixman's equivalent on the same pixels in the same run) that BenchMain prints at the
// end with the median rate of both sides and their ratio.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"

namespace kite_bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

enum class Alpha { Opaque, Sprite, Partial, Keyed };
inline const char* const kAlphaNames[] = {"opaque", "sprite", "partial", "keyed"};

// Opaque: every pixel 255. Sprite: discs with soft edges on a clear background, as game
// sprites are. Partial: every pixel between 1 and 254. Keyed: the discs with hard edges, every
// pixel 0 or 255.
inline uint32_t SourcePixel(Alpha kind, int x, int y, int tile) {
  uint32_t rgb = ((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF);
  uint32_t a = 255;
  if (kind == Alpha::Sprite) {
    double half = tile / 2.0, r = std::hypot((x % tile) - half + 0.5, (y % tile) - half + 0.5);
    double inner = half * 0.75, outer = half * 0.875;
    a = r < inner ? 255 : r < outer ? static_cast<uint32_t>((outer - r) / (outer - inner) * 254) : 0;
  } else if (kind == Alpha::Partial) {
    a = 1 + (x + 3 * y) % 254;
  } else if (kind == Alpha::Keyed) {
    const double half = tile / 2.0;
    a = std::hypot((x % tile) - half + 0.5, (y % tile) - half + 0.5) < half * 0.8 ? 255 : 0;
  }
  return a << 24 | rgb;
}

// A picture of the kind, its alpha flags worked out.
inline std::unique_ptr<Kite::MemoryImage> Picture(int width, int height, Alpha kind, int tile = 64) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(SourcePixel(kind, x, y, tile));
  auto image = std::make_unique<Kite::MemoryImage>(nullptr);
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// The destinations' starting pixels: opaque, or with every alpha from 1 to 255.
inline std::vector<uint32_t> Background(bool withAlpha) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t a = withAlpha ? 1 + static_cast<uint32_t>(i * 7 % 255) : 255;
    pixels[i] = a << 24 | (static_cast<uint32_t>(i * 2654435761u >> 8) & 0xFFFFFF);
  }
  return pixels;
}

// pixman wants premultiplied ARGB.
inline std::vector<uint32_t> Premultiplied(const uint32_t* p, size_t count) {
  std::vector<uint32_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t a = p[i] >> 24;
    auto ch = [&](int shift) { return ((p[i] >> shift & 0xFF) * a + 127) / 255 << shift; };
    out[i] = a << 24 | ch(16) | ch(8) | ch(0);
  }
  return out;
}
// Made from a copy: asking a palettised picture for its pixels would drop its 256-colour form,
// and our side would then draw another picture than the one the game holds.
inline std::vector<uint32_t> Premultiplied(const Kite::MemoryImage& image) {
  Kite::MemoryImage copy(image);
  return Premultiplied(copy.GetPixels(), copy.PixelCount());
}

// A pixman image over bits of its own: `words` holds one word a pixel, of which a 16-bit format
// keeps the low half.
class PixmanImage {
 public:
  PixmanImage(pixman_format_code_t format, int width, int height, const std::vector<uint32_t>& words) {
    const bool narrow = PIXMAN_FORMAT_BPP(format) == 16;
    const int stride = narrow ? (width * 2 + 3) / 4 * 4 : width * 4;
    mBits.assign(static_cast<size_t>(stride / 4) * height, 0);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = reinterpret_cast<uint8_t*>(mBits.data()) + static_cast<size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        const uint32_t w = words[static_cast<size_t>(y) * width + x];
        if (narrow) {
          const uint16_t low = static_cast<uint16_t>(w);
          std::memcpy(row + 2 * x, &low, 2);
        } else {
          std::memcpy(row + 4 * x, &w, 4);
        }
      }
    }
    mImage = pixman_image_create_bits(format, width, height, mBits.data(), stride);
  }
  ~PixmanImage() { pixman_image_unref(mImage); }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;

  pixman_image_t* get() const { return mImage; }
  std::vector<uint32_t>& Bits() { return mBits; }

 private:
  std::vector<uint32_t> mBits;
  pixman_image_t* mImage = nullptr;
};

// The pixels a kernel touched: the runs of each row where `after` differs from `before`, as a
// pixman region, and how many there are.
class Touched {
 public:
  // Pixels of two pictures `width` pixels wide, compared within the box.
  Touched(const uint32_t* before, const uint32_t* after, int width, const pixman_box32_t& within) {
    std::vector<pixman_box32_t> runs;
    for (int y = within.y1; y < within.y2; ++y) {
      const size_t row = static_cast<size_t>(y) * width;
      for (int x = within.x1; x < within.x2;) {
        if (before[row + x] == after[row + x]) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < within.x2 && before[row + x] != after[row + x]) ++x;
        runs.push_back({start, y, x, y + 1});
        mPixels += x - start;
      }
    }
    pixman_region32_init_rects(&mRegion, runs.data(), static_cast<int>(runs.size()));
  }
  Touched(const uint32_t* before, const uint32_t* after, int width, int height)
      : Touched(before, after, width, pixman_box32_t{0, 0, width, height}) {}
  ~Touched() { pixman_region32_fini(&mRegion); }
  Touched(const Touched&) = delete;
  Touched& operator=(const Touched&) = delete;

  double Pixels() const { return mPixels; }
  pixman_region32_t* Region() { return &mRegion; }
  pixman_box32_t Extents() { return *pixman_region32_extents(&mRegion); }
  // The region as boxes (rows with the same runs joined), for pixman's fills.
  std::vector<pixman_box32_t> Boxes() {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&mRegion, &count);
    return std::vector<pixman_box32_t>(boxes, boxes + count);
  }

 private:
  pixman_region32_t mRegion;
  double mPixels = 0;
};

// Where the rotated-sprite cases draw.
constexpr float kSpriteX = 301.25f, kSpriteY = 203.5f;

// pixman's bilinear source for a square sprite of `size` turned about its centre at the sprite
// position. The rotated blit reads source (c + R (p - origin - c)) for destination pixel p, with
// R = [cos -sin; sin cos]; pixman maps pixel centres, half a pixel on.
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

// The rate of a pass over `pixels` pixels.
inline void CountPixels(benchmark::State& state, double pixels) {
  state.counters["Mpix/s"] =
      benchmark::Counter(pixels * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The rate of whole frames.
inline void CountFrames(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
