// The surface rows several pixels a step against the same rows one pixel at a time (the
// per-pixel rules), over every alpha, every source channel and every destination channel
// value, with opaque and translucent tints. Source words are display-format words as the
// memory image makes them: colour premultiplied by (alpha + 1) / 256 at the surface's masks.
#include "framework/graphics/SurfaceRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/WideKernels.h"

namespace Kite {
namespace {

// Runs `draw` over the row at once and pixel by pixel; reports the first differences.
template <typename Pixel, typename Draw>
int CompareRow(const std::vector<Pixel>& dest, const std::vector<uint32_t>& words, Draw draw) {
  // The rows are drawn in place, so each way gets its own copy of the same destination. A count of
  // 1 can't fill a block step, which makes the single run the reference. The destination needs at
  // least as many pixels as there are words.
  std::vector<Pixel> wide = dest, single = dest;
  draw(wide.data(), words.data(), static_cast<int>(words.size()));
  for (size_t i = 0; i < words.size(); ++i) draw(single.data() + i, words.data() + i, 1);
  int failures = 0;
  // Five reports are enough to show a pattern; callers assert that the returned count is 0 and so
  // stop at the first bad row.
  for (size_t i = 0; i < words.size() && failures < 5; ++i)
    if (wide[i] != single[i]) {
      ++failures;
      ADD_FAILURE() << "word 0x" << std::hex << words[i] << " over 0x" << dest[i] << " gave 0x" << wide[i]
                    << " in a row, 0x" << single[i] << " alone";
    }
  return failures;
}

// Adding 1 to alpha makes the ends exact: 255 at alpha 255 gives 255 x 256 / 256 = 255, and alpha
// 0 gives 0 for any channel. In between, 200 at alpha 127 gives 100.
uint32_t Premultiplied(uint32_t channel, uint32_t alpha) { return (channel * (alpha + 1)) >> 8; }

struct Tint {
  uint32_t red, green, blue, alpha;
};
// An untinted row, an opaque tint, a translucent one, and alpha 1, where the channel factors all
// round down to 0 (200 x 1 / 255) while the alpha itself does not.
const Tint kTints[] = {{255, 255, 255, 255}, {255, 120, 60, 255}, {90, 200, 255, 180}, {200, 30, 140, 1}};

// Eight-lane forms where the processor has them, then the narrower ones.
class SurfaceRowsWidths : public ::testing::TestWithParam<bool> {
 protected:
  // The switch is global to the process, so TearDown sets it back to true for whatever test runs
  // next.
  void SetUp() override { SetWideKernels(GetParam()); }
  void TearDown() override { SetWideKernels(true); }
};

TEST_P(SurfaceRowsWidths, ThirtyTwoBitRowsEqualTheirPixelRules) {
  std::vector<uint32_t> dest(256), words(256);
  for (uint32_t alpha = 0; alpha < 256; ++alpha)
    for (uint32_t channel = 0; channel < 256; ++channel) {
      for (uint32_t d = 0; d < 256; ++d) {
        // Neighbouring pixels differ in alpha class too, so blocks mix clear, opaque and partial.
        const uint32_t a = d % 7 == 0 ? 0 : d % 5 == 0 ? 255 : alpha;
        const uint32_t c = Premultiplied(channel, a);
        // The XORs give the three channels different values, so a kernel that mixed up its lanes
        // would be noticed.
        words[d] = a << 24 | c << 16 | Premultiplied(channel ^ 0x5A, a) << 8 | Premultiplied(channel ^ 0xA5, a);
        // Over the 256 pixels each colour channel takes every value once: red rises, blue falls
        // and green is a shuffled order.
        dest[d] = 0xFF000000u | d << 16 | (d ^ 0x3C) << 8 | (255 - d);
      }
      ASSERT_EQ(0, CompareRow(dest, words, BlendRowWhite32)) << "untinted, alpha " << alpha;
      ASSERT_EQ(0, CompareRow(dest, words, CopyRowKeyed32)) << "keyed copy, alpha " << alpha;
      ASSERT_EQ(0, CompareRow(dest, words, AddRow32)) << "additive, alpha " << alpha;
      // Repeating the channel in both bytes gives a 16-bit destination that changes with each
      // pass, from 0x0000 to 0xFFFF.
      const std::vector<uint16_t> narrow(256, static_cast<uint16_t>(channel * 0x0101));
      ASSERT_EQ(0, CompareRow(narrow, words, CopyRowKeyed16)) << "keyed 16-bit copy, alpha " << alpha;
      for (const Tint& t : kTints) {
        // The factors are in blue, green, red order and already include the tint's alpha: {90,
        // 200, 255, 180} becomes 180, 141, 63. The 16-bit test below passes red first.
        const uint32_t k[3] = {t.blue * t.alpha / 255, t.green * t.alpha / 255, t.red * t.alpha / 255};
        ASSERT_EQ(0, CompareRow(dest, words,
                                [&](uint32_t* to, const uint32_t* from, int n) { TintRow32(to, from, n, k, t.alpha); }))
            << "tint " << t.red << "," << t.alpha << " alpha " << alpha;
      }
    }
}

// A rectangle copy from every start within a 32-byte block, over widths that end before, on and
// past the block steps: each row gets its source pixels, and the pixels around stay.
TEST_P(SurfaceRowsWidths, RectangleCopiesMoveTheirPixelsAlone) {
  constexpr int kPitch = 160, kRows = 3, kSourcePitch = 151;
  std::vector<uint16_t> source(kSourcePitch * kRows);
  // An odd multiplier gives each of the 453 source pixels a different 16-bit value, so a pixel
  // copied from the wrong place can't pass for the right one.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint16_t>(i * 40503u + 7);
  // With the array aligned to 32 bytes, the 16 starts of two bytes each meet every offset a pixel
  // can have in a block.
  alignas(32) uint16_t dest[kPitch * kRows];
  for (int start = 0; start < 16; ++start)
    for (int width : {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 81, 130}) {
      for (uint16_t& p : dest) p = 0xBEEF;
      // Pitches are in bytes, hence the factor 2, while the width is in pixels. Starting the
      // source one pixel in gives it an alignment of its own. The widest case ends at 15 + 130 =
      // 145, inside the pitch of 160.
      CopyRect16(dest + start, kPitch * 2, source.data() + 1, kSourcePitch * 2, width, kRows);
      for (int row = 0; row < kRows; ++row)
        for (int x = 0; x < kPitch; ++x) {
          const bool inside = x >= start && x < start + width;
          ASSERT_EQ(inside ? source[row * kSourcePitch + 1 + x - start] : 0xBEEF, dest[row * kPitch + x])
              << "start " << start << ", width " << width << ", row " << row << ", x " << x;
        }
    }
  // Rows with nothing between them on either side, the last one short of the block steps.
  for (int width : {1, 7, 37, 151}) {
    // One extra pixel behind the last row catches a block step that runs over the end.
    std::vector<uint16_t> to(static_cast<size_t>(width) * kRows + 1, 0xBEEF);
    CopyRect16(to.data(), width * 2, source.data(), width * 2, width, kRows);
    for (size_t i = 0; i < to.size(); ++i)
      ASSERT_EQ(i + 1 < to.size() ? source[i] : 0xBEEF, to[i]) << "width " << width << ", pixel " << i;
  }
}

// Fills take no source: every destination word (the 32-bit ones' top byte too), shares kept
// and a few colours.
TEST_P(SurfaceRowsWidths, FillRowsEqualTheirPixelRules) {
  // Channel shifts first, then bit depths, both from red to blue: 5-6-5 and 5-5-5.
  const Layout16 layouts[] = {{{11, 5, 0}, {5, 6, 5}}, {{10, 5, 0}, {5, 5, 5}}};
  const uint32_t levels[][3] = {{0, 0, 0}, {1, 0, 0}, {3, 5, 7}, {31, 31, 31}};
  // The fills ignore their source, so this row serves just to tell CompareRow how many pixels to
  // draw.
  std::vector<uint32_t> dest32(256), none(256);
  std::vector<uint16_t> dest16(256);
  for (uint32_t high = 0; high < 256; ++high) {
    for (uint32_t low = 0; low < 256; ++low) {
      dest32[low] = high << 24 | (high ^ low) << 16 | low << 8 | (low * 7 & 0xFF);
      // High and low byte together run through all 65536 words of a 16-bit pixel.
      dest16[low] = static_cast<uint16_t>(high << 8 | low);
    }
    for (uint32_t keep = 1; keep <= 256; ++keep) {
      // The added part varies with the share kept and is cut to 24 bits, as 256 x 0x010305 would
      // otherwise spill into the top byte. The 16-bit fill takes its low 16 bits.
      const uint32_t sum = (keep * 0x010305) & 0xFFFFFF;
      ASSERT_EQ(
          0, CompareRow(dest32, none, [&](uint32_t* to, const uint32_t*, int n) { FillRowBlend32(to, n, sum, keep); }))
          << "blend 32, keep " << keep;
      for (const Layout16& layout : layouts)
        ASSERT_EQ(0, CompareRow(dest16, none,
                                [&](uint16_t* to, const uint32_t*, int n) {
                                  FillRowBlend16(to, n, static_cast<uint16_t>(sum), keep, layout);
                                }))
            << "blend 16, keep " << keep << ", green bits " << layout.depth[1];
    }
    for (uint32_t add : {0x000000u, 0x102030u, 0xFFFFFFu})
      ASSERT_EQ(0, CompareRow(dest32, none, [&](uint32_t* to, const uint32_t*, int n) { FillRowAdd32(to, n, add); }))
          << "add 32, 0x" << std::hex << add;
    for (const Layout16& layout : layouts)
      for (const auto& add : levels)
        ASSERT_EQ(0, CompareRow(dest16, none,
                                [&](uint16_t* to, const uint32_t*, int n) { FillRowAdd16(to, n, add, layout); }))
            << "add 16, " << add[0] << "," << add[1] << "," << add[2];
  }
}

TEST_P(SurfaceRowsWidths, PremultipliedRowsAreTheDisplayWordsOfTheirImage) {
  // Every alpha with every channel, the three channels different.
  std::vector<uint32_t> pixels(256 * 256);
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t c = 0; c < 256; ++c) pixels[a * 256 + c] = a << 24 | c << 16 | (c ^ 0x5A) << 8 | (c ^ 0xA5);
  MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), 256, 256, true);
  // The memory image's own conversion is the reference that the row kernel has to match word for
  // word.
  const uint32_t* words = image.GetDisplayFormatData(nullptr);
  std::vector<uint32_t> row(pixels.size());
  // The first run is 65533 pixels long, an odd count that leaves a remainder after the block
  // steps. The last three pixels then form a row too short for a step of four.
  PremultiplyRow32(row.data(), pixels.data(), static_cast<int>(pixels.size()) - 3);
  PremultiplyRow32(row.data() + pixels.size() - 3, pixels.data() + pixels.size() - 3, 3);
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(words[i], row[i]) << std::hex << pixels[i];
}

TEST(SurfaceRows, SixteenBitRowsEqualTheirPixelRules) {
  const Layout16 layouts[] = {{{11, 5, 0}, {5, 6, 5}}, {{10, 5, 0}, {5, 5, 5}}};
  std::vector<uint16_t> dest(64);
  std::vector<uint32_t> words(64);
  for (const Layout16& layout : layouts)
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
      for (uint32_t channel = 0; channel < 256; ++channel) {
        for (uint32_t d = 0; d < 64; ++d) {
          const uint32_t a = d % 7 == 0 ? 0 : d % 5 == 0 ? 255 : alpha;
          uint32_t e = a << 24, background = 0;
          for (int c = 0; c < 3; ++c) {
            const uint32_t top = (1u << layout.depth[c]) - 1;
            // The channel is premultiplied at eight bits and cut to its depth afterwards; the
            // other order would round differently. For example 200 at alpha 127 gives 100, and in
            // five bits 100 >> 3 = 12. Alpha stays in the word's top byte.
            e |= (Premultiplied(channel ^ (0x5A * c), a) >> (8 - layout.depth[c])) << layout.shift[c];
            // The 64 pixels step through every level of a six-bit channel and twice through those
            // of a five-bit one; the offset of 17 per channel keeps the three apart.
            background |= ((d + 17 * static_cast<uint32_t>(c)) & top) << layout.shift[c];
          }
          if (layout.depth[1] == 5) background |= (d & 1) << 15;  // the bit no 555 channel holds
          words[d] = e;
          dest[d] = static_cast<uint16_t>(background);
        }
        ASSERT_EQ(0, CompareRow(dest, words,
                                [&](uint16_t* to, const uint32_t* from, int n) { AddRow16(to, from, n, layout); }))
            << "additive, green bits " << layout.depth[1] << " alpha " << alpha;
        ASSERT_EQ(0,
                  CompareRow(dest, words,
                             [&](uint16_t* to, const uint32_t* from, int n) { BlendRowWhite16(to, from, n, layout); }))
            << "untinted, green bits " << layout.depth[1] << " alpha " << alpha;
        ASSERT_EQ(0,
                  CompareRow(dest, words,
                             [&](uint16_t* to, const uint32_t* from, int n) { BlendRowShare16(to, from, n, layout); }))
            << "untinted whole share, green bits " << layout.depth[1] << " alpha " << alpha;
        for (const Tint& t : kTints) {
          // Red comes first here, matching the order of the layout's shifts and depths.
          const uint32_t k[3] = {t.red * t.alpha / 255, t.green * t.alpha / 255, t.blue * t.alpha / 255};
          ASSERT_EQ(0, CompareRow(dest, words,
                                  [&](uint16_t* to, const uint32_t* from, int n) {
                                    TintRow16(to, from, n, k, t.alpha, layout);
                                  }))
              << "green bits " << layout.depth[1] << " tint " << t.red << "," << t.alpha << " alpha " << alpha;
        }
      }
}

// Runs each parameterised test twice, and the names Wide and Narrow show in the output which
// kernels failed.
INSTANTIATE_TEST_SUITE_P(Widths, SurfaceRowsWidths, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Narrow"; });

}  // namespace
}  // namespace Kite
