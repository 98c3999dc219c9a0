/*
 * Checks the software device's pixels and return codes in two ways: small scenes against values
 * worked out by hand, and long random scenes drawn twice by different paths and compared pixel by
 * pixel. Open leaves a scene begun, so tests draw at once, and reading a pixel brings the held
 * draws onto the target first. The random scenes depend on a fixed seed: both passes must ask the
 * generator for the same numbers in the same order, so nothing that picks may depend on the
 * target's format. Render state carries over from draw to draw within a test.
 */
#include "framework/d3d/SoftwareDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "DeviceFixture.h"

namespace kite_test {
namespace {

using namespace w32;

// Each row draws one texel over one colour with a white vertex colour. For the first, alpha 128
// gives red 255 x 128 / 255 = 128 and blue 255 x 127 / 255 = 127, hence 0x80007F. In the third,
// 0xC0 + 0x80 passes 255 and stays at 0xFF, while 0x10 + 0x80 gives 0x90. In the fourth the target
// is multiplied by the texel: 255, 128 and 64 by 128, 128 and 64 give 128, 64 and 16.
TEST_F(DeviceTest, BlendPairsAreExactIntegers) {
  Open(4, 4);
  const struct {
    bool enabled;
    DWORD source, dest;
    uint32_t texel, before, after;
  } cases[] = {
      {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0x0000FF, 0x80007F},
      {true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80808080, 0x404040, 0x808080},
      {true, D3DBLEND_ONE, D3DBLEND_ONE, 0xFFC01020, 0x808080, 0xFF90A0},
      {true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFF808040, 0xFF8040, 0x804010},
      {false, D3DBLEND_ONE, D3DBLEND_ONE, 0x80123456, 0xABCDEF, 0x123456},
      // Alpha 240 still blends: nothing is written opaque below 255.
      {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xF0FFFFFF, 0x000000, 0xF0F0F0},
      // Alpha 0 leaves the pixel.
      {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x00FFFFFF, 0x123456, 0x123456},
  };
  for (const auto& c : cases) {
    IDirectDrawSurface7* texture = Texture(1, 1, {c.texel});
    device_->SetTexture(0, texture);
    Blend(c.source, c.dest);
    // Has to come after Blend, which switches blending on; set before it, the row with blending
    // off would be drawn blended.
    device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.enabled ? 1 : 0);
    Fill(0xFF000000u | c.before);
    ASSERT_EQ(Quad(0, 0, 4, 4, 0xFFFFFFFF), D3D_OK);
    EXPECT_EQ(Rgb(1, 2), c.after) << std::hex << c.texel << " over " << c.before;
  }
}

TEST_F(DeviceTest, ModulateMultipliesTexelAndDiffuseAndAlphaFollowsItsOperation) {
  Open(4, 4);
  device_->SetTexture(0, Texture(1, 1, {0xFF804020}));
  ASSERT_EQ(Quad(0, 0, 4, 4, 0xFF80FF40), D3D_OK);
  EXPECT_EQ(Rgb(0, 0), 0x404008u);  // 128 x 128, 64 x 255, 32 x 64, each / 255 rounded

  device_->SetTexture(0, Texture(1, 1, {0xFFFFFFFF}));
  // Blending over black makes the alpha visible: a white pixel comes out as grey of the alpha's
  // own value.
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  Fill(0xFF000000);
  Quad(0, 0, 4, 4, 0x80FFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0xFFFFFFu) << "the default alpha operation takes the texel's alpha";
  // Now the vertex alpha takes part: 255 x 128 / 255 = 128, so white over black leaves 0x80 in
  // each channel.
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Fill(0xFF000000);
  Quad(0, 0, 4, 4, 0x80FFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0x808080u);
  device_->SetTexture(0, nullptr);
  Fill(0xFF000000);
  Quad(0, 0, 4, 4, 0xFF336699);
  EXPECT_EQ(Rgb(3, 3), 0x336699u) << "no texture reads as opaque white";
}

// Additive blending counts the coverage: a pixel drawn twice along the shared diagonal would read
// 0x202020, and one missed by both triangles 0.
TEST_F(DeviceTest, FillRuleCoversEachPixelOnceAndLeavesRightAndBottomEdges) {
  Open(8, 8);
  Blend(D3DBLEND_ONE, D3DBLEND_ONE);
  Fill(0xFF000000);
  Quad(0, 0, 4, 4, 0xFF101010);  // two triangles sharing a diagonal
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(x, y), x < 4 && y < 4 ? 0x101010u : 0u) << x << "," << y;

  Fill(0xFF000000);
  // The corners lie on pixel centres, so the edges run through centres and the fill rule decides.
  // Centres on the top and left edges are drawn, those on the slanted edge x + y = 6 are not: row
  // 1 has x = 1 to 4, row 2 has 1 to 3, row 3 has 1 and 2, row 4 has 1.
  D3DTLVERTEX tri[3] = {
      {1, 1, 0, 1, 0xFF101010, 0, 0, 0}, {5, 1, 0, 1, 0xFF101010, 0, 0, 0}, {1, 5, 0, 1, 0xFF101010, 0, 0, 0}};
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0), D3D_OK);
  int covered = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) covered += Rgb(x, y) != 0;
  EXPECT_EQ(covered, 4 + 3 + 2 + 1);
  EXPECT_EQ(Rgb(1, 1), 0x101010u);  // top-left vertex
  EXPECT_EQ(Rgb(4, 1), 0x101010u);
  EXPECT_EQ(Rgb(5, 1), 0u);  // right vertex
  EXPECT_EQ(Rgb(1, 4), 0x101010u);
  EXPECT_EQ(Rgb(1, 5), 0u);  // bottom vertex
}

TEST_F(DeviceTest, ViewportDrawsItsLastRowAndColumnAndNothingOutside) {
  Open(8, 8);
  Fill(0xFF000000);
  // Starts at 2 and is 4 wide and high, so the last column and row inside are 5. The quad reaches
  // well past it on each side, which leaves the clipping to the viewport.
  D3DVIEWPORT7 viewport{2, 2, 4, 4, 0, 1};
  ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
  Quad(-10, -10, 30, 30, 0xFFFF0000);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      EXPECT_EQ(Rgb(x, y), inside ? 0xFF0000u : 0u) << x << "," << y;
    }
  // 6 + 4 = 10 passes the target's 8 pixels, and such a viewport is refused rather than cut down.
  D3DVIEWPORT7 outside{6, 6, 4, 4, 0, 1};
  EXPECT_EQ(device_->SetViewport(&outside), DDERR_INVALIDPARAMS);
}

// Both ends of the line are lit: from x = 1 to 5 that makes five pixels. The table has a level
// line, a diagonal and one running upwards, so the direction of stepping is covered as well.
TEST_F(DeviceTest, LineStripsDrawUpToTheirEndPixel) {
  Open(8, 8);
  Fill(0xFF000000);
  const struct {
    float x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {2, 3, 5, 6, {{2, 3}, {3, 4}, {4, 5}, {5, 6}}},
      {6, 6, 6, 2, {{6, 6}, {6, 5}, {6, 4}, {6, 3}, {6, 2}}},
  };
  for (const auto& c : cases) {
    Fill(0xFF000000);
    // The third vertex adds a second segment that goes half a pixel on from the end. It must light
    // nothing beyond the end pixel, which the count of lit pixels checks.
    D3DTLVERTEX strip[3] = {{c.x1, c.y1, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                            {c.x2, c.y2, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                            {c.x2 + 0.5f, c.y2 + 0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0}};
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, strip, 3, 0), D3D_OK);
    int lit = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) lit += Rgb(x, y) != 0;
    EXPECT_EQ(lit, static_cast<int>(c.pixels.size())) << c.x1 << "," << c.y1;
    for (const auto& p : c.pixels) EXPECT_EQ(Rgb(p.first, p.second), 0xFFFFFFu) << p.first << "," << p.second;
  }
}

// At a whole position each pixel centre falls on a texel centre, so a bilinear filter gives the
// neighbours no weight and both filters must return the texel itself. The odd sizes 7 and 5 show
// that this does not hang on powers of two.
TEST_F(DeviceTest, AnImageDrawnOneToOneAtAWholePositionIsItselfWithEitherFilter) {
  Open(16, 12);
  std::mt19937 rng(7);
  std::vector<uint32_t> texels(7 * 5);
  // Opaque, so that the alpha blend below leaves the texel's colour unmixed.
  for (uint32_t& t : texels) t = 0xFF000000u | (rng() & 0xFFFFFF);
  device_->SetTexture(0, Texture(7, 5, texels));
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  for (bool linear : {false, true}) {
    Linear(linear);
    Fill(0xFF000000);
    Quad(3, 2, 7, 5, 0xFFFFFFFF);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
        // Pixel (4, 3) is texel (1, 1), which is entry 1 x 7 + 1 = 8.
        const uint32_t expected = inside ? texels[(y - 2) * 7 + (x - 3)] & 0xFFFFFF : 0;
        ASSERT_EQ(Rgb(x, y), expected) << (linear ? "linear " : "point ") << x << "," << y;
      }
  }
}

// The pixels of a scene drawn on an X8R8G8B8 target that differ from the same scene drawn on the
// channel-swapped target, which takes the pixel-by-pixel stage; the first five are named.
int DifferFromSwapped(const std::vector<uint32_t>& fast, const std::vector<uint32_t>& stage, int width) {
  // A difference in length is reported here, and the loop then stays within the shorter frame.
  EXPECT_EQ(fast.size(), stage.size());
  int differing = 0;
  for (size_t i = 0; i < std::min(fast.size(), stage.size()); ++i) {
    const uint32_t p = stage[i];
    // Exchanges the lowest and the third byte and keeps the other two: 0x00112233 becomes
    // 0x00332211.
    const uint32_t swapped = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
    // The && counts a pixel after it is found to differ, so the total goes on rising when the
    // first five have been named.
    if (fast[i] != swapped && differing++ < 5)
      ADD_FAILURE() << "pixel " << i % width << "," << i / width << ": " << std::hex << fast[i] << " != " << swapped;
  }
  return differing;
}

// X8R8G8B8 targets draw a run of pixels at a time; targets with other masks go pixel by pixel.
// The same scene of random draws (every blend the runs know, each stage operation, constant,
// white and shaded diffuse colours, whole-position, nearly whole, mirrored, scaled and turned
// quads) gives the same pixels in both, channels swapped.
class SpanEquivalenceTest : public DeviceTest {
 protected:
  // near1to1: every draw a bilinear picture 1:1 within 1/16 pixel of a whole position.
  std::vector<uint32_t> Scene(const plat::PixelFormat& format, bool near1to1 = false) {
    Open(97, 61, format);
    // Made anew in each call with the same seed, so the scenes on the two formats get the same
    // textures, states and vertices. An extra pick in one of them would shift the draws after it
    // and make the comparison meaningless.
    std::mt19937 rng(2024);
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    std::vector<uint32_t> backdrop(97 * 61);
    for (uint32_t& t : backdrop) t = rng();
    // A random picture copied over the whole target with blending off gives the later blends
    // varied pixels to work on; over one flat colour many errors would not show.
    device_->SetTexture(0, Texture(97, 61, backdrop));
    device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    Quad(0, 0, 97, 61, 0xFFFFFFFF);
    const DWORD blends[][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                               {D3DBLEND_ONE, D3DBLEND_ONE},
                               {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                               {D3DBLEND_ONE, D3DBLEND_ZERO}};
    const DWORD ops[] = {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
    for (int draw = 0; draw < 400; ++draw) {
      const int tw = 1 + int(pick(40)), th = 1 + int(pick(30));
      std::vector<uint32_t> texels(size_t(tw) * th);
      for (uint32_t& t : texels) {
        // Fully clear and fully opaque texels get a third of the picks each, since random alphas
        // alone would seldom reach those two ends.
        const uint32_t alpha[] = {0, 255, uint32_t(rng() & 0xFF)};
        t = alpha[pick(3)] << 24 | (rng() & 0xFFFFFF);
      }
      device_->SetTexture(0, pick(8) == 0 ? nullptr : Texture(tw, th, texels));
      const auto& b = blends[pick(5)];
      Blend(b[0], b[1]);
      // Follows Blend, which turned blending on, and turns it off again for about one draw in six.
      device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, pick(6) != 0);
      device_->SetTextureStageState(0, D3DTSS_COLOROP, ops[pick(3)]);
      device_->SetTextureStageState(0, D3DTSS_ALPHAOP, ops[pick(3)]);
      Linear(near1to1 || pick(3) == 0);
      // Without near1to1 about half the draws are plain white and the others take a random colour
      // and alpha. The || skips the pick when near1to1 is set, so the two kinds of scene use
      // different sequences, but each kind is the same on both formats.
      const uint32_t flat = near1to1 || pick(2) ? 0xFFFFFFFFu : rng();
      const bool shaded = !near1to1 && pick(3) == 0;
      // x runs from -10 to 99 and y from -10 to 59 on a target of 97 by 61, so some quads hang
      // over the edges or lie outside.
      const float x = float(int(pick(110)) - 10), y = float(int(pick(70)) - 10);
      // Nudges within and just past where bilinear filtering still reads lone texels.
      float nudge = pick(2) ? 0.0f : float(int(pick(9)) - 4) / 4096.0f;
      // For nearly 1:1 pictures each axis gets its own shift of -16 to 16 parts in 256, at most
      // 1/16 pixel. Otherwise y takes the nudge that x has, at most 4/4096.
      const float nudgeY = near1to1 ? float(int(pick(33)) - 16) / 256.0f : nudge;
      if (near1to1) nudge = float(int(pick(33)) - 16) / 256.0f;
      // Widths are scaled by 0.5, 1 or 1.5 in about a third of the ordinary draws; the height
      // stays that of the texture. A negative width mirrors the picture, in nearly 1:1 scenes too.
      const float w =
          float(tw) * (!near1to1 && pick(3) == 0 ? float(1 + pick(3)) / 2.0f : 1.0f) * (pick(5) == 0 ? -1.0f : 1.0f);
      const float h = float(th);
      // The angle is in radians, 0 to 6.27, so about a fifth of the ordinary quads are turned by
      // anything up to a full circle.
      const float turn = !near1to1 && pick(5) == 0 ? float(pick(628)) / 100.0f : 0.0f;
      const float c = std::cos(turn), sn = std::sin(turn);
      const float corners[4][4] = {{0, 0, 0, 0}, {0, h, 0, 1}, {w, 0, 1, 0}, {w, h, 1, 1}};
      D3DTLVERTEX v[4];
      for (int i = 0; i < 4; ++i) {
        const float px = corners[i][0], py = corners[i][1];
        // Turns the corner about the quad's first corner, then moves it to its place. With turn 0
        // this comes down to px + x - 0.5 + nudge and py + y - 0.5 + nudgeY, the same half-pixel
        // shift that Quad uses.
        v[i] = D3DTLVERTEX{c * px + sn * py + x - 0.5f + nudge,
                           -sn * px + c * py + y - 0.5f + nudgeY,
                           0,
                           1,
                           shaded ? uint32_t(rng()) : flat,
                           0,
                           corners[i][2],
                           corners[i][3]};
      }
      device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, D3DDP_WAIT);
    }
    // Reading the frame also lets the target and device go, which the second Scene of the test
    // needs before it can call Open.
    return TakeFrame(97, 61);
  }
};

TEST_F(SpanEquivalenceTest, RunsOfPixelsEqualThePixelByPixelStage) {
  const std::vector<uint32_t> runs = Scene(plat::kFormat8888);
  // The masks put red in the low byte and blue in the third, so the colours match kFormat8888
  // after a swap while the masks keep the device off the path for runs.
  const std::vector<uint32_t> pixels = Scene(plat::PixelFormat{32, 0x0000FF, 0x00FF00, 0xFF0000});
  EXPECT_EQ(DifferFromSwapped(runs, pixels, 97), 0);
}

TEST_F(SpanEquivalenceTest, PicturesNearlyOneToOneUnderBilinearFilteringEqualThePixelByPixelStage) {
  const std::vector<uint32_t> runs = Scene(plat::kFormat8888, true);
  const std::vector<uint32_t> pixels = Scene(plat::PixelFormat{32, 0x0000FF, 0x00FF00, 0xFF0000}, true);
  EXPECT_EQ(DifferFromSwapped(runs, pixels, 97), 0);
}

// Pictures drawn 1:1 at whole positions, the way an image's tiles are drawn (pieces of large
// textures, over the target's and the viewport's edges, at the device's largest sizes), go as
// rectangles onto X8R8G8B8 targets and through the triangles elsewhere: the same pixels, in
// every blend, with either filter, from 32- and 16-bit texels, white or tinted.
class AlignedQuadTest : public DeviceTest {
 protected:
  // Larger than the largest texture side of 256 across, so a full-width piece can also lie clear
  // of both edges.
  static constexpr int kWidth = 300, kHeight = 170;
  IDirectDrawSurface7* Rgb565(int width, int height, std::mt19937& rng) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat = Kite::d3d::OfferedFormat(Kite::d3d::kOfferR5G6B5);
    IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &texture, nullptr), 0);
    textures_.push_back(texture);
    DDSURFACEDESC2 locked{};
    locked.dwSize = kSurfaceDesc2Size;
    EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // One random word for each texel, taken row by row. The texels are two bytes wide, while
        // the rows are the pitch apart.
        const uint16_t word = uint16_t(rng());
        std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch + 2 * x, &word, 2);
      }
    texture->Unlock(nullptr);
    return texture;
  }
  std::vector<uint32_t> Scene(const plat::PixelFormat& format) {
    Open(kWidth, kHeight, format);
    std::mt19937 rng(63);
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    Fill(0xFF000000u | (rng() & 0xFFFFFF));
    const DWORD blends[][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                               {D3DBLEND_ONE, D3DBLEND_ONE},
                               {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                               {D3DBLEND_ONE, D3DBLEND_ZERO}};
    // Widths pick from the eight sizes and reach 256; heights pick from the first six and reach
    // 64.
    const int sizes[] = {1, 2, 7, 8, 31, 64, 200, 256};
    for (int draw = 0; draw < 300; ++draw) {
      const int tw = sizes[pick(8)], th = sizes[pick(6)];
      IDirectDrawSurface7* texture = nullptr;
      if (pick(3) == 0) {
        texture = Rgb565(tw, th, rng);
      } else {
        std::vector<uint32_t> texels(size_t(tw) * th);
        for (uint32_t& t : texels) {
          const uint32_t alpha[] = {0, 255, uint32_t(rng() & 0xFF)};
          t = alpha[pick(3)] << 24 | (rng() & 0xFFFFFF);
        }
        texture = Texture(tw, th, texels);
      }
      device_->SetTexture(0, texture);
      const auto& b = blends[pick(5)];
      Blend(b[0], b[1]);
      device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, pick(6) != 0);
      // Three draws in four multiply the texel's alpha with the vertex alpha, the others take the
      // vertex alpha alone, so the faded tints matter in both.
      device_->SetTextureStageState(0, D3DTSS_ALPHAOP, pick(4) ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
      Linear(pick(2) == 0);
      // The inset one covers columns 3 to 294 and rows 2 to 166, which leaves a border on each
      // side that no draw under it may touch.
      D3DVIEWPORT7 full{0, 0, kWidth, kHeight, 0, 1}, inset{3, 2, kWidth - 8, kHeight - 5, 0, 1};
      device_->SetViewport(pick(2) ? &full : &inset);
      // A piece of the texture, as an image's tile gives it.
      const int lx = int(pick(uint32_t(tw))), ly = int(pick(uint32_t(th)));
      // Bounded by what is left beside lx and ly, so the piece has at least one texel and ends
      // within the texture: tw = 8 and lx = 5 allow widths 1 to 3.
      const int w = 1 + int(pick(uint32_t(tw - lx))), h = 1 + int(pick(uint32_t(th - ly)));
      // A third of them over the inset viewport's left or top edge.
      const float x = float(pick(3) ? int(pick(kWidth + 60)) - 30 : 3 - int(pick(uint32_t(w))));
      // Two thirds of the rows start from -20 to 189, which can be past the bottom. The rest start
      // at 2 or up to h - 1 rows above it, so the inset viewport's top edge at 2 cuts the piece or
      // just meets it.
      const float y = float(pick(3) ? int(pick(kHeight + 40)) - 20 : 2 - int(pick(uint32_t(h))));
      // White, faded, or faded and tinted (a pulse, a fade).
      const uint32_t tints[] = {
          0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, uint32_t(rng() & 0xFF) << 24 | 0xFFFFFF, uint32_t(rng())};
      // Half of the entries are opaque white, the case of a picture drawn untinted.
      const uint32_t colour = tints[pick(6)];
      // The span in u is w / tw over w pixels, one texel for each pixel. With lx = 2, w = 3 and tw
      // = 8, u goes from 0.25 to 0.625.
      const float lu = float(lx) / tw, tv = float(ly) / th, ru = float(lx + w) / tw, bv = float(ly + h) / th;
      D3DTLVERTEX v[4] = {{x - 0.5f, y - 0.5f, 0, 1, colour, 0, lu, tv},
                          {x - 0.5f, y + h - 0.5f, 0, 1, colour, 0, lu, bv},
                          {x + w - 0.5f, y - 0.5f, 0, 1, colour, 0, ru, tv},
                          {x + w - 0.5f, y + h - 0.5f, 0, 1, colour, 0, ru, bv}};
      // Gives the same two triangles on the same diagonal with the opposite winding, so a
      // rectangle has to be recognised in either order of its vertices.
      if (pick(4) == 0) std::swap(v[1], v[2]);
      device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, D3DDP_WAIT);
    }
    return TakeFrame(kWidth, kHeight);
  }
};

TEST_F(AlignedQuadTest, RectanglesEqualTheirTwoTriangles) {
  const std::vector<uint32_t> rectangles = Scene(plat::kFormat8888);
  const std::vector<uint32_t> triangles = Scene(plat::PixelFormat{32, 0x0000FF, 0x00FF00, 0xFF0000});
  EXPECT_EQ(DifferFromSwapped(rectangles, triangles, kWidth), 0);
}

TEST_F(DeviceTest, BilinearClampsToTheEdgeTexelsAndNeverReachesTheNextRow) {
  Open(4, 4);
  device_->SetTexture(0, Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
  Linear(true);
  // Two texels over four pixels put the samples at -0.25, 0.25, 0.75 and 1.25 texels from the
  // first centre. The outer ones are held at the edge texels, which gives the pure corner colours.
  // Pixel 1 in the top row mixes three parts red with one part green: 191 and 64, or 0xBF4000.
  Quad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(3, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(0, 3), 0x0000FFu);
  EXPECT_EQ(Rgb(3, 3), 0xFFFFFFu);
  // Between the two top texels, halfway: each channel filtered on its own.
  EXPECT_EQ(Rgb(1, 0), 0xBF4000u);
}

TEST_F(DeviceTest, SixteenBitTargetsBlendInTheirOwnChannels) {
  Open(2, 2, plat::kFormat565);
  Fill(0xFF0000FF);
  // Read as the raw 16-bit word: blue 255 loses its low three bits and becomes 31, in the lowest
  // five bits.
  EXPECT_EQ(At(0, 0), 0x001Fu);
  device_->SetTexture(0, Texture(1, 1, {0x80FF0000}));
  Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  Quad(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(At(1, 1), (16u << 11) | 15u);  // red 128 >> 3, blue 127 >> 3
}

// Narrow channels are widened so that their largest value becomes 255: 0x8F40 has the digits 8, F,
// 4 and 0, each doubled to give 0x88FF4400. R5G6B5 has no alpha and reads as opaque.
TEST_F(DeviceTest, TextureFormatsReadAsArgb) {
  Open(1, 1);
  const struct {
    uint32_t offer;
    uint32_t word;
    uint32_t argb;
  } cases[] = {
      {Kite::d3d::kOfferA4R4G4B4, 0x8F40, 0x88FF4400},
      {Kite::d3d::kOfferR5G6B5, 0xF81F, 0xFFFF00FF},
      {Kite::d3d::kOfferA8R8G8B8, 0x12345678, 0x12345678},
  };
  for (const auto& c : cases) {
    IDirectDrawSurface7* texture = Texture(1, 1, {c.word}, c.offer);
    EXPECT_EQ(texture->ArgbTexels()[0], c.argb) << std::hex << c.word;
  }
  // The texel is an index, here 3, and reads as that entry of the palette. With DDPCAPS_ALPHA the
  // entry's flags byte is its alpha, so 0x11, 0x22, 0x33 and 0x44 read as 0x44112233.
  IDirectDrawSurface7* indexed = Texture(1, 1, {3}, Kite::d3d::kOfferPalette8);
  PALETTEENTRY entries[256] = {};
  entries[3] = PALETTEENTRY{0x11, 0x22, 0x33, 0x44};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALPHA, entries, &palette, nullptr), 0);
  ASSERT_EQ(indexed->SetPalette(palette), 0);
  EXPECT_EQ(indexed->ArgbTexels()[0], 0x44112233u);
  entries[3].peFlags = 0x99;
  // The texels were already read once with the old entry, so a converted copy kept from then must
  // not be handed out again.
  palette->SetEntries(0, 0, 256, entries);
  EXPECT_EQ(indexed->ArgbTexels()[0], 0x99112233u) << "a changed palette is read again";
  palette->Release();
}

// Packed texels (R5G6B5, or 8-bit through a palette) drawn as a copy of them in 0xAARRGGBB
// words would be, without that copy being made: one to one (whole runs of texels), stretched,
// tinted and blended, with either filter.
class PackedTexelTest : public DeviceTest {
 protected:
  static constexpr int kWidth = 11, kHeight = 3;  // eight texels at a step and three alone
  IDirectDrawSurface7* Packed(uint32_t offer, const std::vector<uint32_t>& words) {
    IDirectDrawSurface7* packed = nullptr;
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = kWidth;
    desc.dwHeight = kHeight;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat = Kite::d3d::OfferedFormat(offer);
    EXPECT_EQ(dd_->CreateSurface(&desc, &packed, nullptr), 0);
    textures_.push_back(packed);
    DDSURFACEDESC2 locked{};
    locked.dwSize = kSurfaceDesc2Size;
    EXPECT_EQ(packed->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), 0);
    const int bytes = static_cast<int>(locked.ddpfPixelFormat.dwRGBBitCount / 8);
    // Padding makes the pitch matter: code that stepped by the texels' width would read the second
    // and third rows from the wrong place.
    EXPECT_GT(locked.lPitch, kWidth * bytes) << "rows with padding";
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch + bytes * x, &words[y * kWidth + x],
                    bytes);
    packed->Unlock(nullptr);
    return packed;
  }
  // Draws the packed texture and an A8R8G8B8 copy of its converted texels in the same cases and
  // expects equal frames, then checks that drawing the packed one made no converted copy.
  void ExpectDrawnAsItsArgbTexels(IDirectDrawSurface7* packed) {
    const uint32_t* texels = packed->ArgbTexels();
    IDirectDrawSurface7* argb = Texture(kWidth, kHeight, std::vector<uint32_t>(texels, texels + kWidth * kHeight));
    // The vector above has already copied the texels, so the pointer is not read past this call.
    // The count taken next is the baseline for the last check, where a copy made by the draws
    // would show as growth.
    IDirectDrawSurface7::EndArgbRound(0);
    const size_t converted = IDirectDrawSurface7::ArgbTexelBytes();
    const struct {
      float x, y, w, h;
      uint32_t colour;
      bool blend, linear;
    } cases[] = {{1, 2, 11, 3, 0xFFFFFFFF, false, false},
                 {0, 0, 12, 10, 0xFFFFFFFF, false, false},
                 {0, 0, 12, 10, 0x80C0FF40, true, false},
                 {1, 1, 9, 7, 0xFFFFFFFF, false, true},
                 {0, 0, 12, 10, 0x80FF80FF, true, true}};
    for (const auto& c : cases) {
      auto draw = [&](IDirectDrawSurface7* texture) {
        Fill(0xFF336699);
        // Off for each draw and on again through Blend where the case asks, so that no case
        // inherits the state of the one before.
        device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        if (c.blend) Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        Linear(c.linear);
        device_->SetTexture(0, texture);
        Quad(c.x, c.y, c.w, c.h, c.colour);
        std::vector<uint32_t> out;
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 12; ++x) out.push_back(At(x, y));
        return out;
      };
      // The whole 12 by 10 target is compared, so a texel drawn outside its quad shows up too.
      EXPECT_EQ(draw(packed), draw(argb))
          << c.x << "," << c.y << " " << c.w << "x" << c.h << std::hex << " " << c.colour;
    }
    EXPECT_EQ(IDirectDrawSurface7::ArgbTexelBytes(), converted) << "the packed texels are sampled as they stand";
  }
};

TEST_F(PackedTexelTest, SixteenBitOpaqueTexturesDrawAsTheirWidenedColours) {
  Open(12, 10);
  std::mt19937 random(7);
  std::vector<uint32_t> words(kWidth * kHeight);
  // Keeps the low 16 bits, one R5G6B5 texel in each word.
  for (uint32_t& w : words) w = random() & 0xFFFF;
  ExpectDrawnAsItsArgbTexels(Packed(Kite::d3d::kOfferR5G6B5, words));
}

TEST_F(PackedTexelTest, LargeEightBitTexturesDrawAsTheirPalettesColoursAndAlphas) {
  Open(12, 10);
  // Small ones are drawn from a converted copy.
  {
    IDirectDrawSurface7* small = Texture(1, 1, {0}, Kite::d3d::kOfferPalette8);
    const size_t before = IDirectDrawSurface7::ArgbTexelBytes();
    device_->SetTexture(0, small);
    Quad(0, 0, 2, 2, 0xFFFFFFFF);
    At(0, 0);  // the held draw drawn
    // One texel converted to a 32-bit word takes four bytes.
    EXPECT_EQ(IDirectDrawSurface7::ArgbTexelBytes(), before + 4);
    device_->SetTexture(0, nullptr);
  }
  // Set to exactly the 33 texels of the texture below, so a texture at the limit already counts as
  // large. The next test's constructor puts the default back.
  Kite::d3d::SoftwareDeviceSettings().indexedInPlaceTexels = kWidth * kHeight;
  std::mt19937 random(11);
  std::vector<uint32_t> indices(kWidth * kHeight);
  for (uint32_t& i : indices) i = random() % 6;
  IDirectDrawSurface7* packed = Packed(Kite::d3d::kOfferPalette8, indices);
  PALETTEENTRY entries[256] = {};
  for (PALETTEENTRY& e : entries) {
    const uint32_t w = random();
    // All four bytes are random, the flags too, since they serve as the alpha in a palette made
    // with DDPCAPS_ALPHA.
    e = PALETTEENTRY{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
  }
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALPHA, entries, &palette, nullptr), 0);
  ASSERT_EQ(packed->SetPalette(palette), 0);
  // The texture holds its own reference to the palette set on it, so the test can give up its own
  // before drawing.
  palette->Release();
  ExpectDrawnAsItsArgbTexels(packed);
}

// Each texture is one texel, so a converted copy counts four bytes: 8 more than before means both
// are held, 4 more means one.
TEST_F(DeviceTest, ConvertedTexelsGoOnceScenesPassWithoutTheirTextureAndComeBackTheSame) {
  Open(4, 4);
  const size_t before = IDirectDrawSurface7::ArgbTexelBytes();
  IDirectDrawSurface7* idle = Texture(1, 1, {0xFF0F}, Kite::d3d::kOfferA4R4G4B4);
  IDirectDrawSurface7* busy = Texture(1, 1, {0xF0F0}, Kite::d3d::kOfferA4R4G4B4);
  device_->SetTexture(0, idle);
  Quad(0, 0, 2, 4, 0xFFFFFFFF);
  // Ends the scene left open, then begins another and draws just the busy texture in it. That
  // scene stays open until the next call ends it.
  auto scene = [&] {
    device_->EndScene();
    device_->BeginScene();
    device_->SetTexture(0, busy);
    Quad(2, 0, 2, 4, 0xFFFFFFFF);
  };
  // The first of these ends the scene that drew both.
  for (uint32_t i = 0; i < Kite::d3d::SoftwareDevice::kScenesTexelsKept; ++i) scene();
  EXPECT_EQ(IDirectDrawSurface7::ArgbTexelBytes(), before + 8) << "both kept while a recent scene drew them";
  // The first call in the loop ended the scene that drew the idle texture, and the others ended
  // scenes without it, one short of the limit. This call ends the one that reaches
  // kScenesTexelsKept, and the idle copy goes.
  scene();
  EXPECT_EQ(IDirectDrawSurface7::ArgbTexelBytes(), before + 4) << "only the texture still drawn stays converted";
  Fill(0xFF000000);
  // Drawing the idle texture again has to convert it anew. Its word 0xFF0F has alpha, red and blue
  // at F and green at 0, so the pixel reads 0xFF00FF, and the Fill before it rules out a pixel
  // left from the first draw.
  device_->SetTexture(0, idle);
  Quad(0, 0, 2, 4, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(1, 3), 0xFF00FFu);
  EXPECT_EQ(IDirectDrawSurface7::ArgbTexelBytes(), before + 8);
}

TEST_F(DeviceTest, NamedCallsFailWhenTestsAskAndTheDeviceKeepsItsRules) {
  Open(4, 4);
  Fill(0xFF000000);
  // Asks for one failure: the next draw returns the error and leaves the target black, and the one
  // after it goes through.
  video_->FailCall("DrawPrimitive", DDERR_GENERIC, 1);
  EXPECT_EQ(Quad(0, 0, 4, 4, 0xFFFFFFFF), DDERR_GENERIC);
  EXPECT_EQ(Rgb(0, 0), 0u);
  EXPECT_EQ(Quad(0, 0, 4, 4, 0xFFFFFFFF), D3D_OK);
  EXPECT_EQ(Rgb(0, 0), 0xFFFFFFu);
  D3DTLVERTEX v[3] = {};
  // The vertices are accepted in the D3DFVF_TLVERTEX layout; another format is refused even though
  // the pointer and the count would do.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, v, 3, 0), D3DERR_INVALIDVERTEXTYPE);
  // The scene that Open began is still open, so a second one is refused. Once EndScene has closed
  // it, a draw is refused in turn.
  EXPECT_EQ(device_->BeginScene(), D3DERR_SCENE_IN_SCENE);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(Quad(0, 0, 4, 4, 0xFFFFFFFF), D3DERR_SCENE_NOT_IN_SCENE);

  // A texture surface lacks DDSCAPS_3DDEVICE, so no device can be made on it.
  IDirectDrawSurface7* plain = Texture(4, 4, std::vector<uint32_t>(16));
  IDirect3DDevice7* none = nullptr;
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DHALDevice, plain, &none), DDERR_INVALIDCAPS);
  // The target is one that a device accepts, so the error comes from the request alone, and the
  // output pointer must stay null.
  video_->FailCall("CreateDevice", DDERR_OUTOFVIDEOMEMORY, 1);
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DHALDevice, target_, &none), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(none, nullptr);
}

TEST_F(DeviceTest, TheOfferedFormatsAndLimitsAreSettings) {
  Open(4, 4);
  // Captures nothing, so that it converts to the plain function pointer the enumeration takes; the
  // vector travels through the context argument instead. D3DENUMRET_OK asks for the next format.
  auto collect = [](DDPIXELFORMAT* f, void* context) -> HRESULT {
    static_cast<std::vector<DWORD>*>(context)->push_back(f->dwRGBBitCount);
    return D3DENUMRET_OK;
  };
  std::vector<DWORD> bits;
  device_->EnumTextureFormats(collect, &bits);
  EXPECT_EQ(bits, (std::vector<DWORD>{32, 16, 16, 8}));
  // Changed after the device was made: the enumeration and GetCaps below must follow the settings
  // as they are at the call.
  Kite::d3d::SoftwareDeviceSettings().textureFormats = Kite::d3d::kOfferA4R4G4B4;
  Kite::d3d::SoftwareDeviceSettings().alphaPalettes = false;
  bits.clear();
  device_->EnumTextureFormats(collect, &bits);
  EXPECT_EQ(bits, (std::vector<DWORD>{16}));
  D3DDEVICEDESC7 desc{};
  ASSERT_EQ(device_->GetCaps(&desc), D3D_OK);
  EXPECT_EQ(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE, 0u);
}

}  // namespace
}  // namespace kite_test
