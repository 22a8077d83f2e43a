/*
 * Builds and combines 4x4 affine matrices stored row by row in sixteen doubles, and applies them
 * to points. Translation, scale and rotation each start from the identity and fill in only their
 * own entries. InverseAffine inverts the 3x3 part by cofactors and derives the translation from
 * it, and like TransformPoint it takes the last row to be 0 0 0 1.
 */
#include "core/affine.h"

#include <cmath>

namespace zorvex {

Matrix4 IdentityMatrix() {
  Matrix4 m;
  Matrix4Identity(m);
  return m;
}

Matrix4 TranslationMatrix(const Vec3& t) {
  Matrix4 m = IdentityMatrix();
  m.m[3] = t.x;
  m.m[7] = t.y;
  m.m[11] = t.z;
  return m;
}

Matrix4 ScaleMatrix(const Vec3& s) {
  Matrix4 m = IdentityMatrix();
  m.m[0] = s.x;
  m.m[5] = s.y;
  m.m[10] = s.z;
  return m;
}

Matrix4 RotationMatrix(double angle, const Vec3& axis) {
  const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // A zero, infinite or NaN axis length, or a non-finite angle, yields the identity instead of
  // dividing by zero.
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(angle)) return IdentityMatrix();
  const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  Matrix4 m = IdentityMatrix();
  // Rodrigues' rotation formula for the unit axis (x, y, z); about the z axis a quarter turn takes
  // (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0).
  const double r[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,  //
                       t * x * y + s * z, t * y * y + c,     t * y * z - s * x,  //
                       t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m.m[4 * row + col] = r[3 * row + col];
  }
  return m;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 p;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * r + k] * b.m[4 * k + c];
      p.m[4 * r + c] = sum;
    }
  }
  return p;
}

Vec3 TransformPoint(const Matrix4& m, const Vec3& p) {
  const double* e = m.m;
  // The last row is never read; it is taken to be 0 0 0 1, so the point keeps w = 1.
  return {e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
          e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]};
}

double Determinant3(const Matrix4& m) {
  const double* e = m.m;
  // Cofactor expansion along the first row of the 3x3 part.
  return e[0] * (e[5] * e[10] - e[6] * e[9]) - e[1] * (e[4] * e[10] - e[6] * e[8]) +
         e[2] * (e[4] * e[9] - e[5] * e[8]);
}

bool IsFiniteMatrix(const Matrix4& m) {
  for (double v : m.m) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

std::optional<Matrix4> InverseAffine(const Matrix4& m) {
  if (!IsFiniteMatrix(m)) return std::nullopt;
  const double det = Determinant3(m);
  // Relative to the size of the axes, so that a model in millimetres and one
  // in kilometres are judged alike.
  double size = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) size = std::fmax(size, std::fabs(m.m[4 * r + c]));
  }
  // A uniform scale of 0.001 has determinant 1e-9 and size 0.001, against a bound of 1e-21, so it
  // still counts as invertible; an all-zero 3x3 part fails on size.
  if (!(size > 0) || !(std::fabs(det) > 1e-12 * size * size * size)) return std::nullopt;
  const double* e = m.m;
  Matrix4 inv = IdentityMatrix();
  double* i = inv.m;
  // The inverse 3x3 part is the adjugate divided by the determinant.
  i[0] = (e[5] * e[10] - e[6] * e[9]) / det;
  i[1] = (e[2] * e[9] - e[1] * e[10]) / det;
  i[2] = (e[1] * e[6] - e[2] * e[5]) / det;
  i[4] = (e[6] * e[8] - e[4] * e[10]) / det;
  i[5] = (e[0] * e[10] - e[2] * e[8]) / det;
  i[6] = (e[2] * e[4] - e[0] * e[6]) / det;
  i[8] = (e[4] * e[9] - e[5] * e[8]) / det;
  i[9] = (e[1] * e[8] - e[0] * e[9]) / det;
  i[10] = (e[0] * e[5] - e[1] * e[4]) / det;
  for (int r = 0; r < 3; ++r) {
    // For M p = A p + t the inverse maps q to A^-1 q - A^-1 t, so each row's translation is minus
    // that row of A^-1 dotted with t.
    i[4 * r + 3] = -(i[4 * r] * e[3] + i[4 * r + 1] * e[7] + i[4 * r + 2] * e[11]);
  }
  // Division by a tiny determinant can still overflow, hence the second finiteness check.
  if (!IsFiniteMatrix(inv)) return std::nullopt;
  return inv;
}

}  // namespace zorvex
