// The memory image's kernels, each beside pixman's equivalent on the same pixels in the same
// run (see KernelCases.h). pixman's destination is a8r8g8b8, as a memory image's pixels are;
// onto a destination with alpha both sides start each pass from the same pixels again,
// outside the timed part, since blending takes every alpha towards 255.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KernelCases.h"

namespace {

using kite_bench::Alpha;
using kite_bench::Case;
using kite_bench::Op;

// A drawing target over a plain memory image. Its pixels are already 32-bit ARGB words, so they
// pass in and out unconverted and Raw hands its argument straight back.
class MemoryTarget : public kite_bench::Target {
 public:
  explicit MemoryTarget(bool destAlpha) : mDestAlpha(destAlpha) {}
  Kite::Image& Dest() override { return mImage; }
  // The size is not checked here: words must hold kWidth * kHeight values, row after row with no
  // padding.
  void Write(const std::vector<uint32_t>& words) override {
    mImage.SetPixels(words.data(), kite_bench::kWidth, kite_bench::kHeight, true);
  }
  // The result is a copy, so drawing done afterwards does not change it.
  std::vector<uint32_t> Read() override {
    return std::vector<uint32_t>(mImage.GetPixels(), mImage.GetPixels() + mImage.PixelCount());
  }
  uint32_t Raw(uint32_t argb) const override { return argb; }
  const uint32_t* DisplayWords(Kite::MemoryImage&) override { return nullptr; }
  pixman_format_code_t PixmanFormat() const override { return PIXMAN_a8r8g8b8; }
  bool Surface() const override { return false; }
  // Points into the image's own pixels, so writing through it changes the destination itself. An
  // opaque destination gives null.
  uint32_t* Restorable() override { return mDestAlpha ? mImage.GetPixels() : nullptr; }

 private:
  Kite::MemoryImage mImage{nullptr};
  bool mDestAlpha;
};

// The target is built afresh on each call, so nothing drawn by one benchmark reaches another.
void Ours(benchmark::State& state, Case c) {
  MemoryTarget target(c.destAlpha);
  kite_bench::RunOurs(state, target, c);
}

void Pixman(benchmark::State& state, Case c) {
  MemoryTarget target(c.destAlpha);
  kite_bench::RunPixman(state, target, c);
}

// Registers 45 pairs: 4 fills, 1 clear, 4 lines, 16 plain and tinted blits, 1 faded, 4 additive, 5
// stretched and 10 rotated.
void RegisterMemoryImage(std::vector<kite_bench::Pair>& pairs) {
  auto add = [&](const Case& c) {
    // The pixman name extends ours, so the two stay matched and sort together.
    const std::string name = "MemoryImage/" + kite_bench::OursName(c.op) + "/" + kite_bench::Variant(c, "memory");
    kite_bench::AddPair(pairs, name, name + "/pixman_" + kite_bench::PixmanName(c), Ours, Pixman, c);
  };
  for (bool destAlpha : {false, true}) {
    add({Op::kFill, Alpha::Opaque, destAlpha});
    add({Op::kFillAlpha, Alpha::Opaque, destAlpha});
  }
  add({Op::kClear});
  for (Op op : {Op::kLine, Op::kLineAlpha, Op::kLineAdditive, Op::kLineSmooth}) add({op});
  for (bool destAlpha : {false, true})
    for (Alpha alpha : {Alpha::Opaque, Alpha::Sprite, Alpha::Partial, Alpha::Keyed}) {
      add({Op::kNormal, alpha, destAlpha});
      add({Op::kTinted, alpha, destAlpha});
    }
  add({Op::kFaded, Alpha::Sprite});
  for (Alpha alpha : {Alpha::Opaque, Alpha::Sprite, Alpha::Partial}) add({Op::kAdditive, alpha});
  add({Op::kAdditiveTinted, Alpha::Sprite});
  for (bool destAlpha : {false, true}) add({Op::kStretchNearest, Alpha::Sprite, destAlpha, 400, 300});
  add({Op::kStretchNearestTinted, Alpha::Sprite, false, 400, 300});
  add({Op::kStretchSmooth, Alpha::Sprite, false, 640, 480});
  add({Op::kStretchSmooth, Alpha::Sprite, false, 1000, 750});
  // Two sizes by four angles give eight cases; angle 0.0 times the rotating path with no turn to
  // make.
  for (int size : {16, 64})
    for (double angle : {0.0, 0.3, 1.0, 2.5}) add({Op::kRotated, Alpha::Sprite, false, size, size, angle});
  add({Op::kRotatedTinted, Alpha::Sprite, false, 64, 64, 0.3});
  add({Op::kRotatedAdditive, Alpha::Sprite, false, 64, 64, 0.3});
}

const kite_bench::AutoRegister registered(RegisterMemoryImage);

}  // namespace
