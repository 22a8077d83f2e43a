// Points crafted onto one bucket of the vertex table: every point of the
// list lands in the same bucket of a table sized for the given triangle
// count, and no two are within the merge tolerance. The bucket hash runs
// coordinate by coordinate, reducing after each, so products of three sets
// (x values that agree after the first step, y values after the second, z
// values after the third) all end in one bucket.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/hash_chains.h"

namespace zorvex::bench {

struct FloodPoint {
  int64_t x, y, z;
};

inline uint32_t FloodBucketCount(uint32_t triangles) {
  uint32_t n = triangles == 0 ? 1 : triangles;
  uint32_t buckets = (2u * n * 7u) / 10u;
  return buckets == 0 ? 1 : buckets;
}

// The first count positive integers k whose hash from seed reduces to the
// same value as the first of them; that value goes to reduced.
inline std::vector<int64_t> SameStep(uint32_t seed, uint32_t size, size_t count, uint32_t& reduced) {
  std::vector<int64_t> values;
  reduced = HashDouble(seed, 1.0, size);
  for (int64_t k = 1; values.size() < count; ++k)
    if (HashDouble(seed, static_cast<double>(k), size) == reduced) values.push_back(k);
  return values;
}

// count points, in triangles of three (count rounded up to a multiple of 3),
// none of them degenerate.
inline std::vector<FloodPoint> FloodPoints(size_t count) {
  count = (count + 2) / 3 * 3;
  uint32_t size = FloodBucketCount(static_cast<uint32_t>(count / 3));
  size_t side = 1;
  while (side * side * side < count) ++side;
  uint32_t a, c, target;
  std::vector<int64_t> xs = SameStep(0, size, side, a);
  std::vector<int64_t> ys = SameStep(a, size, side, c);
  std::vector<int64_t> zs = SameStep(c, size, side, target);
  std::vector<FloodPoint> all;
  for (int64_t x : xs)
    for (int64_t y : ys)
      for (int64_t z : zs) all.push_back({x, y, z});
  // A fixed shuffle, so that the corners of a triangle are rarely in line.
  uint64_t state = 0x9e3779b97f4a7c15u;
  for (size_t i = all.size() - 1; i > 0; --i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::swap(all[i], all[(state >> 33) % (i + 1)]);
  }
  auto inLine = [](const FloodPoint& p, const FloodPoint& q, const FloodPoint& r) {
    int64_t ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
    int64_t vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    return uy * vz - uz * vy == 0 && uz * vx - ux * vz == 0 && ux * vy - uy * vx == 0;
  };
  for (size_t t = 0; t + 2 < count; t += 3)
    for (size_t swap = t + 3; inLine(all[t], all[t + 1], all[t + 2]) && swap < all.size(); ++swap)
      std::swap(all[t + 2], all[swap]);
  all.resize(count);
  return all;
}

}  // namespace zorvex::bench
