/*
 * Does the arithmetic of homogeneous 2-D transforms. Translate, Rotate and Scale rewrite just the
 * top two rows in place, so the step called last acts last on a point.
 */
#include "framework/graphics/Matrix3x3.h"

#include <cmath>

namespace Kite {

void Matrix3x3::LoadIdentity() {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& other) const {
  Matrix3x3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c];
  return out;
}

// Exact float comparison with no tolerance; a NaN entry makes a matrix unequal even to itself.
bool Matrix3x3::operator==(const Matrix3x3& other) const {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (m[r][c] != other.m[r][c]) return false;
  return true;
}

void Matrix3x3::TransformPoint(float x, float y, float& outX, float& outY) const {
  outX = m[0][0] * x + m[0][1] * y + m[0][2];
  outY = m[1][0] * x + m[1][1] * y + m[1][2];
}

// `out` must not be `v`: out[0] is written before v[0] is read for the later rows.
void Matrix3x3::TransformVector(const float v[3], float out[3]) const {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

void Matrix3x3::Translate(float tx, float ty) {
  for (int c = 0; c < 3; ++c) {
    m[0][c] += tx * m[2][c];
    m[1][c] += ty * m[2][c];
  }
}

void Matrix3x3::Rotate(float angle) {
  float cs = std::cos(angle);
  float sn = std::sin(angle);
  for (int c = 0; c < 3; ++c) {
    // Both new rows need both old ones, so they are saved first. A quarter turn takes (1, 0) to
    // (0, -1).
    float r0 = m[0][c];
    float r1 = m[1][c];
    m[0][c] = cs * r0 + sn * r1;
    m[1][c] = -sn * r0 + cs * r1;
  }
}

void Matrix3x3::Scale(float sx, float sy) {
  for (int c = 0; c < 3; ++c) {
    m[0][c] *= sx;
    m[1][c] *= sy;
  }
}

}  // namespace Kite
