// The textured members' wide spans on destinations of every format against the one-pixel stage
// they stand for, on random spans of every length up to a few steps (the full steps, the masked
// last ones) and a few longer ones, at unaligned starts, with texels past the texture's end,
// colours past 255 and below 0, over destinations of varied alpha, opaque ones and nearly opaque
// ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "framework/rasteriser/PixelStage.h"
#include "framework/rasteriser/WideBilinear.h"
#include "framework/rasteriser/WiderSpan.h"

namespace {

using Kite::kLetterB;
using Kite::kLetterC;
using Kite::kLetterF;
using Kite::kLetterT;
using Kite::kLetterV;
using Kite::raster::Format;
using Kite::raster::TexturedStage;

uint32_t RandomAlpha(std::mt19937& rng) {
  static const uint32_t kEdges[] = {0, 8, 9, 239, 240, 241, 255};
  return rng() % 2 ? kEdges[rng() % 7] : rng() & 0xFF;
}

template <Format F, uint32_t L>
void ExpectFormatSpansMatchThePixelStage(const char* name) {
  using Stage = TexturedStage<F, L>;
  constexpr int N = Stage::Interp::kCount;
  std::mt19937 rng(8 * L + 1);
  std::vector<int> lengths;
  for (int n = 1; n <= 40; ++n) lengths.push_back(n);
  // Past the run of texels fetched ahead.
  constexpr int kRun = Kite::raster::kAlongRowRun;
  for (int n : {kRun - 1, kRun, kRun + 1, kRun + 7, kRun + 8, 2 * kRun + 2}) lengths.push_back(n);
  for (int n : lengths) {
    for (int offset = 0; offset < 3; ++offset) {
      const int32_t tw = int32_t(rng() % 2 ? 1 + rng() % 13 : 40 + rng() % 100), th = int32_t(1 + rng() % 7);
      std::vector<uint32_t> texels(size_t(tw) * th);
      for (uint32_t& t : texels) t = RandomAlpha(rng) << 24 | (rng() & 0xFFFFFF);
      // Some spans run past the last texel.
      const int32_t held = std::max(0, int32_t(texels.size()) - int32_t(rng() % 3));
      const Kite::RasterTexture texture{texels.data(), tw, held};
      const int32_t kComponents[] = {0, 1, 128, 255, 256, 300, int32_t(rng() % 257)};
      Kite::RasterColor colour{kComponents[rng() % 7], kComponents[rng() % 7], kComponents[rng() % 7],
                               kComponents[rng() % 7]};
      if (rng() % 4) colour = {int32_t(rng() % 257), int32_t(rng() % 257), int32_t(rng() % 257), int32_t(rng() % 257)};
      uint32_t start[N], grad[N];
      start[0] = rng() % (uint32_t(tw) << 16), start[1] = rng() % (uint32_t(th) << 16);
      grad[0] = uint32_t(int32_t(rng() % 0x30000) - 0x18000), grad[1] = uint32_t(int32_t(rng() % 0x8000) - 0x4000);
      if (rng() % 3 == 0) {
        // About one texel a pixel along a row, as a picture drawn 1:1.
        grad[0] = uint32_t(0x10000 + int32_t(rng() % 5) - 2);
        grad[1] = rng() % 2 ? 0 : uint32_t(int32_t(rng() % 9) - 4);
        if (rng() % 2) {
          // Some steps from a column's or a row's edge, so that the lanes of a step cross it, at any lane.
          const uint32_t edge = (L & kLetterF) ? 0x8000 : 0;
          start[0] = (start[0] & 0xFFFF0000u) + edge + uint32_t(int32_t(rng() % 97) - 48);
          start[1] = (start[1] & 0xFFFF0000u) + edge + uint32_t(int32_t(rng() % 97) - 48);
        }
      }
      for (int k = 2; k < N; ++k) {
        // Colours that stay within 0..255, or cross 256 or 0 within the span.
        start[k] = rng() % (256u << 16);
        grad[k] =
            rng() % 3 ? uint32_t(int32_t(rng() % 0x20000) - 0x10000) : uint32_t(int32_t(rng() % 0x200000) - 0x100000);
      }
      // A third of the destinations opaque, as a window's back buffer is, and a third nearly so
      // (alpha 250 .. 255, where blending leaves a coverage of 255 or 256).
      const uint32_t kind = rng() % 3;
      constexpr size_t kBytes = Kite::raster::PixelBytes(F);
      std::vector<uint8_t> dest(kBytes * size_t(n + 2 + offset));
      for (size_t i = 0; i < dest.size(); i += kBytes) {
        const uint32_t a = kind == 0 ? 255 : kind == 1 ? 250 + rng() % 6 : rng() % 4 ? RandomAlpha(rng) : 0;
        const uint32_t p = a << 24 | (rng() & 0xFFFFFF);
        std::memcpy(&dest[i], &p, kBytes);
      }
      std::vector<uint8_t> expected = dest;
      uint32_t it[N];
      std::memcpy(it, start, sizeof it);
      for (int i = 0; i < n; ++i) {
        Stage::Pixel(&expected[kBytes * size_t(offset + 1 + i)], it, texture, colour);
        for (int k = 0; k < N; ++k) it[k] += grad[k];
      }
      const Stage stage{&texture, &colour};
      stage(&dest[kBytes * size_t(offset + 1)], n, start, grad);
      static const char* const kFormatNames[] = {"8888", "888", "565", "555"};
      ASSERT_EQ(dest, expected) << name << " onto " << kFormatNames[int(F)] << " span of " << n << " at " << offset;
    }
  }
}

template <uint32_t L>
void ExpectSpansMatchThePixelStage(const char* name) {
  ExpectFormatSpansMatchThePixelStage<Format::k8888, L>(name);
  ExpectFormatSpansMatchThePixelStage<Format::k888, L>(name);
  ExpectFormatSpansMatchThePixelStage<Format::k565, L>(name);
  ExpectFormatSpansMatchThePixelStage<Format::k555, L>(name);
}

// Sixteen lanes a step where the processor allows (the blended members' spans along a row, the
// filtered fetch along a row); the eight-lane forms are checked on the same machine.
template <class Check>
void InBothForms(Check check) {
  for (const bool wider : {true, false}) {
    SCOPED_TRACE(wider ? "sixteen lanes where allowed" : "eight lanes");
    Kite::raster::SetWiderLanes(wider);
    check();
  }
  Kite::raster::SetWiderLanes(true);
}

TEST(WideSpan, PointMembersDrawWhatTheOnePixelStageDraws) {
  ExpectSpansMatchThePixelStage<kLetterT>("T");
  InBothForms([] { ExpectSpansMatchThePixelStage<kLetterT | kLetterB>("TB"); });
  ExpectSpansMatchThePixelStage<kLetterT | kLetterC>("TC");
  ExpectSpansMatchThePixelStage<kLetterT | kLetterV>("TV");
  ExpectSpansMatchThePixelStage<kLetterT | kLetterV | kLetterC>("TVC");
  ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterC>("TBC");
  ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterV>("TBV");
  ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterV | kLetterC>("TBVC");
}

TEST(WideSpan, BilinearMembersDrawWhatTheOnePixelStageDraws) {
  InBothForms([] {
    ExpectSpansMatchThePixelStage<kLetterT | kLetterF>("TF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterF>("TBF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterC | kLetterF>("TCF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterV | kLetterF>("TVF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterV | kLetterC | kLetterF>("TVCF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterC | kLetterF>("TBCF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterV | kLetterF>("TBVF");
    ExpectSpansMatchThePixelStage<kLetterT | kLetterB | kLetterV | kLetterC | kLetterF>("TBVCF");
  });
}

}  // namespace
