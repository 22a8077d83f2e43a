// Smoothing around a vertex of many triangles: the sums kept per distinct
// normal must be the plain walk's bit for bit wherever the rule promises it,
// and follow the grouping rule beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "process/intake.h"
#include "process/normals.h"

namespace zorvex {
namespace {

enum class Fan { kFlat, kTilted, kZigzag, kCone };

// k triangles around the origin, rim on a circle of radius 10; the cone's
// rim is raised, so every normal differs; the order is shuffled for the cone.
ObjectMesh MakeFan(int k, Fan kind, unsigned seed) {
  ObjectMesh mesh(static_cast<uint32_t>(k));
  std::vector<std::array<Vec3, 3>> triangles;
  auto rim = [&](int i) {
    double a = 2 * M_PI * (i % k) / k;
    Vec3 p{10 * std::cos(a), 10 * std::sin(a), 0};
    if (kind == Fan::kTilted) p.z = 0.3 * p.x - 0.7 * p.y;
    if (kind == Fan::kZigzag) p.z = (i % 2 ? 1 : -1) * 0.6 * (20 * M_PI / k);
    if (kind == Fan::kCone) p.z = 3;
    return p;
  };
  for (int i = 0; i < k; ++i) triangles.push_back({Vec3{0, 0, 0}, rim(i), rim(i + 1)});
  if (kind == Fan::kCone) std::shuffle(triangles.begin(), triangles.end(), std::mt19937(seed));
  for (const auto& t : triangles) AddMeshTriangle(mesh, t[0], t[1], t[2]);
  return mesh;
}

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CrowdedVertex, KeptSumsAreThePlainWalksBitForBit) {
  struct Case {
    int k;
    Fan kind;
    double angle;
  } cases[] = {
      {33, Fan::kCone, 70},    {200, Fan::kZigzag, 70}, {1000, Fan::kTilted, 70}, {4096, Fan::kCone, 70},
      {4096, Fan::kZigzag, 70}, {4096, Fan::kCone, 0.5}, {5000, Fan::kFlat, 70},   {5000, Fan::kTilted, 30},
  };
  for (const Case& c : cases) {
    ObjectMesh mesh = MakeFan(c.k, c.kind, 7);
    ASSERT_EQ(mesh.triangles.Count(), c.k);
    NormalSmoother smoother(mesh.vertices, mesh.triangles, c.angle);
    int differing = 0;
    for (int t = 0; t < c.k; ++t) {
      Vec3 fast[3], plain[3];
      smoother.Corners(t, fast);
      SmoothedNormals(mesh.vertices, mesh.triangles, mesh.triangles.Vertices(t), plain, c.angle);
      for (int k = 0; k < 3; ++k) differing += !SameBits(fast[k], plain[k]);
    }
    EXPECT_EQ(differing, 0) << c.k << " triangles, kind " << static_cast<int>(c.kind) << ", angle " << c.angle;
  }
}

// Above 4,096 triangles with more than 64 distinct normals: a cone whose
// normals all lie within 60 degrees of each other puts every group into
// every sum, so the apex gets the normalised sum of all normals; triangles
// whose normals share a cube-map cell get the same apex normal.
TEST(CrowdedVertex, BeyondTheExactRangeGroupsFollowTheCubeMap) {
  const int k = 6000;
  ObjectMesh mesh = MakeFan(k, Fan::kCone, 3);
  NormalSmoother smoother(mesh.vertices, mesh.triangles, 70);
  Vec3 all{};
  std::vector<Vec3> normals(k);
  for (int t = 0; t < k; ++t) {
    CornerTriple corners;
    mesh.vertices.Corners(mesh.triangles.Vertices(t).data(), corners);
    TriangleNormal(corners, normals[t]);
    Vec3Add(all, all, normals[t]);
  }
  Vec3Normalize(all);
  std::vector<std::pair<int, Vec3>> apexByCell;
  for (int t = 0; t < k; ++t) {
    Vec3 out[3];
    smoother.Corners(t, out);
    // The apex is corner 0 of every triangle (vertex 0).
    ASSERT_EQ(mesh.triangles.Vertices(t)[0], 0);
    EXPECT_NEAR(out[0].x, all.x, 1e-12);
    EXPECT_NEAR(out[0].y, all.y, 1e-12);
    EXPECT_NEAR(out[0].z, all.z, 1e-12);
    int cell = NormalSmoother::CellOf(normals[t]);
    auto it = std::find_if(apexByCell.begin(), apexByCell.end(), [&](const auto& e) { return e.first == cell; });
    if (it == apexByCell.end()) {
      apexByCell.push_back({cell, out[0]});
    } else {
      EXPECT_TRUE(SameBits(it->second, out[0])) << "cell " << cell;
    }
  }
  // Far more than 64 distinct normals, in a few dozen cells: the grouped
  // path ran.
  std::sort(normals.begin(), normals.end(), [](const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) < 0; });
  auto distinct = std::unique(normals.begin(), normals.end(), SameBits) - normals.begin();
  EXPECT_GT(distinct, 64);
  EXPECT_GT(apexByCell.size(), 8u);
  EXPECT_LT(apexByCell.size(), static_cast<size_t>(distinct));
}

// The cube map: six faces of 32 by 32 cells, and one cell for zero and
// non-finite normals.
TEST(CrowdedVertex, CellsOfTheCubeMap) {
  const int side = NormalSmoother::kCellsPerSide;
  EXPECT_EQ(NormalSmoother::CellOf({0, 0, 0}), 6 * side * side);
  EXPECT_EQ(NormalSmoother::CellOf({NAN, 0, 1}), 6 * side * side);
  EXPECT_NE(NormalSmoother::CellOf({0, 0, 1}), NormalSmoother::CellOf({0, 0, -1}));
  EXPECT_EQ(NormalSmoother::CellOf({0, 0, 1}), NormalSmoother::CellOf({1e-9, 0, 1}));
  EXPECT_NE(NormalSmoother::CellOf({0, 0, 1}), NormalSmoother::CellOf({0.2, 0, 1}));
  for (double x = -1; x <= 1; x += 0.125)
    for (double y = -1; y <= 1; y += 0.125) {
      int cell = NormalSmoother::CellOf({x, y, 0.5});
      EXPECT_GE(cell, 0);
      EXPECT_LT(cell, 6 * side * side);
    }
}

}  // namespace
}  // namespace zorvex
