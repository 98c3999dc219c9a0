// The memory image's blit kernels on 800 x 600 images, each beside pixman's composite of the
// same pixels (OVER for the normal blit, ADD for the additive one, a bilinear OVER for the
// smooth stretch). After the runs a table gives our speed and the ratio to pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/MemoryImage.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

enum class Alpha { Opaque, Sprite, Partial };

// Opaque: every pixel 255. Sprite: discs with soft edges on a clear background, as game
// sprites are. Partial: every pixel between 1 and 254.
uint32_t SourcePixel(Alpha kind, int x, int y) {
  uint32_t rgb = ((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF);
  uint32_t a = 255;
  if (kind == Alpha::Sprite) {
    double r = std::hypot((x % 64) - 31.5, (y % 64) - 31.5);
    a = r < 24 ? 255 : r < 28 ? static_cast<uint32_t>((28 - r) * 63) : 0;
  } else if (kind == Alpha::Partial) {
    a = 1 + (x + 3 * y) % 254;
  }
  return a << 24 | rgb;
}

Kite::MemoryImage MakeImage(int width, int height, Alpha kind) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(SourcePixel(kind, x, y));
  Kite::MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), width, height, true);
  return image;
}

Kite::MemoryImage MakeBackground() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u >> 8);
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
  PixmanPair(Kite::MemoryImage& source, Kite::MemoryImage& dest)
      : srcBits(Premultiplied(source)), dstBits(dest.GetPixels(), dest.GetPixels() + dest.PixelCount()) {
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, source.mWidth, source.mHeight, srcBits.data(), source.mWidth * 4);
    dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, dest.mWidth, dest.mHeight, dstBits.data(), dest.mWidth * 4);
  }
  ~PixmanPair() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
};

void SetPixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kWidth * kHeight); }

void BlitNormal(benchmark::State& state, Alpha kind) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, kind), dest = MakeBackground();
  for (auto _ : state) Kite::MemoryImage::BlitNormal(&dest, &source, 0, 0, Kite::Rect(0, 0, kWidth, kHeight), Kite::Color::White);
  SetPixels(state);
}

void PixmanComposite(benchmark::State& state, Alpha kind, pixman_op_t op) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, kind), dest = MakeBackground();
  PixmanPair pair(source, dest);
  for (auto _ : state) pixman_image_composite32(op, pair.src, nullptr, pair.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  SetPixels(state);
}

void BlitAdditive(benchmark::State& state) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, Alpha::Sprite), dest = MakeBackground();
  for (auto _ : state)
    Kite::MemoryImage::BlitAdditive(&dest, &source, 0, 0, Kite::Rect(0, 0, kWidth, kHeight), Kite::Color::White);
  SetPixels(state);
}

// A 640 x 480 sprite sheet filtered up to fill 800 x 600.
void StretchSmooth(benchmark::State& state) {
  Kite::MemoryImage source = MakeImage(640, 480, Alpha::Sprite), dest = MakeBackground();
  Kite::Rect all(0, 0, kWidth, kHeight);
  for (auto _ : state)
    dest.BlitStretched(&source, all, Kite::Rect(0, 0, 640, 480), all, Kite::Color::White, 0, false);
  SetPixels(state);
}

void PixmanStretch(benchmark::State& state) {
  Kite::MemoryImage source = MakeImage(640, 480, Alpha::Sprite), dest = MakeBackground();
  PixmanPair pair(source, dest);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(640.0 / kWidth), pixman_double_to_fixed(480.0 / kHeight));
  pixman_image_set_transform(pair.src, &scale);
  pixman_image_set_filter(pair.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, pair.src, nullptr, pair.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  SetPixels(state);
}

// Keeps each run's time per iteration by name, for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  struct Pair {
    const char* ours;
    const char* pixman;
  };
  const Pair pairs[] = {{"BlitNormal/opaque", "pixman_OVER/opaque"},
                        {"BlitNormal/sprite", "pixman_OVER/sprite"},
                        {"BlitNormal/partial", "pixman_OVER/partial"},
                        {"BlitAdditive/sprite", "pixman_ADD/sprite"},
                        {"StretchSmooth/640x480_to_800x600", "pixman_OVER_bilinear/640x480_to_800x600"}};
  benchmark::RegisterBenchmark(pairs[0].ours, BlitNormal, Alpha::Opaque);
  benchmark::RegisterBenchmark(pairs[0].pixman, PixmanComposite, Alpha::Opaque, PIXMAN_OP_OVER);
  benchmark::RegisterBenchmark(pairs[1].ours, BlitNormal, Alpha::Sprite);
  benchmark::RegisterBenchmark(pairs[1].pixman, PixmanComposite, Alpha::Sprite, PIXMAN_OP_OVER);
  benchmark::RegisterBenchmark(pairs[2].ours, BlitNormal, Alpha::Partial);
  benchmark::RegisterBenchmark(pairs[2].pixman, PixmanComposite, Alpha::Partial, PIXMAN_OP_OVER);
  benchmark::RegisterBenchmark(pairs[3].ours, BlitAdditive);
  benchmark::RegisterBenchmark(pairs[3].pixman, PixmanComposite, Alpha::Sprite, PIXMAN_OP_ADD);
  benchmark::RegisterBenchmark(pairs[4].ours, StretchSmooth);
  benchmark::RegisterBenchmark(pairs[4].pixman, PixmanStretch);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-34s %12s %14s %16s\n", "kernel (800x600)", "ours Mpix/s", "pixman Mpix/s", "ours / pixman");
  for (const Pair& p : pairs) {
    auto ours = reporter.seconds.find(p.ours), theirs = reporter.seconds.find(p.pixman);
    if (ours == reporter.seconds.end() || theirs == reporter.seconds.end()) continue;
    // Adjusted real time is in the benchmark's time unit (nanoseconds by default).
    double pixels = static_cast<double>(kWidth) * kHeight;
    double oursRate = pixels / ours->second * 1e3, theirsRate = pixels / theirs->second * 1e3;
    std::printf("%-34s %12.0f %14.0f %16.2f\n", p.ours, oursRate, theirsRate, oursRate / theirsRate);
  }
  benchmark::Shutdown();
  return 0;
}
