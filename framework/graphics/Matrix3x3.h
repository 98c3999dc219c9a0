#pragma once
// The 3 x 3 float matrix of homogeneous 2-D drawing, row-major: a point (x, y) maps to
// (m00 x + m01 y + m02, m10 x + m11 y + m12).
namespace Kite {

class Matrix3x3 {
 public:
  float m[3][3];

  Matrix3x3() { LoadIdentity(); }
  void LoadIdentity();

  // this x other
  Matrix3x3 operator*(const Matrix3x3& other) const;
  bool operator==(const Matrix3x3& other) const;

  void TransformPoint(float x, float y, float& outX, float& outY) const;
  // The full matrix times (v[0], v[1], v[2]).
  void TransformVector(const float v[3], float out[3]) const;

  // Each multiplies from the left: this = T x this, R x this, S x this.
  void Translate(float tx, float ty);
  void Rotate(float angle);
  void Scale(float sx, float sy);
};

}  // namespace Kite
