// The span kernels against the one-pixel formulas they stand for, over random runs of every
// length up to a few steps of the widest kernel and at every alignment of the destination, so
// that the full steps, the masked last steps and the one-pixel remainders are all reached.
#include "framework/d3d/SpanKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Kite::d3d::SpanBlend;

// Sources that are clear, opaque or in between, in runs long enough to fill whole steps.
std::vector<uint32_t> Sources(std::mt19937& rng, size_t n) {
  std::vector<uint32_t> s(n);
  uint32_t kind = 0;
  for (size_t i = 0; i < n; ++i) {
    if (rng() % 9 == 0) kind = rng() % 3;
    const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
    s[i] = alpha << 24 | (rng() & 0xFFFFFF);
  }
  return s;
}

template <SpanBlend B>
void ExpectBlendSpanIsPixelByPixel(const char* name) {
  std::mt19937 rng(63);
  for (int n = 1; n <= 40; ++n) {
    for (int offset = 0; offset < 4; ++offset) {
      // The run sits between guard pixels that must stay as they are.
      std::vector<uint8_t> dest(4 * size_t(n + 2) + offset);
      for (uint8_t& b : dest) b = uint8_t(rng());
      const std::vector<uint32_t> source = Sources(rng, size_t(n));
      std::vector<uint8_t> expected = dest;
      for (int i = 0; i < n; ++i) {
        uint32_t d;
        std::memcpy(&d, &expected[offset + 4 * (i + 1)], 4);
        d = Kite::d3d::span::BlendOne<B>(d, source[i]);
        std::memcpy(&expected[offset + 4 * (i + 1)], &d, 4);
      }
      Kite::d3d::BlendSpan<B>(dest.data() + offset + 4, source.data(), n);
      ASSERT_EQ(dest, expected) << name << " run of " << n << " at offset " << offset;
    }
  }
}

TEST(SpanKernelsTest, BlendedRunsEqualTheOnePixelBlendAtEveryLengthAndAlignment) {
  ExpectBlendSpanIsPixelByPixel<SpanBlend::kReplace>("replace");
  ExpectBlendSpanIsPixelByPixel<SpanBlend::kAlpha>("alpha");
  ExpectBlendSpanIsPixelByPixel<SpanBlend::kAlphaAdd>("alpha add");
  ExpectBlendSpanIsPixelByPixel<SpanBlend::kAdd>("add");
  ExpectBlendSpanIsPixelByPixel<SpanBlend::kMultiply>("multiply");
}

TEST(SpanKernelsTest, SixteenBitTexelsWidenIntoThePixelsColoursAndKeepTheirTopBytes) {
  std::mt19937 rng(565);
  for (int n = 1; n <= 40; ++n) {
    for (int offset = 0; offset < 4; ++offset) {
      std::vector<uint16_t> words(size_t(n) + 1);
      for (uint16_t& w : words) w = uint16_t(rng());
      std::vector<uint8_t> dest(4 * size_t(n + 2) + offset);
      for (uint8_t& b : dest) b = uint8_t(rng());
      std::vector<uint8_t> expected = dest;
      for (int i = 0; i < n; ++i) {
        uint32_t d;
        std::memcpy(&d, &expected[offset + 4 * (i + 1)], 4);
        d = (d & 0xFF000000u) | (Kite::d3d::WidenR5G6B5(words[i + 1]) & 0xFFFFFF);
        std::memcpy(&expected[offset + 4 * (i + 1)], &d, 4);
      }
      // From an odd word too: the texture's rows start anywhere.
      Kite::d3d::WidenR5G6B5Into(dest.data() + offset + 4, words.data() + 1, n);
      ASSERT_EQ(dest, expected) << "run of " << n << " at offset " << offset;
    }
  }
}

}  // namespace
