#pragma once
// A 2-D transform kept in a cheap simple form (translations around one rotation or one scale)
// that drawing turns into plain, rotated, mirrored or stretched blits; it falls back to a full
// matrix only when the operations no longer fit that form. Drawing reads the fields directly.
#include "framework/graphics/Matrix3x3.h"

namespace Kite {

class AffineTransform2D {
 public:
  mutable Matrix3x3 mMatrix;  // valid only while mDirty is false
  mutable bool mDirty = true;
  bool mIsMatrix = false;  // once set, every operation works on the matrix
  bool mHasRotation = false;
  bool mHasScale = false;
  float mPreTransX = 0, mPreTransY = 0;
  float mPostTransX = 0, mPostTransY = 0;
  float mScaleX = 1, mScaleY = 1;
  float mRotation = 0;  // radians

  AffineTransform2D() { Reset(); }

  void Reset();
  void Translate(float dx, float dy);
  void Rotate(float angle);
  void Scale(float sx, float sy);
  const Matrix3x3& GetMatrix() const;

 private:
  void SwitchToMatrix();
};

}  // namespace Kite
