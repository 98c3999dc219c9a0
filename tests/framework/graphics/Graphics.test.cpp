/*
 * Drives a Graphics over a SpyImage, which writes down each drawing call it receives as a line of
 * text. The tests set clip, translation, scale, colour or transform, draw, and compare the lines,
 * so they pin both the chosen blit and the exact numbers handed to it. Calls are normally compared
 * in order, and an unexpected extra one fails the test; the nine-grid test counts matching lines
 * instead. State carries over from one draw to the next within a test, so the order of the
 * statements matters.
 */
#include "framework/graphics/Graphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SpyImage.h"
#include "framework/graphics/AffineTransform2D.h"

namespace Kite {
namespace {

using kite_test::SpyImage;
using ::testing::ElementsAre;

TEST(Graphics, NullDestinationClipsEverythingAway) {
  Graphics g(nullptr);
  EXPECT_EQ(Rect(0, 0, 0, 0), g.GetClipRect());
  SpyImage image(10, 10);
  g.DrawImage(&image, 0, 0);
  g.FillRect(0, 0, 5, 5);  // reaches the placeholder, which draws nothing
  EXPECT_TRUE(image.calls.empty());
}

TEST(Graphics, FillRectIsTranslatedAndClipped) {
  SpyImage dest(100, 100);
  Graphics g(&dest);
  // Set before the translation, so it stays at 0,0 to 12,12 of the target. The rectangle moves to
  // 5,5 and would end at 15; the clip ends it at 12, leaving 7 by 7.
  g.IntersectClip(0, 0, 12, 12);
  g.Translate(5, 5);
  g.FillRect(0, 0, 10, 10);
  g.SetColor(Color(1, 2, 3, 0));
  g.FillRect(0, 0, 10, 10);  // alpha 0 draws nothing
  EXPECT_THAT(dest.calls, ElementsAre("FillRect 5,5,7,7"));
}

TEST(Graphics, TranslationTruncatesIntegersAndKeepsFractions) {
  SpyImage dest(100, 100);
  SpyImage image(4, 4);
  Graphics g(&dest);
  g.mTransX = 0.5f;
  g.mTransY = 0.5f;
  // 3 + 0.5 is cut to 3 for the fill, while DrawImageAt below keeps its fraction and goes through
  // the float blit.
  g.FillRect(3, 3, 1, 1);
  g.DrawImageAt(&image, 1, 2);
  g.mTransX = 1.5f;
  // From -1 the 10 pixels end at 9, so clipping at 0 leaves 9. Rounding down would start at -2 and
  // leave only 8.
  g.FillRect(-3, 0, 10, 1);  // -1.5 becomes -1, clipped to 0
  EXPECT_THAT(dest.calls, ElementsAre("FillRect 3,3,1,1", "BlitFloat 1.5,2.5 src 0,0,4,4 clip 0,0,100,100",
                                      "FillRect 0,0,9,1"));
}

TEST(Graphics, DrawRectInsideTheClipIsOneCallElseFourStrips) {
  SpyImage dest(100, 100);
  Graphics g(&dest);
  // The frame covers one pixel more than the given size each way: 10 by 10 touches columns and
  // rows 0 to 10.
  g.DrawRect(0, 0, 10, 10);
  EXPECT_THAT(dest.calls, ElementsAre("DrawRect 0,0,10,10"));
  dest.calls.clear();
  g.IntersectClip(0, 0, 10, 100);  // cuts the right column of the 11-pixel frame
  g.DrawRect(0, 0, 10, 10);
  // The side strips run from row 1 for 9 rows, so the corners are not drawn twice. The right strip
  // lies at x 10, just past the clip, and still arrives as a call of width 0.
  EXPECT_THAT(dest.calls,
              ElementsAre("FillRect 0,0,10,1", "FillRect 0,10,10,1", "FillRect 0,1,1,9", "FillRect 10,1,0,9"));
}

TEST(Graphics, LinesAreClippedOrRefused) {
  SpyImage dest(100, 100);
  Graphics g(&dest);
  g.IntersectClip(0, 0, 10, 10);
  // A clip 10 wide has 9 as its last pixel. The first line is cut at x 0, the second lies wholly
  // to the right and gives no call, and the third is cut at both ends to rows 0 and 9.
  g.DrawLine(-10, 5, 5, 5);
  g.DrawLine(20, 0, 30, 9);
  g.DrawLine(5, -5, 5, 20);
  EXPECT_THAT(dest.calls, ElementsAre("DrawLine 0,5 5,5", "DrawLine 5,0 5,9"));
}

TEST(Graphics, DrawImageClipsItsSourceAndPassesTheTint) {
  SpyImage dest(100, 100);
  SpyImage image(10, 10);
  Graphics g(&dest);
  g.IntersectClip(5, 5, 100, 100);
  g.SetColor(Color(10, 20, 30));
  // The colour is already set but has no effect on images until SetTintImages turns it on.
  g.DrawImage(&image, 0, 0);
  g.SetTintImages(true);
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  // Covers x 2 to 12; the clip removes the first 3 columns, so the source starts at 3 and is 7
  // wide.
  g.DrawImage(&image, 2, 0);
  g.DrawImage(&image, -20, 0);  // wholly outside
  EXPECT_THAT(dest.calls, ElementsAre("Blit 5,5 src 5,5,5,5", "Blit 5,5 src 3,5,7,5 tinted mode 1"));
}

TEST(Graphics, DrawImagePartRefusesSourcesOutsideTheImage) {
  SpyImage dest(100, 100);
  SpyImage image(10, 10);
  Graphics g(&dest);
  g.DrawImagePart(&image, 0, 0, Rect(1, 0, 10, 10));   // right edge one past the image
  g.DrawImagePart(&image, 0, 0, Rect(0, 1, 10, 10));   // bottom edge one past
  g.DrawImagePart(&image, 0, 0, Rect(-1, 0, 5, 5));    // negative positions too
  g.DrawImagePart(&image, 0, 0, Rect(0, -1, 5, 5));
  g.DrawImageMirrored(&image, 0, 0, Rect(-1, 0, 5, 5), true);
  EXPECT_TRUE(dest.calls.empty());
  g.IntersectClip(2, 0, 100, 100);
  g.DrawImagePart(&image, 0, 0, Rect(1, 2, 5, 5));
  // Both draws lose two columns on the left and keep 3. Unmirrored, the source start moves from 1
  // to 3; mirrored, it stays at 1 and only the width shrinks.
  g.DrawImageMirrored(&image, 0, 0, Rect(1, 2, 5, 5), true);
  // The columns cut on the left come from the right of the source when mirrored.
  EXPECT_THAT(dest.calls, ElementsAre("Blit 2,0 src 3,2,3,5", "BlitMirrored 2,0 src 1,2,3,5"));
}

TEST(Graphics, ScaleStretchesWholeAndPartDrawsOnly) {
  SpyImage dest(100, 100);
  SpyImage image(10, 10);
  Graphics g(&dest);
  g.mScaleX = g.mScaleY = 2;
  g.SetFastStretching(true);
  g.DrawImage(&image, 3, 4);
  // An explicit target size is taken as it is: the scale of 2 does not touch it, unlike the draw
  // above, which turns 3,4 into 6,8 and 10 by 10 into 20 by 20.
  g.DrawImageStretched(&image, 3, 4, 5, 5);
  g.mScaleOrigX = g.mScaleOrigY = 10;
  g.mScaleX = g.mScaleY = 1.5f;
  // Positions scale around the origin and round down; y gives (4-10)*1.5 = -9, then + 10 = 1. The
  // size of 3 * 1.5 = 4.5 becomes 5.
  g.DrawImagePart(&image, 3, 4, Rect(0, 0, 3, 3));  // (3-10)*1.5 = -10.5 -> -11 + 10
  EXPECT_THAT(dest.calls, ElementsAre("BlitStretched 6,8,20,20 src 0,0,10,10 clip 0,0,100,100 fast",
                                      "BlitStretched 3,4,5,5 src 0,0,10,10 clip 0,0,100,100 fast",
                                      "BlitStretched -1,1,5,5 src 0,0,3,3 clip 0,0,100,100 fast"));
}

TEST(Graphics, NineGridCountsAndEdgeClips) {
  SpyImage dest(200, 200);
  SpyImage image(30, 30);
  Graphics g(&dest);
  g.DrawImageNineGrid(Rect(0, 0, 100, 40), &image);
  // The image splits into cells of 10. The target leaves 80 by 20 between its corners: 4 corners,
  // 8 tiles along the top and bottom, 2 down each side, and 8 by 2 in the middle.
  EXPECT_EQ(4 + 8 + 8 + 2 + 2 + 8 * 2, dest.Count("Blit "));
  EXPECT_EQ(4, dest.Count("Blit 0,0 src 0,0,10,10") + dest.Count("Blit 90,0 src 20,0,10,10") +
                   dest.Count("Blit 0,30 src 0,20,10,10") + dest.Count("Blit 90,30 src 20,20,10,10"));

  dest.calls.clear();
  // Now 75 pixels lie between the corners: seven full columns and one of 5. The right corners move
  // to x 85 and keep their full width.
  g.DrawImageNineGrid(Rect(0, 0, 95, 40), &image);
  // Still 8 columns, the last cut to 5 pixels by the edge clip.
  EXPECT_EQ(1, dest.Count("Blit 80,0 src 10,0,5,10"));
  EXPECT_EQ(1, dest.Count("Blit 80,30 src 10,20,5,10"));
  EXPECT_EQ(2, dest.Count("Blit 80,10 src 10,10,5,10") + dest.Count("Blit 80,20 src 10,10,5,10"));
  EXPECT_EQ(4 + 8 + 8 + 2 + 2 + 8 * 2, dest.Count("Blit "));
  EXPECT_EQ(1, dest.Count("Blit 85,0 src 20,0,10,10"));

  dest.calls.clear();
  g.DrawImageNineGridPart(Rect(0, 0, 0, 30), Rect(0, 0, 50, 50), &image);
  EXPECT_TRUE(dest.calls.empty());
}

TEST(Graphics, TransformsPickTheirDrawingPath) {
  SpyImage dest(200, 200);
  SpyImage image(10, 20);
  Graphics g(&dest);
  AffineTransform2D plain;
  plain.Translate(3, 4);
  g.DrawImageTransform(&image, plain, 50, 50);  // 50 + 3 - 5 + 0.5, 50 + 4 - 10 + 0.5
  AffineTransform2D mirrored;
  mirrored.Scale(-1, 1);
  // A pure mirror keeps the cheap unscaled blit. The position is found as for the plain move: 50 -
  // 5 + 0.5 and 50 - 10 + 0.5, cut to 45,40.
  g.DrawImageTransform(&image, mirrored, 50, 50);
  AffineTransform2D scaled;
  scaled.Scale(2, 0.5f);
  // The scaled size is 20 by 10, and centring that on 50,50 gives 40,45.
  g.DrawImageTransform(&image, scaled, 50, 50);
  AffineTransform2D rotated;
  rotated.Rotate(1);
  g.DrawImageTransform(&image, rotated, 50, 50);
  // The same rotation as above, but the At form keeps the half pixel: 45.5,40.5 instead of 45,40.
  g.DrawImageTransformAt(&image, rotated, 50, 50);
  g.DrawImageTransformAt(&image, plain, 50.25f, 50);
  AffineTransform2D matrix;
  matrix.Rotate(1);
  matrix.Scale(2, 2);
  g.SetSmoothBlending(true);
  // Rotation and scale together fit none of the simpler blits, so the full matrix is used. It is
  // handed the centre 50,50 itself, not a top left corner.
  g.DrawImageTransform(&image, matrix, 50, 50);
  EXPECT_THAT(dest.calls, ElementsAre("Blit 48,44 src 0,0,10,20", "BlitMirrored 45,40 src 0,0,10,20",
                                      "BlitStretched 40,45,20,10 src 0,0,10,20 clip 0,0,200,200",
                                      "BlitRotated 45,40 src 0,0,10,20 angle 1 centre 5,10",
                                      "BlitRotated 45.5,40.5 src 0,0,10,20 angle 1 centre 5,10",
                                      "BlitFloat 48.75,44.5 src 0,0,10,20 clip 0,0,200,200",
                                      "BlitMatrix 50,50 src 0,0,10,20 smooth"));
}

TEST(Graphics, StateStackAndCopies) {
  SpyImage dest(100, 100);
  Graphics g(&dest);
  g.PopState();  // nothing saved: unchanged
  EXPECT_EQ(Color(0, 0, 0, 255), g.GetColor());
  g.SetColor(Color(1, 2, 3, 4));
  g.PushState();
  g.SetColor(Color(9, 9, 9));
  g.Translate(5, 5);
  // Clip rectangles follow the translation in force when they are given, so this one lands at 5,5
  // in the target.
  g.IntersectClip(0, 0, 10, 10);
  // The caller owns the copy. It takes the current colour, translation and clip, and the PopState
  // on the original below does not reach it.
  std::unique_ptr<Graphics> copy(g.CreateCopy());
  g.PopState();
  EXPECT_EQ(Color(1, 2, 3, 4), g.GetColor());
  EXPECT_EQ(0, g.mTransX);
  EXPECT_EQ(Rect(0, 0, 100, 100), g.GetClipRect());
  EXPECT_EQ(Rect(5, 5, 10, 10), copy->GetClipRect());
  copy->PopState();  // the copy has no saved states
  EXPECT_EQ(Color(9, 9, 9), copy->GetColor());
}

}  // namespace
}  // namespace Kite
