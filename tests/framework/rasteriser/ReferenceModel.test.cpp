// Every drawer against the slow reference model, pixel for pixel, on random triangles,
// textures, colours and destinations.
#include "ReferenceModel.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "RasterTestSupport.h"
#include "framework/rasteriser/DrawerTable.h"

namespace {

using kite_test::GuardedSurface;

// The test pairs each distinct drawer with a ReferenceModel built from the same format and
// letters, and lets both draw the same triangle onto identical copies of a random destination. The
// helpers above it supply the inputs. About half of their alphas and colour components come from
// edge lists, so limits such as 0, 255 and 256 turn up often. The generator has a fixed seed, and
// a failure prints the format, letters and iteration.
uint32_t RandomAlpha(std::mt19937& rng) {
  static const uint32_t kEdges[] = {0, 1, 8, 9, 10, 127, 128, 239, 240, 241, 242, 243, 254, 255};
  return rng() % 2 ? kEdges[rng() % (sizeof kEdges / sizeof *kEdges)] : rng() & 0xFF;
}

int32_t RandomComponent(std::mt19937& rng) {
  static const int32_t kEdges[] = {0, 1, 64, 128, 240, 241, 248, 249, 254, 255, 256};
  return rng() % 2 ? kEdges[rng() % (sizeof kEdges / sizeof *kEdges)] : int32_t(rng() % 257);
}

uint32_t RandomColour(std::mt19937& rng) {
  return RandomAlpha(rng) << 24 | (rng() % 3 ? rng() & 0xFFFFFF : (rng() % 2 ? 0xFFFFFF : 0));
}

TEST(ReferenceModel, EveryDrawerAgreesPixelForPixel) {
  Kite::InitTriangleRasterisers();
  std::set<std::pair<int32_t, uint32_t>> seen;
  std::mt19937 rng(31337);
  int drawers = 0;
  for (int index = 0; index < Kite::kTriangleDrawerCount; ++index) {
    const Kite::DrawerDescriptor d = Kite::kDrawerDescriptors.entry[index];
    // Each pair of format and letters is tested once, at the first entry that holds it.
    if (d.format == 0 || !seen.insert({d.format, d.letters}).second) continue;
    ++drawers;
    const Kite::TriangleDrawer drawer = Kite::FindDrawer(d);
    ASSERT_NE(drawer, nullptr);
    const int32_t bytes = kite_test::BytesOf(d.format);
    for (int iter = 0; iter < 150; ++iter) {
      const int32_t tw = int32_t(1 + rng() % 9), th = int32_t(1 + rng() % 9);
      std::vector<uint32_t> texels(size_t(tw) * th);
      const bool uniform = rng() % 4 == 0;
      // The vector starts zeroed, so in the uniform case the first texel draws a colour and the
      // later ones copy it while it is non-zero.
      for (uint32_t& t : texels) t = uniform ? (texels[0] ? texels[0] : RandomColour(rng)) : RandomColour(rng);
      const Kite::RasterTexture texture{texels.data(), tw, tw * th};
      const Kite::RasterColor colour{RandomComponent(rng), RandomComponent(rng), RandomComponent(rng),
                                     RandomComponent(rng)};
      Kite::RasterVertex v[3];
      const uint32_t shared = RandomColour(rng);
      for (Kite::RasterVertex& x : v) {
        x.x = int32_t(rng() % (24u << 16));
        x.y = int32_t(rng() % (20u << 16));
        // Coordinates run from two texels before the texture to just under two past it: with tw =
        // 5, from -2 up to 7.
        x.u = int32_t(rng() % (uint32_t(tw + 4) << 16)) - (2 << 16);
        x.v = int32_t(rng() % (uint32_t(th + 4) << 16)) - (2 << 16);
        const uint32_t c = rng() % 3 ? shared : RandomColour(rng);
        x.a = int32_t((c >> 24) << 16);
        x.r = int32_t(((c >> 16) & 0xFF) << 16);
        x.g = int32_t(((c >> 8) & 0xFF) << 16);
        x.b = int32_t((c & 0xFF) << 16);
      }
      GuardedSurface got(24, 20, bytes);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) got.Set(x, y, rng() % 4 ? RandomColour(rng) : 0);
      // Copied before the drawer runs, so both start from the same pixels.
      GuardedSurface want = got;
      const Kite::RasterVertex before[3] = {v[0], v[1], v[2]};
      drawer(v, got.Pixels(), got.pitch, &texture, &colour);
      const kite_test::ReferenceModel model{d.format, d.letters, &texture, &colour};
      model.Draw(v, want.Pixels(), want.pitch);
      ASSERT_EQ(got.storage, want.storage) << "format 0x" << std::hex << d.format << " letters 0x" << d.letters
                                           << std::dec << " iteration " << iter;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(0, std::memcmp(&before[k], &v[k], sizeof v[k])) << "vertex changed";
    }
  }
  // Catches a change in the number of distinct drawers, which the loop alone would not notice.
  EXPECT_EQ(drawers, 70);
}

}  // namespace
