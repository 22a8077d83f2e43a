// Which way is up: each format's convention, and the turn that brings a
// model from one into the other. The turn is a rotation about the X axis by
// a quarter, never a mirror, and exact in floating point (coordinates are
// only exchanged and negated).
#pragma once

#include "core/vec3.h"

namespace zorvex {

enum class UpAxis : unsigned { kY = 0, kZ = 1 };

enum class UpTurn : unsigned {
  kNone = 0,
  kZUpToYUp = 1,  // (x, y, z) -> (x, z, -y)
  kYUpToZUp = 2,  // (x, y, z) -> (x, -z, y)
};

UpTurn TurnBetween(UpAxis from, UpAxis to);

// Negation as 0 - v: a coordinate of 0 stays +0, so no "-0" reaches a file.
inline void TurnPoint(Vec3& p, UpTurn turn) {
  if (turn == UpTurn::kZUpToYUp) {
    p = {p.x, p.z, 0.0 - p.y};
  } else if (turn == UpTurn::kYUpToZUp) {
    p = {p.x, 0.0 - p.z, p.y};
  }
}

// The same placement in turned coordinates: U M U^-1 (column-vector sense).
Matrix4 TurnMatrix(const Matrix4& m, UpTurn turn);

}  // namespace zorvex
