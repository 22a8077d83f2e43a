#include "core/vec3.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvex {

int Vec3Equal(const Vec3& a, const Vec3& b) {
  return std::fabs(a.x - b.x) < 1e-06 && std::fabs(a.y - b.y) < 1e-06 && std::fabs(a.z - b.z) < 1e-06;
}

double Vec3Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void Vec3Normalize(Vec3& v) {
  double len = Vec3Length(v);
  if (len <= 0) return;
  Vec3Scale(v, v, 1.0 / len);
}

void Vec3Cross(Vec3& d, const Vec3& a, const Vec3& b) {
  d = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Vec3Angle(const Vec3& a, const Vec3& b) {
  double p = Vec3Length(a) * Vec3Length(b);
  if (p == 0) return 0;
  double c = Vec3Dot(a, b) / p;
  if (c <= -1.0) return 180.0;
  if (c >= 1.0) return 0.0;
  return std::acos(c) * 57.29577951308232;
}

namespace {

double LargestMagnitude(const Vec3* v, int count) {
  double top = 0;
  for (int k = 0; k < count; ++k) top = std::max({top, std::fabs(v[k].x), std::fabs(v[k].y), std::fabs(v[k].z)});
  return top;
}

// Scales by a power of two so that the largest magnitude is below 1: exact,
// unless a coordinate far smaller than the largest one sinks below the
// normal range.
void ScaleBelowOne(Vec3* v, int count) {
  int exponent;
  std::frexp(LargestMagnitude(v, count), &exponent);
  for (int k = 0; k < count; ++k)
    v[k] = {std::ldexp(v[k].x, -exponent), std::ldexp(v[k].y, -exponent), std::ldexp(v[k].z, -exponent)};
}

}  // namespace

void TriangleNormal(const CornerTriple& p, Vec3& n) {
  Vec3 e1, e2;
  Vec3Sub(e1, p[1], p[0]);
  Vec3Sub(e2, p[2], p[0]);
  Vec3Cross(n, e2, e1);
  double len = Vec3Length(n);
  if (len <= std::numeric_limits<double>::max() || !IsFiniteTriangle(p)) {
    Vec3Normalize(n);
    return;
  }
  // Finite corners whose edges or cross product overflow (coordinates
  // beyond about 1e154): the same direction from corners and then edges
  // scaled near 1, so that no infinity or NaN reaches the normal.
  Vec3 q[3] = {p[0], p[1], p[2]};
  ScaleBelowOne(q, 3);
  Vec3 edges[2];
  Vec3Sub(edges[0], q[1], q[0]);
  Vec3Sub(edges[1], q[2], q[0]);
  if (LargestMagnitude(edges, 2) == 0) {
    n = Vec3{};
    return;
  }
  ScaleBelowOne(edges, 2);
  Vec3Cross(n, edges[1], edges[0]);
  Vec3Normalize(n);
}

int IsDegenerateTriangle(const CornerTriple& p) {
  Vec3 a, b, c;
  Vec3Sub(a, p[0], p[2]);
  Vec3Sub(b, p[1], p[2]);
  Vec3Cross(c, a, b);
  return Vec3Length(c) < 1e-08;
}

bool IsFiniteTriangle(const CornerTriple& p) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(p[k].x) || !std::isfinite(p[k].y) || !std::isfinite(p[k].z)) return false;
  return true;
}

void Matrix4Identity(Matrix4& m) {
  for (int i = 0; i < 16; ++i) m.m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

}  // namespace zorvex
