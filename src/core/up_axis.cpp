/*
 * Picks the quarter turn between two up axes and carries a placement matrix into turned
 * coordinates.
 */
#include "core/up_axis.h"

#include "core/affine.h"

namespace zorvex {

UpTurn TurnBetween(UpAxis from, UpAxis to) {
  if (from == to) return UpTurn::kNone;
  // With only two axes, unequal ones leave one turn each way: from Z it is Z-up to Y-up.
  return from == UpAxis::kZ ? UpTurn::kZUpToYUp : UpTurn::kYUpToZUp;
}

Matrix4 TurnMatrix(const Matrix4& m, UpTurn turn) {
  if (turn == UpTurn::kNone) return m;
  // The turn and its inverse as matrices, from where they send the axes.
  Matrix4 u = IdentityMatrix(), back = IdentityMatrix();
  // Row-major: the middle row sends (x, y, z) to z and the last to -y.
  const double zToY[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const double yToZ[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  const double* forward = turn == UpTurn::kZUpToYUp ? zToY : yToZ;
  const double* inverse = turn == UpTurn::kZUpToYUp ? yToZ : zToY;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      u.m[4 * r + c] = forward[3 * r + c];
      back.m[4 * r + c] = inverse[3 * r + c];
    }
  }
  return Multiply(Multiply(u, m), back);
}

}  // namespace zorvex
