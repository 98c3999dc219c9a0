// The memory image's blit kernels, each beside pixman's composite of the same pixels in the
// same run: OVER for the normal blit, ADD for the additive one, a bilinear OVER for the smooth
// stretch and an affine bilinear OVER for the rotated blit. Both sides count the pixels of the
// same destination rectangle. After the runs a table gives the median Mpix/s of both sides and
// the ratio for every case.
//
// Figures worth quoting come from one pinned core, e.g.
//   taskset -c 3 bench_graphics --benchmark_filter=Blit
// The default run takes five repetitions of each case and reports their medians.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/MemoryImage.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

enum class Alpha { Opaque, Sprite, Partial };
const char* const kAlphaNames[] = {"opaque", "sprite", "partial"};

// Opaque: every pixel 255. Sprite: discs with soft edges on a clear background, as game
// sprites are. Partial: every pixel between 1 and 254.
uint32_t SourcePixel(Alpha kind, int x, int y, int tile) {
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

Kite::MemoryImage MakeImage(int width, int height, Alpha kind, int tile = 64) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(SourcePixel(kind, x, y, tile));
  Kite::MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), width, height, true);
  return image;
}

// Opaque, or with every alpha from 1 to 255.
Kite::MemoryImage MakeBackground(bool withAlpha) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t a = withAlpha ? 1 + static_cast<uint32_t>(i * 7 % 255) : 255;
    pixels[i] = a << 24 | (static_cast<uint32_t>(i * 2654435761u >> 8) & 0xFFFFFF);
  }
  Kite::MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), kWidth, kHeight, true);
  return image;
}

// pixman wants premultiplied ARGB.
std::vector<uint32_t> Premultiplied(Kite::MemoryImage& image) {
  std::vector<uint32_t> out(image.PixelCount());
  const uint32_t* p = image.GetPixels();
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t a = p[i] >> 24;
    auto ch = [&](int shift) { return ((p[i] >> shift & 0xFF) * a + 127) / 255 << shift; };
    out[i] = a << 24 | ch(16) | ch(8) | ch(0);
  }
  return out;
}

struct PixmanPair {
  std::vector<uint32_t> srcBits, dstBits;
  pixman_image_t* src;
  pixman_image_t* dst;
  PixmanPair(Kite::MemoryImage& source, Kite::MemoryImage& dest, bool destAlpha)
      : srcBits(Premultiplied(source)), dstBits(Premultiplied(dest)) {
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, source.mWidth, source.mHeight, srcBits.data(), source.mWidth * 4);
    dst = pixman_image_create_bits(destAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, dest.mWidth, dest.mHeight,
                                   dstBits.data(), dest.mWidth * 4);
  }
  ~PixmanPair() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
};

void CountPixels(benchmark::State& state, double pixels) {
  state.counters["Mpix/s"] =
      benchmark::Counter(pixels * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The plain blits of a whole 800 x 600 source.
struct PlainCase {
  Alpha alpha;
  bool destAlpha;
  bool additive;
};

void Plain(benchmark::State& state, PlainCase c) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, c.alpha), dest = MakeBackground(c.destAlpha);
  Kite::Rect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    if (c.additive)
      Kite::MemoryImage::BlitAdditive(&dest, &source, 0, 0, all, Kite::Color::White);
    else
      Kite::MemoryImage::BlitNormal(&dest, &source, 0, 0, all, Kite::Color::White);
    benchmark::ClobberMemory();
  }
  CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

void PixmanPlain(benchmark::State& state, PlainCase c) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, c.alpha), dest = MakeBackground(c.destAlpha);
  PixmanPair pair(source, dest, c.destAlpha);
  pixman_op_t op = c.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
  for (auto _ : state) {
    pixman_image_composite32(op, pair.src, nullptr, pair.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

// A sprite sheet filtered to fill 800 x 600.
struct StretchCase {
  int sourceWidth, sourceHeight;
};

void Stretch(benchmark::State& state, StretchCase c) {
  Kite::MemoryImage source = MakeImage(c.sourceWidth, c.sourceHeight, Alpha::Sprite), dest = MakeBackground(false);
  Kite::Rect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    dest.BlitStretched(&source, all, Kite::Rect(0, 0, c.sourceWidth, c.sourceHeight), all, Kite::Color::White, 0,
                       false);
    benchmark::ClobberMemory();
  }
  CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

void PixmanStretch(benchmark::State& state, StretchCase c) {
  Kite::MemoryImage source = MakeImage(c.sourceWidth, c.sourceHeight, Alpha::Sprite), dest = MakeBackground(false);
  PixmanPair pair(source, dest, false);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(c.sourceWidth) / kWidth),
                              pixman_double_to_fixed(static_cast<double>(c.sourceHeight) / kHeight));
  pixman_image_set_transform(pair.src, &scale);
  pixman_image_set_filter(pair.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, pair.src, nullptr, pair.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

// A square sprite turned about its centre, drawn at a fixed place. Both sides work over the
// rotated bounds, clipped to whole pixels, and count its pixels.
struct RotatedCase {
  int size;
  double angle;
};

constexpr float kSpriteX = 301.25f, kSpriteY = 203.5f;

Kite::Rect RotatedBox(const RotatedCase& c) {
  Kite::DoubleRect bounds;
  float half = c.size / 2.0f;
  Kite::MemoryImage::GetRotatedBounds(kSpriteX, kSpriteY, Kite::Rect(0, 0, c.size, c.size),
                                      Kite::Rect(0, 0, kWidth, kHeight), c.angle, bounds, half, half);
  int x = static_cast<int>(bounds.mX), y = static_cast<int>(bounds.mY);
  return Kite::Rect(x, y, static_cast<int>(bounds.mWidth - 1) + 1, static_cast<int>(bounds.mHeight));
}

void Rotated(benchmark::State& state, RotatedCase c) {
  Kite::MemoryImage sprite = MakeImage(c.size, c.size, Alpha::Sprite, c.size), dest = MakeBackground(false);
  float half = c.size / 2.0f;
  Kite::Rect src(0, 0, c.size, c.size), clip(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    dest.BlitRotated(&sprite, kSpriteX, kSpriteY, src, clip, Kite::Color::White, 0, c.angle, half, half);
    benchmark::ClobberMemory();
  }
  Kite::Rect box = RotatedBox(c);
  CountPixels(state, static_cast<double>(box.mWidth) * box.mHeight);
}

void PixmanRotated(benchmark::State& state, RotatedCase c) {
  Kite::MemoryImage sprite = MakeImage(c.size, c.size, Alpha::Sprite, c.size), dest = MakeBackground(false);
  PixmanPair pair(sprite, dest, false);
  // The rotated blit reads source (c + R (p - origin - c)) for destination pixel p, with
  // R = [cos -sin; sin cos]; pixman maps pixel centres, half a pixel on.
  double cosA = std::cos(c.angle), sinA = std::sin(c.angle), half = c.size / 2.0;
  double ox = 0.5 + kSpriteX + half, oy = 0.5 + kSpriteY + half;
  pixman_transform_t t;
  std::memset(&t, 0, sizeof t);
  t.matrix[0][0] = pixman_double_to_fixed(cosA);
  t.matrix[0][1] = pixman_double_to_fixed(-sinA);
  t.matrix[0][2] = pixman_double_to_fixed(-cosA * ox + sinA * oy + half + 0.5);
  t.matrix[1][0] = pixman_double_to_fixed(sinA);
  t.matrix[1][1] = pixman_double_to_fixed(cosA);
  t.matrix[1][2] = pixman_double_to_fixed(-sinA * ox - cosA * oy + half + 0.5);
  t.matrix[2][2] = pixman_fixed_1;
  pixman_image_set_transform(pair.src, &t);
  pixman_image_set_filter(pair.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  Kite::Rect box = RotatedBox(c);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, pair.src, nullptr, pair.dst, box.mX, box.mY, 0, 0, box.mX, box.mY,
                             box.mWidth, box.mHeight);
    benchmark::ClobberMemory();
  }
  CountPixels(state, static_cast<double>(box.mWidth) * box.mHeight);
}

struct Pair {
  std::string ours, pixman;
};

// Keeps the median Mpix/s of every case (the single run's without repetitions) and prints
// both sides and their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Pair> pairs) : mPairs(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      auto it = run.counters.find("Mpix/s");
      if (it != run.counters.end()) mRates[run.run_name.function_name] = it->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-40s %12s %14s %8s\n", "case (median)", "ours Mpix/s", "pixman Mpix/s", "ratio");
    for (const Pair& p : mPairs) {
      auto ours = mRates.find(p.ours), theirs = mRates.find(p.pixman);
      if (ours == mRates.end() || theirs == mRates.end() || theirs->second <= 0) continue;
      std::printf("%-40s %12.1f %14.1f %8.2f\n", p.ours.c_str(), ours->second, theirs->second,
                  ours->second / theirs->second);
    }
  }

 private:
  std::vector<Pair> mPairs;
  std::map<std::string, double> mRates;
};

std::vector<Pair> RegisterAll() {
  std::vector<Pair> pairs;
  auto add = [&](const std::string& ours, const std::string& pixman, auto oursFn, auto pixmanFn, auto arg) {
    benchmark::RegisterBenchmark(ours.c_str(), oursFn, arg);
    benchmark::RegisterBenchmark(pixman.c_str(), pixmanFn, arg);
    pairs.push_back({ours, pixman});
  };
  for (bool destAlpha : {false, true})
    for (Alpha alpha : {Alpha::Opaque, Alpha::Sprite, Alpha::Partial}) {
      std::string name =
          std::string(kAlphaNames[static_cast<int>(alpha)]) + (destAlpha ? "_onto_alpha" : "_onto_opaque");
      add("BlitNormal/" + name, "pixman_OVER/" + name, Plain, PixmanPlain, PlainCase{alpha, destAlpha, false});
    }
  for (Alpha alpha : {Alpha::Sprite, Alpha::Partial}) {
    std::string name = std::string(kAlphaNames[static_cast<int>(alpha)]) + "_onto_opaque";
    add("BlitAdditive/" + name, "pixman_ADD/" + name, Plain, PixmanPlain, PlainCase{alpha, false, true});
  }
  for (StretchCase c : {StretchCase{640, 480}, StretchCase{1000, 750}}) {
    std::string name = std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + "_to_800x600";
    add("StretchSmooth/" + name, "pixman_OVER_bilinear/" + name, Stretch, PixmanStretch, c);
  }
  for (int size : {16, 64})
    for (double angle : {0.0, 0.3, 1.0, 2.5}) {
      char name[64];
      std::snprintf(name, sizeof name, "%dx%d_angle_%.1f", size, size, angle);
      add(std::string("BlitRotated/") + name, std::string("pixman_OVER_affine_bilinear/") + name, Rotated,
          PixmanRotated, RotatedCase{size, angle});
    }
  return pairs;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char minTime[] = "--benchmark_min_time=0.05";
  if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!given("--benchmark_report_aggregates_only")) args.insert(args.begin() + 1, aggregates);
  if (!given("--benchmark_min_time")) args.insert(args.begin() + 1, minTime);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter(RegisterAll());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
