/*
 * Checks where a picture's pixels live and which copy survives. A picture can be held as memory
 * pixels (mBits), as a DirectDraw surface, or as words in the display's format when it has partial
 * alpha. The tests draw, lock, purge, move or orphan pictures and then look at which of these
 * copies exist and what they contain. Transparent pixels on a surface are shown by a colour key,
 * whose choice is checked for 16 and 32 bits. The fixture initialises the display first, and tests
 * for another pixel format initialise it again before making their pictures.
 */
#include "framework/graphics/DDImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/DisplayFixture.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/rasteriser/DrawerTable.h"

namespace kite_test {
namespace {

using Kite::Color;
using Kite::DDImage;
using Kite::Rect;

// Records what reaches the surface kernel slots.
class SpyDDImage : public DDImage {
 public:
  using DDImage::DDImage;
  // Records the rectangle instead of drawing it, so the expected strings show how a line was
  // turned into a fill.
  void FillRectNormal(const Rect& r, const Color&) override {
    calls.push_back("FillRectNormal " + std::to_string(r.mX) + "," + std::to_string(r.mY) + "," +
                    std::to_string(r.mWidth) + "," + std::to_string(r.mHeight));
  }
  // Coordinates are not recorded: the name alone shows that the line was not turned into a fill.
  void DrawLineNormal(double, double, double, double, const Color&) override { calls.push_back("DrawLineNormal"); }
  std::vector<std::string> calls;
};

class DDImageTest : public DisplayTest {
 protected:
  void SetUp() override {
    // The matrix tests draw through these rasterisers, so they are set up before a test body runs.
    Kite::InitTriangleRasterisers();
    ASSERT_EQ(display_->Init(window_, true), Kite::DDInterface::RESULT_OK);
  }
  // Switches the desktop and initialises the display a second time. Pictures have to be made
  // afterwards to get surfaces in the new format.
  void InitWith(const plat::PixelFormat& format) {
    video_->SetDesktopMode(1024, 768, format);
    ASSERT_EQ(display_->Init(window_, true), Kite::DDInterface::RESULT_OK);
  }
  // Reads the key from the picture's surface, so the picture must be able to have one: partial
  // alpha would give null. EXPECT is used because ASSERT cannot leave a function that returns a
  // value.
  static uint32_t KeyOf(DDImage& image) {
    w32::DDCOLORKEY key{};
    EXPECT_GE(image.GetSurface()->GetColorKey(w32::DDCKEY_SRCBLT, &key), 0);
    return key.dwColorSpaceLowValue;
  }
};

TEST_F(DDImageTest, PartialAlphaNeverGetsASurfaceAndDrawsInMemory) {
  auto image = MakeImage(2, 1, {0x80FF0000, 0xFF00FF00});
  EXPECT_EQ(image->GetSurface(), nullptr);
  // With no surface to draw on, the fill changes mBits directly.
  image->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 255), 0);
  EXPECT_EQ(image->mBits[0], 0xFF0000FFu) << "the memory image's fill";
}

TEST_F(DDImageTest, SixteenBitKeyComesFromTheHighestFreeGroup) {
  InitWith(plat::kFormat565);
  // The transparent pixel's colour (black) is also an opaque pixel's.
  auto image = MakeImage(2, 1, {0x00000000, 0xFF000000});
  // Black is taken by the opaque pixel, so the transparent pixel's own colour cannot be the key.
  // The highest group is 0xFFE0 to 0xFFFF, 32 colours, and none of them is used here.
  EXPECT_EQ(KeyOf(*image), 0xFFE0u) << "the highest group's lowest free colour";
}

TEST_F(DDImageTest, SixteenBitKeyTakesTheCandidateWithoutCollision) {
  InitWith(plat::kFormat565);
  auto image = MakeImage(2, 1, {0x00FF0000, 0xFF000000});
  // The transparent pixel still carries red: 255 becomes 31 in five bits, and 31 << 11 is 0xF800.
  // The opaque pixel is 0, so nothing collides and the colour serves as the key.
  EXPECT_EQ(KeyOf(*image), 0xF800u);
  EXPECT_EQ(image->GetSurface()->PixelAt(0, 0), 0xF800u);
}

TEST_F(DDImageTest, ThirtyTwoBitKeyIsTheLowestFreeColour) {
  auto image = MakeImage(3, 1, {0x00000000, 0xFF000000, 0xFF000001});
  // The opaque pixels take 0 and 1, which leaves 2 as the lowest colour not in use.
  EXPECT_EQ(KeyOf(*image), 2u);
  EXPECT_EQ(image->GetSurface()->PixelAt(0, 0), 2u) << "transparent pixels written as the key";
}

TEST_F(DDImageTest, NestedLocksLockTheSurfaceOnce) {
  auto image = MakeImage(1, 1, {0xFF102030});
  ASSERT_NE(image->GetSurface(), nullptr);
  // Drops the calls made while the surface was created and filled, so that only the nested locks
  // are counted.
  video_->TakeCallLog();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(image->LockSurface());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(image->UnlockSurface());
  const auto log = video_->TakeCallLog();
  EXPECT_EQ(CountCalls(log, "Lock"), 1);
  EXPECT_EQ(CountCalls(log, "Unlock"), 1);
  EXPECT_EQ(image->mLockCount, 0);
}

TEST_F(DDImageTest, LinesAndFillsOnASurface) {
  SpyDDImage image(display_.get());
  // Opaque pixels, because a picture with partial alpha would draw in memory and not reach the
  // recorded calls.
  std::vector<uint32_t> pixels(16 * 16, 0xFF000000);
  image.SetPixels(pixels.data(), 16, 16, true);
  image.DrawLine(9.7, 3, 2.2, 3, Color(255, 0, 0), 0);
  image.DrawLine(4, 8, 4, 2, Color(255, 0, 0), 0);
  image.DrawLine(1, 1, 5, 9, Color(255, 0, 0), 0);
  // The first line's ends are cut to 9 and 2 and put in order: x = 2, width 9 - 2 + 1 = 8. The
  // second runs upwards from 8 to 2, giving y = 2 and height 7. Both ends belong to the line. The
  // slanted one stays a line.
  EXPECT_EQ(image.calls,
            (std::vector<std::string>{"FillRectNormal 2,3,8,1", "FillRectNormal 4,2,1,7", "DrawLineNormal"}));
  // Brings the memory copy back first, so that its absence below is the work of the fill.
  image.GetPixels();
  ASSERT_TRUE(image.mBits);
  image.FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), 2);
  EXPECT_FALSE(image.mBits) << "mode 2 draws nothing but drops the memory copy";
}

TEST_F(DDImageTest, MatrixDrawingIntoAPartialAlphaImageDrawsNothing) {
  auto target = MakeImage(4, 4, std::vector<uint32_t>(16, 0x80000000));
  auto source = MakeImage(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
  target->BlitMatrix(source.get(), 2, 2, Kite::Matrix3x3(), Rect(0, 0, 4, 4), Color(255, 255, 255), 0, Rect(0, 0, 2, 2),
                     false);
  // Index 5 is column 1 of row 1 in the picture, which is four pixels wide.
  EXPECT_EQ(target->mBits[5], 0x80000000u);
}

TEST_F(DDImageTest, SetVideoMemoryKeepsThePixels) {
  auto image = MakeImage(2, 1, {0xFF112233, 0xFF445566});
  ASSERT_NE(image->GetSurface(), nullptr);
  // Leaves the surface as the only copy, so the pixels found below must have been read back from
  // it before it was released.
  image->DropMemoryPixels();
  image->SetVideoMemory(true);
  EXPECT_EQ(image->mSurface, nullptr);
  ASSERT_TRUE(image->mBits);
  EXPECT_EQ(image->mBits[1], 0xFF445566u);
  // The move only releases the old surface; the new one is made here, on request, in video memory.
  ASSERT_NE(image->GetSurface(), nullptr);
  EXPECT_TRUE(image->GetSurface()->Caps() & w32::DDSCAPS_VIDEOMEMORY);
}

TEST_F(DDImageTest, TheScreenImageIgnoresDropsAndPurges) {
  DDImage* screen = display_->GetScreenImage();
  w32::IDirectDrawSurface* surface = screen->mSurface;
  screen->DropExtraBuffers();
  screen->DropDisplayBuffers();
  screen->PurgeBits();
  EXPECT_EQ(screen->mSurface, surface);
  EXPECT_EQ(screen->mWidth, 800);
}

TEST_F(DDImageTest, MatrixDrawingReachesEveryFormat) {
  // Full red is 31 in five bits: 31 << 11 is 0xF800 and 31 << 10 is 0x7C00. Read back, 31 becomes
  // 0xF8, as the three lost low bits return as zeros.
  const struct {
    const char* name;
    plat::PixelFormat format;
    uint32_t red;
    uint32_t read_back;
  } cases[] = {{"888", plat::kFormat8888, 0xFF0000, 0xFFFF0000},
               {"565", plat::kFormat565, 0xF800, 0xFFF80000},
               {"555", plat::kFormat555, 0x7C00, 0xFFF80000}};
  for (const auto& c : cases) {
    InitWith(c.format);
    auto target = MakeImage(8, 8, std::vector<uint32_t>(64, 0xFF000000));
    auto source = MakeImage(4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
    target->BlitMatrix(source.get(), 4, 4, Kite::Matrix3x3(), Rect(0, 0, 8, 8), Color(255, 255, 255), 0,
                       Rect(0, 0, 4, 4), false);
    EXPECT_FALSE(target->mBits) << c.name << ": the memory copy is dropped";
    // The rasteriser may fill the unused top byte of a 32-bit surface.
    EXPECT_EQ(target->GetSurface()->PixelAt(4, 4) & 0xFFFFFF, c.red) << c.name;
    // The corner is outside the drawn picture and keeps its black, so the draw did not simply fill
    // the target.
    EXPECT_EQ(target->GetSurface()->PixelAt(0, 0), 0u) << c.name;
    EXPECT_EQ(target->GetPixels()[4 * 8 + 4], c.read_back) << c.name << ": read back";
  }
}

TEST_F(DDImageTest, ImagesOutlivingTheDisplayKeepTheirPixels) {
  auto image = MakeImage(1, 1, {0xFF123456});
  ASSERT_NE(image->GetSurface(), nullptr);
  // With the memory pixels gone, the display has to save the picture from its surface while it is
  // being destroyed, and then clear the picture's pointer to itself.
  image->DropMemoryPixels();
  display_.reset();
  EXPECT_EQ(image->mDDInterface, nullptr);
  ASSERT_TRUE(image->mBits);
  EXPECT_EQ(image->mBits[0], 0xFF123456u);
}

// With 3-D off a purged picture lives in its display-format words (partial alpha) or in its
// surface (opaque); a software draw of it, such as a screen snapshot, reads its pixels back for
// that draw alone, so that the picture is not held twice afterwards.
TEST_F(DDImageTest, ASoftwareDrawOfAPurgedPictureLeavesNoSecondCopy) {
  const struct {
    const char* name;
    std::vector<uint32_t> pixels;
    bool surface;
  } cases[] = {{"display words", {0x80FF0000, 0xFFFFFFFF}, false}, {"surface", {0xFF112233, 0xFF445566}, true}};
  for (const auto& c : cases) {
    auto picture = MakeImage(2, 1, c.pixels);
    // Asks for the surface before the purge, since the purge needs another home for the pixels
    // once mBits is gone.
    if (c.surface) {
      ASSERT_NE(picture->GetSurface(), nullptr) << c.name;
    }
    picture->PurgeBits();
    ASSERT_FALSE(picture->mBits) << c.name;
    ASSERT_EQ(picture->mSurface != nullptr, c.surface) << c.name;
    // Exactly one home is filled: the surface for the opaque picture, the display words for the
    // other.
    ASSERT_NE(picture->mNativeAlphaData != nullptr, c.surface) << c.name;

    // Two snapshots over black: each reads the pixels back alike.
    std::vector<uint32_t> shown[2];
    for (auto& pixels : shown) {
      // A plain memory image as the target forces the software path.
      Kite::MemoryImage shot(nullptr);
      shot.Create(2, 1);
      shot.FillRect(Rect(0, 0, 2, 1), Color(0, 0, 0), 0);
      Kite::Graphics g(&shot);
      g.DrawImage(picture.get(), 0, 0);
      EXPECT_FALSE(picture->mBits) << c.name << ": the draw's pixels go with the draw";
      // Copied out, because the snapshot is destroyed at the end of each round.
      pixels.assign(shot.GetPixels(), shot.GetPixels() + 2);
    }
    EXPECT_EQ(shown[0], shown[1]) << c.name;
    // Over black, a half transparent red still leaves a red value, so zero would mean that nothing
    // was drawn.
    EXPECT_NE(shown[0][0] & 0xFFFFFF, 0u) << c.name << ": the picture was drawn";
    EXPECT_EQ(picture->mSurface != nullptr, c.surface) << c.name << ": the picture's home stays";
  }
}

}  // namespace
}  // namespace kite_test
