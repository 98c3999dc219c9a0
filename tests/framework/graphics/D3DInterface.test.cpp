/*
 * Draws through the 3-D display path on a software device and checks the outcome in three ways:
 * pixels of the draw surface, the log of device calls, and the format or contents of the textures
 * behind an image. The fixture resets the device settings on construction, and a test calls
 * Start() to bring up the display, adjusting settings beforehand where the device must begin with
 * them. Images built without an application feed the draws, and EnsureTextures is called directly
 * where the textures themselves are under test. The last two tests need no display: they work on
 * the tile layout with its global limits and on the texture format codes.
 */
#include "framework/graphics/D3DInterface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/d3d/SoftwareDirect3D.h"
#include "framework/graphics/DisplayFixture.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/ImageTextures.h"
#include "framework/graphics/PixelLoan.h"
#include "framework/graphics/TextureFormats.h"

namespace kite_test {
namespace {

using Kite::Color;
using Kite::DDImage;
using Kite::DDInterface;
using Kite::MemoryImage;
using Kite::Rect;

// A display with 3-D on, drawing through the software device into its draw surface.
class Direct3DTest : public DisplayTest {
 protected:
  // The settings live outside the fixture and tests change them, so each test begins by putting
  // the defaults back; otherwise one test's missing formats would carry over into the next.
  Direct3DTest() { Kite::d3d::SoftwareDeviceSettings() = Kite::d3d::DeviceSettings{}; }

  // Kept apart from the constructor so that a test can change device settings or the host's
  // registry key before Init. d3d_ and screen_ are null until this has run. The black fill gives
  // the tests their background: a pixel that reads 0 later was not drawn on.
  void Start() {
    display_->Set3D(true);
    ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK) << display_->ErrorText();
    ASSERT_TRUE(display_->GetScreenImage()->IsDirect3DTarget());
    d3d_ = display_->GetD3DInterface();
    screen_ = display_->GetScreenImage();
    screen_->FillRect(Rect(0, 0, 800, 600), Color(0, 0, 0), 0);
  }
  // The top byte is masked off, so expected values are plain 0xRRGGBB.
  uint32_t Pixel(int x, int y) { return display_->GetDrawSurface()->PixelAt(x, y) & 0xFFFFFF; }
  // A memory image (no application) of the pixels.
  std::unique_ptr<MemoryImage> Memory(int w, int h, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->SetPixels(pixels.data(), w, h, true);
    return image;
  }
  // Gives 0 for an image that has no textures yet, which equals none of the formats the tests
  // expect.
  uint32_t FormatOf(MemoryImage* image) {
    return image->mD3DData ? static_cast<Kite::ImageTextures*>(image->mD3DData)->mFormat : 0;
  }

  Kite::D3DInterface* d3d_ = nullptr;
  DDImage* screen_ = nullptr;
};

// The same image is passed to EnsureTextures again after only its hint flags have changed, and
// must come back in the new format, so existing textures may not be kept when the hints differ.
TEST_F(Direct3DTest, TextureFormatFollowsAlphaHintsAndWhatTheDeviceOffers) {
  Start();
  auto opaque = Memory(4, 4, std::vector<uint32_t>(16, 0xFF102030));
  auto alpha = Memory(4, 4, std::vector<uint32_t>(16, 0x80102030));
  ASSERT_TRUE(d3d_->EnsureTextures(opaque.get()));
  EXPECT_EQ(FormatOf(opaque.get()), Kite::kTextureR5G6B5);
  opaque->mD3DFlags = Kite::kHintNever565;
  d3d_->EnsureTextures(opaque.get());
  EXPECT_EQ(FormatOf(opaque.get()), Kite::kTextureA8R8G8B8);
  d3d_->EnsureTextures(alpha.get());
  EXPECT_EQ(FormatOf(alpha.get()), Kite::kTextureA8R8G8B8);
  alpha->mD3DFlags = Kite::kHintPrefer4444;
  d3d_->EnsureTextures(alpha.get());
  EXPECT_EQ(FormatOf(alpha.get()), Kite::kTextureA4R4G4B4);

  // Two distinct colours that differ in alpha as well as in colour, so that the read-back shows
  // both the indices and the palette's alpha to be intact.
  std::vector<uint32_t> few(16, 0x80FF0000);
  few[3] = 0xFF00FF00;
  auto indexed = Memory(4, 4, few);
  ASSERT_TRUE(indexed->Palettise());
  d3d_->EnsureTextures(indexed.get());
  EXPECT_EQ(FormatOf(indexed.get()), Kite::kTexturePalette8);
  uint32_t back[16];
  ASSERT_TRUE(d3d_->ReadBackPixels(indexed.get(), back));
  EXPECT_EQ(back[3], 0xFF00FF00u);
  EXPECT_EQ(back[0], 0x80FF0000u);
}

TEST_F(Direct3DTest, WithoutAlphaPalettesOrA8R8G8B8TheNextFormatIsUsed) {
  // Set before Start(), so that the device is without alpha palettes from the moment the display
  // is initialised.
  Kite::d3d::SoftwareDeviceSettings().alphaPalettes = false;
  Start();
  auto indexed = Memory(2, 2, {0x80FF0000, 0xFF00FF00, 0x80FF0000, 0x80FF0000});
  ASSERT_TRUE(indexed->Palettise());
  d3d_->EnsureTextures(indexed.get());
  EXPECT_EQ(FormatOf(indexed.get()), Kite::kTextureA8R8G8B8);

  // The display is taken down and initialised again around the change of formats. With only
  // A4R4G4B4 on offer, a translucent image that would otherwise get A8R8G8B8 must settle for it.
  display_->Cleanup();
  Kite::d3d::SoftwareDeviceSettings().textureFormats = Kite::d3d::kOfferA4R4G4B4;
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  auto alpha = Memory(2, 2, std::vector<uint32_t>(4, 0x80FFFFFF));
  d3d_->EnsureTextures(alpha.get());
  EXPECT_EQ(FormatOf(alpha.get()), Kite::kTextureA4R4G4B4);
}

// Filtering is already off when the frame begins, so asking for off sends nothing. Turning it on
// costs three stage states, and asking for on again costs none.
TEST_F(Direct3DTest, ACachedFilterSendsNothing) {
  Start();
  ASSERT_TRUE(d3d_->BeginFrame());
  auto countStageStates = [&] { return CountCalls(video_->TakeCallLog(), "SetTextureStageState"); };
  // Taking the log also empties it, so this drops the calls made during setup and the counts below
  // cover one request each.
  video_->TakeCallLog();
  Kite::SetTextureFiltering(d3d_->GetDevice(), false);
  EXPECT_EQ(countStageStates(), 0);
  Kite::SetTextureFiltering(d3d_->GetDevice(), true);
  EXPECT_EQ(countStageStates(), 3);
  Kite::SetTextureFiltering(d3d_->GetDevice(), true);
  EXPECT_EQ(countStageStates(), 0);
}

TEST_F(Direct3DTest, NothingIsDrawnForTwoPointsOrWhileMinimised) {
  Start();
  const Kite::Point two[2] = {{0, 0}, {10, 10}};
  video_->TakeCallLog();
  d3d_->FillPoly(two, 2, nullptr, Color(255, 255, 255), 0, 0, 0);
  EXPECT_EQ(CountCalls(video_->TakeCallLog(), "DrawPrimitive"), 0);

  const Kite::Point three[3] = {{0, 0}, {10, 0}, {0, 10}};
  // Any open frame is ended first, so that BeginFrame has to start a new one and meets the
  // minimised window.
  d3d_->EndFrame();
  w32::ShowWindow(window_, w32::SW_MINIMIZE);
  EXPECT_FALSE(d3d_->BeginFrame());
  d3d_->FillPoly(three, 3, nullptr, Color(255, 255, 255), 0, 0, 0);
  screen_->FillRect(Rect(0, 0, 5, 5), Color(255, 0, 0), 0);
  EXPECT_EQ(CountCalls(video_->TakeCallLog(), "DrawPrimitive"), 0);
  w32::ShowWindow(window_, w32::SW_RESTORE);
  // No BeginFrame comes before this draw: after the refusal above, the fill has to open the frame
  // by itself once the window is back.
  d3d_->FillPoly(three, 3, nullptr, Color(255, 255, 255), 0, 0, 0);
  EXPECT_EQ(Pixel(1, 1), 0xFFFFFFu);
}

TEST_F(Direct3DTest, AFailedDrawTurnsThreeDOffAtTheNextRedraw) {
  host_.registry_key = "Holvane\\Test";
  Start();
  auto image = Memory(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
  // The failing draw itself reports nothing to its caller. The error text is recorded and written
  // to the registry at once, but 3-D stays on until Redraw, which returns false and switches it
  // off.
  video_->FailCall("DrawPrimitive", w32::DDERR_SURFACELOST, 1);
  screen_->Blit(image.get(), 0, 0, Rect(0, 0, 4, 4), Color(255, 255, 255), 0);
  EXPECT_EQ(Kite::gD3DErrorText, "DrawPrimitive (Tri) 1: DDERR_SURFACELOST");
  EXPECT_EQ(host_.written["Test3D\\RuntimeError"], "DrawPrimitive (Tri) 1: DDERR_SURFACELOST");
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_FALSE(display_->Is3D());
  // The application re-creates the display, now in 2-D.
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_FALSE(display_->GetScreenImage()->IsDirect3DTarget());
  EXPECT_TRUE(display_->Redraw(nullptr));
}

TEST_F(Direct3DTest, MirroredStretchedAndRotatedDrawsLandWhereTheirMatricesSay) {
  Start();
  std::vector<uint32_t> columns(20 * 10);
  // Column x gets green x * 10 + 5, from 5 to 195, so a pixel's colour tells which source column
  // it came from.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) columns[y * 20 + x] = 0xFF000000u | uint32_t(x * 10 + 5) << 8;
  auto column = [&](int x) { return columns[x] & 0xFFFFFF; };
  auto image = Memory(20, 10, columns);
  image->mD3DFlags = Kite::kHintNever565;  // exact colours
  // Ten source columns land on x 100 to 109 in reverse: column 9 at 100 and column 0 at 109. Pixel
  // 110 must stay black.
  d3d_->DrawImageMirrored(image.get(), 100, 50, Rect(0, 0, 10, 10), Color(255, 255, 255), 0, false);
  EXPECT_EQ(Pixel(100, 52), column(9));
  EXPECT_EQ(Pixel(109, 52), column(0));
  EXPECT_EQ(Pixel(110, 52), 0u);
  // Twenty columns over forty pixels give each column two pixels. Mirrored, column 0 takes x 38
  // and 39 and column 1 takes 36 and 37.
  d3d_->DrawImageStretched(image.get(), Rect(0, 0, 40, 10), Rect(0, 0, 20, 10), Rect(0, 0, 800, 600),
                           Color(255, 255, 255), 0, true, true);
  EXPECT_EQ(Pixel(38, 3), column(0));
  EXPECT_EQ(Pixel(39, 3), column(0));
  EXPECT_EQ(Pixel(37, 3), column(1));

  std::vector<uint32_t> marked(20 * 20, 0xFF0000FF);
  marked[10] = 0xFFFF0000;  // the texel at (10, 0)
  auto turned = Memory(20, 20, marked);
  turned->mD3DFlags = Kite::kHintNever565;
  // A quarter turn about the image's own corner, counter-clockwise on the screen, sends (x, y) to
  // (50 + y, 50 - x). The marked texel's centre (10.5, 0.5) thus goes to (50.5, 39.5), which lies
  // in pixel (50, 39).
  d3d_->DrawImageRotated(turned.get(), 50, 50, Rect(0, 0, 800, 600), Color(255, 255, 255), 0, M_PI / 2, 0, 0,
                         Rect(0, 0, 20, 20));
  EXPECT_EQ(Pixel(50, 39), 0xFF0000u) << "(10, 0) goes to (50, 40): the texel's centre to pixel (50, 39)";
}

TEST_F(Direct3DTest, OpaqueSurfaceImagesAreCopiedAndEverythingElseIsTextured) {
  Start();
  auto surfaced = MakeImage(8, 8, std::vector<uint32_t>(64, 0xFF00FF00));
  ASSERT_TRUE(surfaced->BuildSurface());
  video_->TakeCallLog();
  screen_->Blit(surfaced.get(), 10, 10, Rect(0, 0, 8, 8), Color(255, 255, 255, 255), 0);
  auto log = video_->TakeCallLog();
  EXPECT_EQ(CountCalls(log, "Blt"), 1);
  EXPECT_EQ(CountCalls(log, "DrawPrimitive"), 0);
  EXPECT_EQ(Pixel(17, 17), 0x00FF00u);
  // Only the colour's alpha differs from the blit above, 254 instead of 255, and that alone must
  // move the image from the surface copy to a textured draw.
  screen_->Blit(surfaced.get(), 30, 10, Rect(0, 0, 8, 8), Color(255, 255, 255, 254), 0);
  log = video_->TakeCallLog();
  EXPECT_EQ(CountCalls(log, "Blt"), 0);
  EXPECT_EQ(CountCalls(log, "DrawPrimitive"), 1);
}

TEST_F(Direct3DTest, AFractionalBlitIsClippedToItsRectangle) {
  Start();
  auto white = Memory(20, 20, std::vector<uint32_t>(400, 0xFFFFFFFF));
  // The image spans x 10.5 to 30.5, but the clip ends at 20: pixel 19 is the last one drawn.
  screen_->BlitFloat(white.get(), 10.5f, 0, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), Color(255, 255, 255), 0);
  EXPECT_NE(Pixel(19, 5), 0u);
  EXPECT_EQ(Pixel(20, 5), 0u);
  // Now the clip is wider than the image, so the image's own edge at 30.5 decides: pixel 29 is
  // drawn, while pixel 30, only half covered, stays black.
  screen_->BlitFloat(white.get(), 10.5f, 30, Rect(0, 0, 20, 20), Rect(0, 0, 40, 60), Color(255, 255, 255), 0);
  EXPECT_EQ(Pixel(25, 35), 0xFFFFFFu);
  EXPECT_NE(Pixel(29, 35), 0u);
  EXPECT_EQ(Pixel(30, 35), 0u);
}

TEST_F(Direct3DTest, FillsLinesAndPolygonsReachTheDrawSurface) {
  Start();
  // Rect takes a position and a size, so this covers x 10 to 13 and y 10 to 12; the pixels just
  // past either edge stay black.
  screen_->FillRect(Rect(10, 10, 4, 3), Color(255, 0, 0), 0);
  EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(Pixel(13, 12), 0xFF0000u);
  EXPECT_EQ(Pixel(14, 12), 0u);
  EXPECT_EQ(Pixel(13, 13), 0u);
  // Both end points belong to the line: 20 and 25 are drawn, 26 is not.
  screen_->DrawLine(20, 20, 25, 20, Color(0, 255, 0), 0);
  EXPECT_EQ(Pixel(20, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(25, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(26, 20), 0u);
  // Multiply: (ZERO, SRCCOLOR) on every path.
  screen_->FillRect(Rect(40, 40, 2, 2), Color(200, 100, 50), 0);
  // Each channel is multiplied as a fraction of 255: 200 * 128 / 255 is 100 (0x64), 100 * 255 /
  // 255 stays 100, and 50 * 0 is 0, hence 0x646400.
  screen_->FillRect(Rect(40, 40, 2, 2), Color(128, 255, 0), 2);
  EXPECT_EQ(Pixel(40, 40), 0x646400u);
  const Kite::Point tri[3] = {{50, 50}, {60, 50}, {50, 60}};
  // The clip ends at x 55, so (56, 51) stays black although it lies inside the triangle.
  EXPECT_TRUE(screen_->FillPolygonAccelerated(tri, 3, Rect(0, 0, 55, 600), Color(0, 0, 255), 0, 0, 0));
  EXPECT_EQ(Pixel(51, 51), 0x0000FFu);
  EXPECT_EQ(Pixel(56, 51), 0u);
}

TEST_F(Direct3DTest, TrianglesWithinTheFirstColumnUseOnlyItsTexture) {
  Start();
  auto wide = Memory(300, 200, std::vector<uint32_t>(300 * 200, 0xFFFFFFFF));
  ASSERT_TRUE(d3d_->EnsureTextures(wide.get()));
  const auto* textures = static_cast<Kite::ImageTextures*>(wide->mD3DData);
  ASSERT_EQ(textures->mColumns, 2);
  // This puts one vertex exactly on the border between the two texture columns. It must still
  // count as the first column, or the triangle would be drawn a second time with the neighbouring
  // texture.
  const float edge = 1.0f / textures->mUScale;  // scaled, exactly 1.0
  const Kite::TriVertex tri[3] = {{0, 0, 0, 0, 0}, {100, 0, edge, 0, 0}, {0, 100, 0, 0.5f, 0}};
  video_->TakeCallLog();
  d3d_->DrawTexturedTriangles(tri, 1, Color(255, 255, 255), 0, wide.get(), 0, 0, false);
  EXPECT_EQ(CountCalls(video_->TakeCallLog(), "DrawPrimitive"), 1);
}

TEST_F(Direct3DTest, ImagesLeaveTheTextureSetWhenTheyGo) {
  Start();
  {
    // The inner scope destroys the image, which must take itself out of the interface's set; an
    // entry left behind would point to a dead image.
    auto image = Memory(4, 4, std::vector<uint32_t>(16, 0xFF123456));
    screen_->Blit(image.get(), 0, 0, Rect(0, 0, 4, 4), Color(255, 255, 255), 0);
    EXPECT_EQ(d3d_->Images().size(), 1u);
  }
  EXPECT_TRUE(d3d_->Images().empty());
  // Coverage spans go through a temporary image.
  const Kite::Span spans[2] = {{5, 5, 3}, {6, 5, 3}};
  const uint8_t coverage[6] = {255, 255, 255, 255, 255, 255};
  screen_->FillSpansWithCoverage(spans, 2, Color(255, 255, 255), 0, coverage, 5, 5, 3, 2);
  EXPECT_TRUE(d3d_->Images().empty());
  display_->Cleanup();
}

TEST_F(Direct3DTest, TexturesAreReadBackIntoPurgedPixels) {
  Start();
  auto image = Memory(3, 2, {0xFF010203, 0x80FFFFFF, 0x00000000, 0xFF405060, 0x12345678, 0xFFFFFFFF});
  image->mPurgeBits = true;
  ASSERT_TRUE(d3d_->EnsureTextures(image.get()));
  uint32_t back[6];
  ASSERT_TRUE(d3d_->ReadBackPixels(image.get(), back));
  EXPECT_EQ(back[0], 0xFF010203u);
  EXPECT_EQ(back[4], 0x12345678u);
  // Once the pixels are marked as changed the textures no longer match them, so reading back must
  // fail rather than bring back the old picture.
  image->SignalBitsChanged();
  EXPECT_FALSE(d3d_->ReadBackPixels(image.get(), back)) << "stale textures are not read";
}

// An application running with 3-D on: purging leaves the textures the only home of a picture.
class ThreeDHost : public Kite::ImageHost {
 public:
  bool Is3DAccelerated() const override { return true; }
};

TEST_F(Direct3DTest, ASoftwareDrawBorrowsPurgedPixelsFromTheTexturesAndGivesThemBack) {
  Start();
  // Declared before the picture so that it outlives it, since the picture holds a pointer to its
  // host.
  ThreeDHost host;
  MemoryImage picture(&host);
  const std::vector<uint32_t> pixels(4, 0xFF123456);
  picture.SetPixels(pixels.data(), 2, 2, true);
  // With this flag set, creating the textures frees the pixels, as the check on mBits below
  // confirms.
  picture.mPurgeBits = true;
  ASSERT_TRUE(d3d_->EnsureTextures(&picture));
  ASSERT_EQ(FormatOf(&picture), Kite::kTextureR5G6B5);
  ASSERT_FALSE(picture.mBits) << "the textures hold the picture";

  // A screen snapshot: the picture drawn in software into a memory image.
  auto shot = Memory(2, 2, std::vector<uint32_t>(4, 0xFF000000));
  {
    Kite::Graphics g(shot.get());
    g.DrawImage(&picture, 0, 0);
    EXPECT_FALSE(picture.mBits) << "the draw's pixels go with the draw";
    g.DrawImageStretched(&picture, 0, 0, 1, 1);
    EXPECT_FALSE(picture.mBits);
  }
  // The 16-bit format keeps the top 5, 6 and 5 bits of each channel: 0x12 becomes 0x10, 0x34
  // stays, and 0x56 becomes 0x50. Pixel 1 is checked because the one-pixel stretched draw touches
  // only pixel 0.
  EXPECT_EQ(shot->GetPixels()[1], 0xFF103450u) << "the 16-bit textures' colours, as the screen shows them";
  EXPECT_TRUE(picture.mD3DData);

  // Pixels changed while lent are the picture's only up-to-date home: they stay.
  {
    // The loan brings the pixels back for its lifetime and normally frees them at the end. After
    // SignalBitsChanged the textures are stale, so freeing them here would lose the change.
    Kite::PixelLoan loan(&picture);
    picture.GetPixels()[0] = 0xFFFFFFFF;
    picture.SignalBitsChanged();
  }
  ASSERT_TRUE(picture.mBits);
  EXPECT_EQ(picture.mBits[0], 0xFFFFFFFFu);
  // A picture with pixels of its own keeps them through a draw.
  {
    Kite::Graphics g(shot.get());
    g.DrawImage(&picture, 0, 0);
  }
  EXPECT_TRUE(picture.mBits);
  EXPECT_EQ(shot->GetPixels()[0], 0xFFFFFFFFu);
}

TEST(TextureSizes, TilesFollowTheTableAndTheLimits) {
  // Under the reset limits a 300 by 200 image is cut into 64 by 64 tiles. The limits are globals,
  // so the test also resets them at its end.
  Kite::ResetTextureLimits();
  int32_t w = 300, h = 200;
  Kite::ChooseTextureSize(w, h, false, true, 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  Kite::gTextureMinWidth = Kite::gTextureMinHeight = 1;
  Kite::gTextureMaxWidth = Kite::gTextureMaxHeight = 1024;
  Kite::gTextureMaxAspect = 65536;
  // For 300 by 200, the first 256-wide column leaves 44 pixels, which get a piece 64 wide. For 800
  // by 600, three columns leave 32 pixels and nine rows of 64 leave 24, both fitting a piece of
  // 32. The scales are image size over tile size, so u passes 1 at the end of the first column.
  const struct {
    int w, h, tileW, tileH, columns, rows, lastW, lastH;
    float uScale, vScale;
  } cases[] = {
      {300, 200, 256, 256, 2, 1, 64, 256, 300.0f / 256, 200.0f / 256},
      {800, 600, 256, 64, 4, 10, 32, 32, 800.0f / 256, 600.0f / 64},
      {64, 64, 64, 64, 1, 1, 64, 64, 1, 1},
  };
  for (const auto& c : cases) {
    MemoryImage image(nullptr);
    image.mWidth = c.w;
    image.mHeight = c.h;
    // The layout works from the image's width and height alone, so neither a device nor pixels are
    // needed.
    Kite::ImageTextures t(nullptr);
    t.LayOutTiles(&image);
    EXPECT_EQ(t.mTileWidth, c.tileW) << c.w;
    EXPECT_EQ(t.mTileHeight, c.tileH) << c.w;
    EXPECT_EQ(t.mColumns, c.columns) << c.w;
    EXPECT_EQ(t.mRows, c.rows) << c.w;
    EXPECT_EQ(t.mPieces.back().width, c.lastW) << c.w;
    EXPECT_EQ(t.mPieces.back().height, c.lastH) << c.w;
    EXPECT_FLOAT_EQ(t.mUScale, c.uScale);
    EXPECT_FLOAT_EQ(t.mVScale, c.vScale);
  }
  Kite::gTextureMaxAspect = 1;
  w = 800, h = 600;
  Kite::ChooseTextureSize(w, h, false, true, 0);
  EXPECT_EQ(w, h) << "a device with aspect limit 1 gets square textures";
  w = 300, h = 200;
  // With this hint the width is rounded up to the next power of two, 300 to 512, instead of being
  // split into smaller tiles.
  Kite::ChooseTextureSize(w, h, false, true, Kite::kHintPowerOfTwo);
  EXPECT_EQ(w, 512);
  Kite::ResetTextureLimits();
}

TEST(TextureSizes, FormatCodesRoundTrip) {
  // Each code is a single bit. The combined value 3 describes no format and must classify as 0.
  for (uint32_t code : {1u, 2u, 4u, 8u}) EXPECT_EQ(Kite::classify_texture_format(Kite::PixelFormatForCode(code)), code);
  EXPECT_EQ(Kite::classify_texture_format(Kite::PixelFormatForCode(3)), 0u);
  // Clearing the alpha mask leaves the colour masks as they were, yet the format must no longer be
  // recognised as code 1.
  w32::DDPIXELFORMAT x8 = Kite::PixelFormatForCode(1);
  x8.dwRGBAlphaBitMask = 0;
  EXPECT_EQ(Kite::classify_texture_format(x8), 0u);
}

}  // namespace
}  // namespace kite_test
