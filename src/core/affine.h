// Placements of points by 4x4 matrices in the column-vector sense: a point p
// goes to M p, element (r, c) is m[4r + c], the translation is m[3], m[7],
// m[11] and the last row is 0 0 0 1. A product A B applies B first.
#pragma once

#include <optional>

#include "core/vec3.h"

namespace zorvex {

Matrix4 IdentityMatrix();
Matrix4 TranslationMatrix(const Vec3& t);
Matrix4 ScaleMatrix(const Vec3& s);
// Counter-clockwise by angle (radians) about the axis, seen from its tip;
// the identity for a zero axis.
Matrix4 RotationMatrix(double angle, const Vec3& axis);
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Vec3 TransformPoint(const Matrix4& m, const Vec3& p);
// Of the upper-left 3x3 part.
double Determinant3(const Matrix4& m);
// The inverse of an affine matrix; nothing when its 3x3 part is singular or
// any element is not finite.
std::optional<Matrix4> InverseAffine(const Matrix4& m);
bool IsFiniteMatrix(const Matrix4& m);

}  // namespace zorvex
