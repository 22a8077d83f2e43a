#include "formats/ear_clipping.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zorvex {

namespace {

struct Point2 {
  double u = 0.0, v = 0.0;
};

bool SamePoint(const Point2& a, const Point2& b) { return a.u == b.u && a.v == b.v; }

// Twice the signed area of a, b, c; positive when they turn the polygon's way.
double Turn(const Point2& a, const Point2& b, const Point2& c) {
  return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// The outline projected onto the axis plane that the polygon's normal is
// closest to, mirrored where needed so that the outline turns positively.
std::vector<Point2> Project(std::span<const Vec3> corners) {
  // Newell's normal: robust against collinear and slightly non-planar corners.
  Vec3 n;
  const size_t count = corners.size();
  for (size_t i = 0; i < count; ++i) {
    const Vec3& a = corners[i];
    const Vec3& b = corners[(i + 1) % count];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  std::vector<Point2> points(count);
  for (size_t i = 0; i < count; ++i) {
    const Vec3& p = corners[i];
    // Dropping axis k keeps the next two in cyclic order, whose area has the
    // sign of the normal's k component.
    if (az >= ax && az >= ay) {
      points[i] = {p.x, n.z >= 0 ? p.y : -p.y};
    } else if (ax >= ay) {
      points[i] = {p.y, n.x >= 0 ? p.z : -p.z};
    } else {
      points[i] = {p.z, n.y >= 0 ? p.x : -p.x};
    }
  }
  return points;
}

bool IsConvex(const std::vector<Point2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    if (Turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) < 0) return false;
  }
  return true;
}

void AppendFan(const std::vector<int>& ring, std::vector<CornerIndices>& triangles) {
  for (size_t k = 1; k + 1 < ring.size(); ++k) triangles.push_back({ring[0], ring[k], ring[k + 1]});
}

}  // namespace

void SplitPolygon(std::span<const Vec3> corners, std::vector<CornerIndices>& triangles, uint64_t& budget) {
  const int n = static_cast<int>(corners.size());
  if (n < 3) return;
  if (n == 3) {
    triangles.push_back({0, 1, 2});
    return;
  }
  const std::vector<Point2> p = Project(corners);
  if (IsConvex(p)) {
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i) all[i] = i;
    AppendFan(all, triangles);
    return;
  }

  std::vector<int> prev(n), next(n);
  for (int i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  auto isEar = [&](int i) {
    const int a = prev[i], c = next[i];
    if (Turn(p[a], p[i], p[c]) <= 0) return false;
    // Only a corner that turns the other way (or not at all) can lie inside.
    for (int j = next[c]; j != a; j = next[j]) {
      if (budget > 0) --budget;
      const Point2& q = p[j];
      if (Turn(p[prev[j]], q, p[next[j]]) > 0) continue;
      if (SamePoint(q, p[a]) || SamePoint(q, p[i]) || SamePoint(q, p[c])) continue;
      if (Turn(p[a], p[i], q) >= 0 && Turn(p[i], p[c], q) >= 0 && Turn(p[c], p[a], q) >= 0) return false;
    }
    return true;
  };
  auto clip = [&](int i) {
    triangles.push_back({prev[i], i, next[i]});
    next[prev[i]] = next[i];
    prev[next[i]] = prev[i];
  };

  // Starting at the second corner and moving on after each ear gives the fan
  // from the first corner wherever the outline allows it.
  int remaining = n;
  int i = 1;
  int misses = 0;
  while (remaining > 3) {
    if (budget == 0) {
      std::vector<int> ring;
      for (int k = 0, j = i; k < remaining; ++k, j = next[j]) ring.push_back(j);
      AppendFan(ring, triangles);
      return;
    }
    const int after = next[i];
    if (isEar(i) || misses >= remaining) {
      // A full round without an ear: the outline crosses itself or is
      // degenerate; clipping the corner anyway still ends the split.
      clip(i);
      --remaining;
      misses = 0;
    } else {
      ++misses;
    }
    i = after;
  }
  triangles.push_back({prev[i], i, next[i]});
}

}  // namespace zorvex
