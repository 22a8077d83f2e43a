// The vertex table must give the answers of its bucket chains however the
// points fall: the most recent stored vertex within the tolerance in the
// point's bucket. The reference here is that rule written out over all
// earlier vertices.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "../../bench/flood_points.h"
#include "core/vec3.h"
#include "mesh/vertex_table.h"

namespace zorvex {
namespace {

bool Within(const Vec3& a, const Vec3& b) {
  return std::fabs(a.x - b.x) < 1e-06 && std::fabs(a.y - b.y) < 1e-06 && std::fabs(a.z - b.z) < 1e-06;
}

// The specified answers, found by walking every earlier vertex.
std::vector<int> ReferenceIndices(const std::vector<Vec3>& points, uint32_t sizeHint) {
  VertexTable buckets(sizeHint);  // only for BucketOf
  std::vector<Vec3> stored;
  std::vector<int> result;
  for (const Vec3& p : points) {
    int found = -1;
    for (int i = static_cast<int>(stored.size()) - 1; i >= 0 && found < 0; --i)
      if (buckets.BucketOf(stored[i]) == buckets.BucketOf(p) && Within(stored[i], p)) found = i;
    if (found < 0) {
      found = static_cast<int>(stored.size());
      stored.push_back(p);
    }
    result.push_back(found);
  }
  return result;
}

std::vector<int> TableIndices(const std::vector<Vec3>& points, uint32_t sizeHint) {
  VertexTable table(sizeHint);
  std::vector<int> result;
  for (const Vec3& p : points) result.push_back(table.FindOrAdd(p));
  return result;
}

// Clusters of points a fraction of the tolerance apart, on and across cell
// borders, with signed zeros, huge and tiny values and non-finite ones: with
// a size hint of 1 the table has one bucket, so every chain is long.
TEST(VertexTableGrid, MatchesTheChainRuleOnCrowdedBuckets) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> jitter(-1.5e-06, 1.5e-06);
  const double centres[] = {0.0, -0.0, 1.0, 2e-06, 3e-06, -5e-06, 1e-300, 123456.789, -8e12, 3e13, 1e300, -1e300};
  std::vector<Vec3> points;
  for (int round = 0; round < 6; ++round)
    for (double cx : centres)
      for (double cy : {0.0, 1.0, 2e-06})
        for (int k = 0; k < 4; ++k) {
          double x = cx + (std::fabs(cx) < 1e6 ? jitter(random) : 0.0);
          points.push_back({x, cy + jitter(random), -cx});
          // Exact repeats, and points exactly one tolerance or a cell apart.
          if (k == 0) points.push_back(points.back());
          if (k == 1) points.push_back({x + 1e-06, cy, -cx});
          if (k == 2) points.push_back({x + 4e-06, cy, -cx});
        }
  points.push_back({nan, 0, 0});
  points.push_back({nan, 0, 0});
  points.push_back({inf, 0, 0});
  points.push_back({inf, 0, 0});
  points.push_back({0, -inf, 1});
  for (uint32_t hint : {1u, 2u, 7u, 1000u}) {
    EXPECT_EQ(TableIndices(points, hint), ReferenceIndices(points, hint)) << "hint " << hint;
  }
}

// A long chain of points that are never matched (not finite) leaves the
// grid without a single cell; the finite points after it are still found.
TEST(VertexTableGrid, ChainOfNonFinitePointsThenFiniteOnes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Vec3> points(12, Vec3{nan, nan, nan});
  points.push_back({1, 2, 3});
  points.push_back({1, 2, 3 + 5e-07});
  points.push_back({nan, nan, nan});
  EXPECT_EQ(TableIndices(points, 1), ReferenceIndices(points, 1));
}

// Every point crafted onto one bucket: the answers are still those of the
// chains, and a second pass finds every point again.
TEST(VertexTableGrid, FloodedBucketKeepsItsAnswers) {
  std::vector<bench::FloodPoint> flood = bench::FloodPoints(3000);
  std::vector<Vec3> points;
  for (const auto& p : flood) points.push_back({double(p.x), double(p.y), double(p.z)});
  uint32_t hint = static_cast<uint32_t>(flood.size() / 3);
  VertexTable table(hint);
  uint32_t bucket = table.BucketOf(points[0]);
  for (const Vec3& p : points) ASSERT_EQ(table.BucketOf(p), bucket);
  std::vector<Vec3> twice = points;
  twice.insert(twice.end(), points.begin(), points.end());
  // Near-duplicates within the tolerance of earlier points.
  for (size_t i = 0; i < points.size(); i += 7) twice.push_back({points[i].x + 5e-07, points[i].y, points[i].z});
  EXPECT_EQ(TableIndices(twice, hint), ReferenceIndices(twice, hint));
}

// A hang test: 2^17 points on one bucket took minutes when every lookup
// walked the whole chain. The limit is generous; only a quadratic walk
// comes near it.
TEST(VertexTableGrid, FloodOfOneBucketStaysFast) {
  std::vector<bench::FloodPoint> flood = bench::FloodPoints(1u << 17);
  auto start = std::chrono::steady_clock::now();
  VertexTable table(static_cast<uint32_t>(flood.size() / 3));
  for (const auto& p : flood) table.FindOrAdd({double(p.x), double(p.y), double(p.z)});
  for (const auto& p : flood) table.FindOrAdd({double(p.x), double(p.y), double(p.z)});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(table.Count(), static_cast<int>(flood.size()));
  EXPECT_LT(seconds, 60.0);
}

}  // namespace
}  // namespace zorvex
