#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "process/intake.h"
#include "process/normals.h"

namespace zorvex {
namespace {

constexpr double kDegrees = 57.29577951308232;

// Both decisions of AngleTest against the way the angle is compared today.
void ExpectSameDecisions(double angle, const Vec3& a, const Vec3& b) {
  AngleTest test(angle);
  double exact = Vec3Angle(a, b);
  EXPECT_EQ(test.Below(a, b), exact < angle) << angle << " " << exact;
  EXPECT_EQ(test.AtLeast(a, b), std::fabs(exact) >= angle) << angle << " " << exact;
}

TEST(AngleTest, DecidesAsTheExactAngleAtAndAroundTheThreshold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double angle : {1.0, 20.0, 45.0, 70.0, 90.0, 135.0, 179.999, 1e-7, 180.0, 250.0, 0.0, -5.0, nan}) {
    // Directions at the threshold itself and a few hundred units in the last
    // place to either side, where acos decides.
    double phi = angle / kDegrees;
    for (int step = -300; step <= 300; step += 3) {
      double p = phi + step * 1e-16 * (1 + std::fabs(phi));
      Vec3 a{1, 0, 0}, b{std::cos(p), std::sin(p), 0};
      ExpectSameDecisions(angle, a, b);
      ExpectSameDecisions(angle, b, a);
      Vec3 longer{3 * b.x, 3 * b.y, 3 * b.z};
      ExpectSameDecisions(angle, a, longer);
    }
    const Vec3 odd[] = {{0, 0, 0}, {nan, 0, 0}, {inf, 0, 0}, {1e300, 1e300, 0}, {1e-170, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (const Vec3& a : odd)
      for (const Vec3& b : odd) ExpectSameDecisions(angle, a, b);
  }
}

TEST(AngleTest, DecidesAsTheExactAngleOnRandomPairs) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> coordinate(-1, 1), angle(0, 180);
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    Vec3 a{coordinate(rng), coordinate(rng), coordinate(rng)}, b{coordinate(rng), coordinate(rng), coordinate(rng)};
    if (i % 2) Vec3Normalize(a), Vec3Normalize(b);
    double threshold = i % 3 ? angle(rng) : Vec3Angle(a, b);  // a third exactly at the angle
    AngleTest test(threshold);
    double exact = Vec3Angle(a, b);
    mismatches += test.Below(a, b) != (exact < threshold);
    mismatches += test.AtLeast(a, b) != (std::fabs(exact) >= threshold);
  }
  EXPECT_EQ(mismatches, 0);
}

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Random meshes over a coarse grid (so corners are shared by many triangles,
// some of them turned over), at angles that include the exact angles
// between neighbours.
TEST(NormalSmoother, SameBitsAsSmoothedNormals) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> grid(0, 4);
  for (int round = 0; round < 40; ++round) {
    ObjectMesh mesh(200);
    for (int i = 0; i < 200; ++i) {
      Vec3 p[3];
      for (Vec3& q : p) q = {grid(rng) * 0.5, grid(rng) * 0.25, static_cast<double>(grid(rng) % 2)};
      CornerTriple corners = {p[0], p[1], p[2]};
      if (IsDegenerateTriangle(corners)) continue;
      AddMeshTriangle(mesh, p[0], p[1], p[2]);
    }
    for (int t = 0; t < mesh.triangles.Count(); t += 3) mesh.triangles.Flip(t);
    for (double angle : {70.0, 30.0, 90.0, 45.0, 179.0, 180.0, 360.0, 1e-9}) {
      NormalSmoother smoother(mesh.vertices, mesh.triangles, angle);
      for (int t = 0; t < mesh.triangles.Count(); ++t) {
        Vec3 want[3], got[3];
        SmoothedNormals(mesh.vertices, mesh.triangles, mesh.triangles.Vertices(t), want, angle);
        smoother.Corners(t, got);
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(SameBits(want[k], got[k])) << round << " " << angle << " " << t;
      }
    }
  }
}

// Three triangles around the vertex (0, 0, 0): two in the plane z = 0 and
// one standing up at a right angle. Groups decide, whatever the angle.
TEST(NormalSmoother, SmoothingGroupsShareANormalOnlyThroughACommonBit) {
  ObjectMesh mesh(3);
  AddMeshTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddMeshTriangle(mesh, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  AddMeshTriangle(mesh, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
  // TriangleNormal of the flat ones (0, 0, -1), of the standing one (0, -1, 0).
  const Vec3 flat = {0, 0, -1};
  const double h = std::sqrt(0.5);
  struct Case {
    std::vector<uint32_t> groups;
    Vec3 first;  // the normal of triangle 0 at (0, 0, 0)
  } cases[] = {
      {{1, 1, 1}, {0, -1 / std::sqrt(5.0), -2 / std::sqrt(5.0)}},  // all three: two flat, one up
      {{1, 1, 2}, flat},                                              // the standing one apart
      {{1, 2, 1}, {0, -h, -h}},                                       // the flat neighbour apart
      {{3, 2, 4}, flat},                                              // bit 2 shared with the flat one only
      {{0, 1, 1}, flat},                                              // group 0: flat
  };
  for (const Case& c : cases) {
    NormalSmoother smoother(mesh.vertices, mesh.triangles, c.groups);
    Vec3 out[3];
    smoother.Corners(0, out);
    EXPECT_NEAR(out[0].x, c.first.x, 1e-12) << c.groups[0] << c.groups[1] << c.groups[2];
    EXPECT_NEAR(out[0].y, c.first.y, 1e-12) << c.groups[0] << c.groups[1] << c.groups[2];
    EXPECT_NEAR(out[0].z, c.first.z, 1e-12) << c.groups[0] << c.groups[1] << c.groups[2];
  }
  // Only an angle given on the command line sets the groups aside.
  ObjectAppearance look;
  look.smoothingGroups = {1, 1, 2};
  Settings settings;
  EXPECT_EQ(SmoothingGroupsToHonour(&look, settings), &look.smoothingGroups);
  settings.smoothAngleGiven = true;
  EXPECT_EQ(SmoothingGroupsToHonour(&look, settings), nullptr);
  settings.smoothAngleGiven = false;
  const ObjectAppearance none;
  EXPECT_EQ(SmoothingGroupsToHonour(&none, settings), nullptr);
}

TEST(TriangleNormals, OneNormalPerTriangleAfterFlips) {
  ObjectMesh mesh(2);
  AddMeshTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddMeshTriangle(mesh, {1, 0, 0}, {0, 0, 0}, {0, 0, 2});
  mesh.triangles.Flip(1);
  TriangleNormals normals(mesh.vertices, mesh.triangles);
  EXPECT_TRUE(SameBits(normals.Of(0), Vec3{0, 0, -1}));
  EXPECT_TRUE(SameBits(normals.Of(1), Vec3{0, 1, 0}));  // turned over: -y before the flip
}

}  // namespace
}  // namespace zorvex
