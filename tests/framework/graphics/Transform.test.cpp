/*
 * Checks that Matrix3x3 and AffineTransform2D apply operations in the order of the calls, each new
 * one multiplied from the left. Small helpers build matrices of one operation, and their products
 * are the expected values. AffineTransform2D keeps separate fields while the calls fit its simple
 * form, and sets mIsMatrix once they don't. The tests check both that choice and that GetMatrix
 * gives the same product either way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/AffineTransform2D.h"

namespace Kite {
namespace {

// This and the next two helpers rely on a new Matrix3x3 being the identity.
Matrix3x3 Translation(float x, float y) {
  Matrix3x3 m;
  m.Translate(x, y);
  return m;
}
Matrix3x3 Rotation(float a) {
  Matrix3x3 m;
  m.Rotate(a);
  return m;
}
Matrix3x3 Scaling(float x, float y) {
  Matrix3x3 m;
  m.Scale(x, y);
  return m;
}

void ExpectNear(const Matrix3x3& want, const Matrix3x3& got) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(want.m[r][c], got.m[r][c], 1e-5) << r << "," << c;
}

TEST(Matrix3x3, OperationsMultiplyFromTheLeft) {
  Matrix3x3 m = Scaling(2, 3);
  m.Translate(4, 5);
  ExpectNear(Translation(4, 5) * Scaling(2, 3), m);
  float x, y;
  // (1, 1) scales to (2, 3) and moves to (6, 8). The other order would give (10, 18).
  m.TransformPoint(1, 1, x, y);
  EXPECT_FLOAT_EQ(6, x);
  EXPECT_FLOAT_EQ(8, y);
  m = Rotation(0.5f);
  m.Rotate(0.25f);
  ExpectNear(Rotation(0.75f), m);
  float in[3] = {1, 2, 0};  // a direction ignores the translation
  float out[3];
  Translation(7, 7).TransformVector(in, out);
  EXPECT_FLOAT_EQ(1, out[0]);
  EXPECT_FLOAT_EQ(2, out[1]);
  EXPECT_FLOAT_EQ(0, out[2]);
}

TEST(AffineTransform2D, ScaleThenTranslateStaysSimpleAndMapsOneOneToSixEight) {
  AffineTransform2D t;
  t.Scale(2, 3);
  t.Translate(4, 5);
  EXPECT_FALSE(t.mIsMatrix);
  EXPECT_TRUE(t.mHasScale);
  EXPECT_EQ(2, t.mScaleX);
  EXPECT_EQ(3, t.mScaleY);
  EXPECT_EQ(4, t.mPostTransX);
  EXPECT_EQ(5, t.mPostTransY);
  EXPECT_EQ(0, t.mPreTransX);
  float x, y;
  t.GetMatrix().TransformPoint(1, 1, x, y);
  EXPECT_FLOAT_EQ(6, x);
  EXPECT_FLOAT_EQ(8, y);
}

TEST(AffineTransform2D, TranslationsAroundARotationStaySimple) {
  AffineTransform2D t;
  t.Translate(10, 20);
  t.Rotate(0.3f);
  t.Translate(5, 0);
  EXPECT_FALSE(t.mIsMatrix);
  EXPECT_TRUE(t.mHasRotation);
  // The move before the rotation and the one after it are kept apart, since adding them up would
  // lose the order.
  EXPECT_EQ(10, t.mPreTransX);
  EXPECT_EQ(5, t.mPostTransX);
  ExpectNear(Translation(5, 0) * Rotation(0.3f) * Translation(10, 20), t.GetMatrix());
}

TEST(AffineTransform2D, OnlyASingleHorizontalMirrorStaysSimple) {
  struct Case {
    const char* name;
    float firstX, firstY;  // a first Scale, or none when both are 0
    float sx, sy;
    bool matrix;
  };
  // What counts is the scale already held, not whether Scale was called: after a scale of 1 the
  // mirror still fits, after 2 or -1 it doesn't.
  const Case cases[] = {
      {"mirror", 0, 0, -1, 1, false},
      {"mirror twice", -1, 1, -1, 1, true},
      {"vertical mirror", 0, 0, 1, -1, true},
      {"mirror after scale 2", 2, 1, -1, 1, true},
      {"mirror after scale 1", 1, 1, -1, 1, false},
      {"plain scales", 2, 2, 3, 0.5f, false},
  };
  for (const Case& c : cases) {
    AffineTransform2D t;
    if (c.firstX != 0) t.Scale(c.firstX, c.firstY);
    t.Scale(c.sx, c.sy);
    EXPECT_EQ(c.matrix, t.mIsMatrix) << c.name;
  }
  AffineTransform2D mirror;
  mirror.Scale(-1, 1);
  EXPECT_EQ(-1, mirror.mScaleX);
  AffineTransform2D twice;
  twice.Scale(-1, 1);
  twice.Scale(-1, 1);
  ExpectNear(Matrix3x3(), twice.GetMatrix());  // the matrix carries both mirrors
}

TEST(AffineTransform2D, CombinationsThatDoNotFitSwitchToTheMatrix) {
  AffineTransform2D rotated;
  rotated.Rotate(0.4f);
  rotated.Scale(2, 2);
  EXPECT_TRUE(rotated.mIsMatrix);
  ExpectNear(Scaling(2, 2) * Rotation(0.4f), rotated.GetMatrix());

  AffineTransform2D moved;
  moved.Translate(3, 4);
  moved.Scale(2, 2);
  EXPECT_TRUE(moved.mIsMatrix);
  ExpectNear(Scaling(2, 2) * Translation(3, 4), moved.GetMatrix());
  moved.Translate(1, 1);  // in matrix form the matrix itself moves
  // The offset is (6, 8) after the scale and (7, 9) after this move.
  ExpectNear(Translation(1, 1) * Scaling(2, 2) * Translation(3, 4), moved.GetMatrix());

  AffineTransform2D scaled;
  // Even an equal scale on both axes, which would commute with the rotation, leads to the matrix.
  scaled.Scale(2, 2);
  scaled.Rotate(0.4f);
  EXPECT_TRUE(scaled.mIsMatrix);
  ExpectNear(Rotation(0.4f) * Scaling(2, 2), scaled.GetMatrix());

  // Reset has to leave matrix form as well as clear the values.
  scaled.Reset();
  EXPECT_FALSE(scaled.mIsMatrix);
  ExpectNear(Matrix3x3(), scaled.GetMatrix());
}

}  // namespace
}  // namespace Kite
