// The memory image's blit kernels, each beside pixman's composite of the same pixels in the
// same run: OVER for the normal blit, ADD for the additive one, a bilinear OVER for the smooth
// stretch and an affine bilinear OVER for the rotated blit. Both sides count the pixels of the
// same destination rectangle (see BenchTable.h for the closing table).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "framework/graphics/MemoryImage.h"

namespace {

using kite_bench::Alpha;
using kite_bench::kAlphaNames;
using kite_bench::kHeight;
using kite_bench::kWidth;
using kite_bench::Premultiplied;
using kite_bench::SourcePixel;

// Pixels are pushed row by row, the order SetPixels is given them in. The tile size goes straight
// to SourcePixel; the rotated cases pass the sprite's side instead of 64.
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
    // i * 7 % 255 runs from 0 to 254 and the added 1 keeps alpha off zero. As 7 and 255 share no
    // factor, each run of 255 pixels holds every alpha once: pixel 0 gets 1, pixel 1 gets 8, pixel
    // 37 gets 5.
    uint32_t a = withAlpha ? 1 + static_cast<uint32_t>(i * 7 % 255) : 255;
    // The multiplication scatters the index over the colour bits, and the mask keeps the result
    // out of the alpha byte. On the opaque background pixel 1 becomes 0xFF9E3779.
    pixels[i] = a << 24 | (static_cast<uint32_t>(i * 2654435761u >> 8) & 0xFFFFFF);
  }
  Kite::MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), kWidth, kHeight, true);
  return image;
}

// Holds pixman's view of the two images. The vectors are premultiplied copies, as pixman's
// blending expects, so drawing here leaves the original images untouched. The pixman images use
// the vectors' memory directly, so neither vector may be resized while the pair lives.
struct PixmanPair {
  std::vector<uint32_t> srcBits, dstBits;
  pixman_image_t* src;
  pixman_image_t* dst;
  PixmanPair(Kite::MemoryImage& source, Kite::MemoryImage& dest, bool destAlpha)
      : srcBits(Premultiplied(source)), dstBits(Premultiplied(dest)) {
    // pixman takes the row stride in bytes, hence width * 4 for 32-bit pixels.
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, source.mWidth, source.mHeight, srcBits.data(), source.mWidth * 4);
    // The x8 format tells pixman to treat the destination as opaque, which lets it choose its
    // routines for that case.
    dst = pixman_image_create_bits(destAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, dest.mWidth, dest.mHeight,
                                   dstBits.data(), dest.mWidth * 4);
  }
  // This body runs before the vectors are destroyed, so the images are released while their pixels
  // still exist.
  ~PixmanPair() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
};

// The plain blits of a whole 800 x 600 source.
struct PlainCase {
  Alpha alpha;
  bool destAlpha;
  bool additive;
};

// Over and over, OVER takes every destination alpha to 255, and the rule onto an opaque
// destination is the cheaper one. Onto an alpha destination both sides therefore start each
// pass from the same background again, outside the timed part.
void Restore(benchmark::State& state, const std::vector<uint32_t>& start, uint32_t* pixels) {
  state.PauseTiming();
  std::copy(start.begin(), start.end(), pixels);
  state.ResumeTiming();
}

void Plain(benchmark::State& state, PlainCase c) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, c.alpha), dest = MakeBackground(c.destAlpha);
  Kite::Rect all(0, 0, kWidth, kHeight);
  // Copied before the first pass, since the loop draws into dest itself.
  const std::vector<uint32_t> start(dest.GetPixels(), dest.GetPixels() + dest.PixelCount());
  for (auto _ : state) {
    // Only alpha destinations pay for pausing the timer in each pass. Opaque ones keep drawing
    // over the previous result.
    if (c.destAlpha) Restore(state, start, dest.GetPixels());
    if (c.additive)
      Kite::MemoryImage::BlitAdditive(&dest, &source, 0, 0, all, Kite::Color::White);
    else
      Kite::MemoryImage::BlitNormal(&dest, &source, 0, 0, all, Kite::Color::White);
    // Makes the compiler treat the written pixels as observed, so that the drawing can't be
    // dropped.
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

void PixmanPlain(benchmark::State& state, PlainCase c) {
  Kite::MemoryImage source = MakeImage(kWidth, kHeight, c.alpha), dest = MakeBackground(c.destAlpha);
  PixmanPair pair(source, dest, c.destAlpha);
  pixman_op_t op = c.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
  // The start is taken from the premultiplied bits, not from dest, because that is the form
  // pair.dst holds.
  const std::vector<uint32_t> start = pair.dstBits;
  for (auto _ : state) {
    // Writes into the vector's existing storage, which is the memory pair.dst draws to.
    if (c.destAlpha) Restore(state, start, pair.dstBits.data());
    pixman_image_composite32(op, pair.src, nullptr, pair.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

// A sprite sheet filtered to fill 800 x 600.
struct StretchCase {
  int sourceWidth, sourceHeight;
};

void Stretch(benchmark::State& state, StretchCase c) {
  Kite::MemoryImage source = MakeImage(c.sourceWidth, c.sourceHeight, Alpha::Sprite), dest = MakeBackground(false);
  Kite::Rect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    // The final false asks for the smooth filter, the counterpart of pixman's bilinear one below.
    dest.BlitStretched(&source, all, Kite::Rect(0, 0, c.sourceWidth, c.sourceHeight), all, Kite::Color::White, 0,
                       false);
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

void PixmanStretch(benchmark::State& state, StretchCase c) {
  Kite::MemoryImage source = MakeImage(c.sourceWidth, c.sourceHeight, Alpha::Sprite), dest = MakeBackground(false);
  PixmanPair pair(source, dest, false);
  pixman_transform_t scale;
  // A pixman transform maps destination positions to source positions, so the factor is source
  // over destination: 640 / 800 = 0.8 for the smaller sheet and 1000 / 800 = 1.25 for the larger.
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(c.sourceWidth) / kWidth),
                              pixman_double_to_fixed(static_cast<double>(c.sourceHeight) / kHeight));
  pixman_image_set_transform(pair.src, &scale);
  // pixman samples the nearest pixel unless told otherwise, which would be less work than the
  // smooth stretch it is measured against.
  pixman_image_set_filter(pair.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, pair.src, nullptr, pair.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, static_cast<double>(kWidth) * kHeight);
}

// A square sprite turned about its centre, drawn at a fixed place. Both sides work over the
// rotated bounds, clipped to whole pixels, and count its pixels.
struct RotatedCase {
  int size;
  double angle;
};

using kite_bench::kSpriteX;
using kite_bench::kSpriteY;

Kite::Rect RotatedBox(const RotatedCase& c) { return kite_bench::RotatedBox(c.size, c.angle); }

void Rotated(benchmark::State& state, RotatedCase c) {
  Kite::MemoryImage sprite = MakeImage(c.size, c.size, Alpha::Sprite, c.size), dest = MakeBackground(false);
  // The turning point within the sprite, its centre: 8 for a side of 16, 32 for a side of 64.
  float half = c.size / 2.0f;
  Kite::Rect src(0, 0, c.size, c.size), clip(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    dest.BlitRotated(&sprite, kSpriteX, kSpriteY, src, clip, Kite::Color::White, 0, c.angle, half, half);
    benchmark::ClobberMemory();
  }
  Kite::Rect box = RotatedBox(c);
  // Credits the whole bounding box, corners outside the turned sprite included. PixmanRotated
  // credits the same box, so the two rates can be compared.
  kite_bench::CountPixels(state, static_cast<double>(box.mWidth) * box.mHeight);
}

void PixmanRotated(benchmark::State& state, RotatedCase c) {
  Kite::MemoryImage sprite = MakeImage(c.size, c.size, Alpha::Sprite, c.size), dest = MakeBackground(false);
  PixmanPair pair(sprite, dest, false);
  kite_bench::SetRotation(pair.src, c.size, c.angle);
  Kite::Rect box = RotatedBox(c);
  for (auto _ : state) {
    // The source offset equals the destination offset, so the transform receives destination
    // coordinates. The transform set by SetRotation therefore has to account for the sprite's
    // place as well as its angle.
    pixman_image_composite32(PIXMAN_OP_OVER, pair.src, nullptr, pair.dst, box.mX, box.mY, 0, 0, box.mX, box.mY,
                             box.mWidth, box.mHeight);
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, static_cast<double>(box.mWidth) * box.mHeight);
}

// Builds 18 pairs: six normal, two additive, two stretched and eight rotated. Both halves of a
// pair get the same argument and the same name after the slash.
void RegisterAll(std::vector<kite_bench::Pair>& pairs) {
  auto add = [&](const std::string& ours, const std::string& pixman, auto oursFn, auto pixmanFn, auto arg) {
    kite_bench::AddPair(pairs, ours, pixman, oursFn, pixmanFn, arg);
  };
  for (bool destAlpha : {false, true})
    for (Alpha alpha : {Alpha::Opaque, Alpha::Sprite, Alpha::Partial}) {
      // The enum value indexes kAlphaNames, so the table must follow the order of Alpha.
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
      // One decimal is enough to tell these angles apart, as in 16x16_angle_0.3. Angles that
      // differ only in the second decimal would get the same name.
      std::snprintf(name, sizeof name, "%dx%d_angle_%.1f", size, size, angle);
      add(std::string("BlitRotated/") + name, std::string("pixman_OVER_affine_bilinear/") + name, Rotated,
          PixmanRotated, RotatedCase{size, angle});
    }
}

// Constructing this object at start-up hands over RegisterAll, so nothing else here has to call
// it.
const kite_bench::AutoRegister registered(RegisterAll);

}  // namespace
