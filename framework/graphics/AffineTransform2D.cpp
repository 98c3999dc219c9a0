/*
 * Records translations with one kind of change, rotation or scale, as plain numbers, which
 * GetMatrix turns into a matrix on demand. An operation that doesn't fit bakes them into mMatrix.
 * Later operations then go straight to it until Reset.
 */
#include "framework/graphics/AffineTransform2D.h"

namespace Kite {

void AffineTransform2D::Reset() {
  // mMatrix keeps its old contents here; the flag makes GetMatrix rebuild it.
  mDirty = true;
  mIsMatrix = false;
  mHasRotation = false;
  mHasScale = false;
  mPreTransX = mPreTransY = 0;
  mPostTransX = mPostTransY = 0;
  mScaleX = mScaleY = 1;
  mRotation = 0;
}

void AffineTransform2D::Translate(float dx, float dy) {
  if (mIsMatrix) {
    mMatrix.Translate(dx, dy);
    return;
  }
  mDirty = true;
  if (mHasRotation || mHasScale) {
    mPostTransX += dx;
    mPostTransY += dy;
  } else {
    mPreTransX += dx;
    mPreTransY += dy;
  }
}

void AffineTransform2D::Rotate(float angle) {
  if (!mIsMatrix && !mHasScale) {
    mRotation += angle;
    mHasRotation = true;
    mDirty = true;
    return;
  }
  SwitchToMatrix();
  mMatrix.Rotate(angle);
}

void AffineTransform2D::Scale(float sx, float sy) {
  // A negative horizontal factor stays simple only as a single mirror (x scale exactly -1).
  bool simple = !mIsMatrix && !mHasRotation && mPreTransX == 0 && mPreTransY == 0 && sy >= 0 &&
                (sx >= 0 || sx * mScaleX == -1.0f);
  // From mScaleX 1, an sx of -1 gives -1 and stays simple; a second gives 1 and goes to the
  // matrix.
  if (simple) {
    mScaleX *= sx;
    mScaleY *= sy;
    mHasScale = true;
    mDirty = true;
    return;
  }
  SwitchToMatrix();
  mMatrix.Scale(sx, sy);
}

const Matrix3x3& AffineTransform2D::GetMatrix() const {
  if (mDirty && !mIsMatrix) {
    mMatrix.LoadIdentity();
    mMatrix.m[0][2] = mPreTransX;
    mMatrix.m[1][2] = mPreTransY;
    // Never both: Rotate and Scale each leave the simple form if the other's flag is set.
    if (mHasScale) {
      mMatrix.m[0][0] = mScaleX;
      mMatrix.m[1][1] = mScaleY;
    } else if (mHasRotation) {
      mMatrix.Rotate(mRotation);
    }
    if (mPostTransX != 0 || mPostTransY != 0) mMatrix.Translate(mPostTransX, mPostTransY);
  }
  mDirty = false;
  return mMatrix;
}

void AffineTransform2D::SwitchToMatrix() {
  if (mIsMatrix) return;
  // Must precede the flag: GetMatrix skips the build once mIsMatrix is set.
  GetMatrix();
  mIsMatrix = true;
}

}  // namespace Kite
