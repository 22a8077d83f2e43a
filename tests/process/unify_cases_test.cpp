// Unification on small meshes whose outcome was worked out by hand: which
// triangle is the seed, which neighbours flip, and the progress lines. Vertices,
// triangles and edges are numbered in order of first appearance, edges of a
// triangle (a, b, c) added as ab, bc, ca. Progress shows k of the triangle
// count for the seed (k = 0) and after the k-th triangle oriented after it:
// k / (triangles - 1) * 100 truncated, 100 for a single triangle; 0 always
// shows, any other value only when it changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/console.h"
#include "process/intake.h"
#include "process/unify.h"

namespace zorvex {
namespace {

struct UnifyCase {
  const char* name;
  std::vector<std::array<Vec3, 3>> triangles;  // corners as read, in winding order
  std::vector<IndexTriple> expected;           // vertex triples after unification
  std::string progress;                        // between the start and end lines
};

const UnifyCase kCases[] = {
    // One triangle, clockwise from above: its normal (p2-p0)x(p1-p0) has
    // z = +1, so the seed flips to counter-clockwise. Three border edges:
    // 0/2, 1/2, 2/2.
    {"LoneTriangleTurnsToFaceUp",
     {{Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 0, 0}}},
     {{1, 0, 2}},
     "100%   \r"},

    // Two apart at the same height z = 1, both clockwise from above. The tie
    // keeps triangle 0 as the seed; it flips, the other part is never reached.
    {"TieKeepsTheFirstAndLeavesTheOtherPart",
     {{Vec3{0, 0, 1}, Vec3{0, 1, 1}, Vec3{1, 0, 1}}, {Vec3{5, 0, 1}, Vec3{5, 1, 1}, Vec3{6, 0, 1}}},
     {{1, 0, 2}, {3, 4, 5}},
     "0%   \r"},

    //   v1 (0,1,0) ----- v3 (1,1,1)       t0 = 0 1 2  (clockwise from above)
    //      |  \     t1     |              t1 = 2 1 3  (the seed, centroid z 1/3)
    //      | t0  \         |              edges: e0 01, e1 12 (t0 t1), e2 20,
    //   v0 (0,0,0) --- v2 (1,0,0)                e3 13, e4 32
    // The seed's normal (-1,-1,1) points up: t1 flips to 1 2 3. At e1 the
    // shared vertex is 1: t1 rotated is 1 2 3, t0 rotated 1 2 0, the second
    // entries agree (both run 1 -> 2), so t0 flips to 1 0 2.
    {"NeighbourRunningTheSameWayFlips",
     {{Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 0, 0}}, {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 1, 1}}},
     {{1, 0, 2}, {1, 2, 3}},
     "0%   \r100%   \r"},

    // A tetrahedron A (0,0,0), B (4,0,0.6), C (0,4,0.3), D (1,1,3), read as
    // t0 = A C B, t1 = A B D, t2 = A C D, t3 = B C D: t2 faces inward, the
    // others outward. Vertices A0 C1 B2 D3, so t0 = 0 1 2, t1 = 0 2 3,
    // t2 = 0 1 3, t3 = 2 1 3; edges e0 01 (t0 t2), e1 12 (t0 t3),
    // e2 20 (t0 t1), e3 23 (t1 t3), e4 30 (t1 t2), e5 13 (t2 t3).
    // Centroid heights 0.3, 1.2, 1.1, 1.3: t3 is the seed; its normal has
    // z = -8, so it stays. Scan: e1 orients t0 (1 3 2 against 1 2 0: kept);
    // restart, e0 orients t2 (0 1 2 against 0 1 3: flipped to 1 0 3);
    // restart, e2 orients t1 (2 0 1 against 2 3 0: kept); restart, all done.
    // Every face then points outward.
    {"TetrahedronEndsWithEveryFaceOutward",
     {{Vec3{0, 0, 0}, Vec3{0, 4, 0.3}, Vec3{4, 0, 0.6}},
      {Vec3{0, 0, 0}, Vec3{4, 0, 0.6}, Vec3{1, 1, 3}},
      {Vec3{0, 0, 0}, Vec3{0, 4, 0.3}, Vec3{1, 1, 3}},
      {Vec3{4, 0, 0.6}, Vec3{0, 4, 0.3}, Vec3{1, 1, 3}}},
     {{0, 1, 2}, {0, 2, 3}, {1, 0, 3}, {2, 1, 3}},
     // One line for the seed, one per triangle oriented after it: 1/3, 2/3, 3/3.
     "0%   \r33%   \r66%   \r100%   \r"},

    // Three triangles on the edge v0 v1, all running 0 -> 1:
    //   t0 = 0 1 2 with v2 (0.5,1,1) up, the seed (normal z -1, kept);
    //   t1 = 0 1 3 with v3 (0.5,-1,0) flat;
    //   t2 = 0 1 4 with v4 (0.5,0,-1) down.
    // e0 holds t0 and then t1, until t2 takes slot 1: only t2 is reached
    // (flipped to 1 0 4); t1 keeps its winding although it disagrees with t0.
    {"ThirdTriangleOnAnEdgeHidesTheSecond",
     {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.5, 1, 1}},
      {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.5, -1, 0}},
      {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.5, 0, -1}}},
     {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}},
     // The seed, then t2 alone: 1 of the 2 steps after the seed's line.
     "0%   \r50%   \r"},
};

class UnifyByHand : public ::testing::TestWithParam<UnifyCase> {};

TEST_P(UnifyByHand, WindingsAndProgress) {
  const UnifyCase& c = GetParam();
  Settings settings;
  InitSettings(settings);
  settings.inputFile = {1, "x.raw"};
  FinishSettings(settings);
  settings.unifyMesh.value = 1;
  settings.verbose.value = 1;

  ObjectMesh mesh(static_cast<uint32_t>(c.triangles.size()));
  for (const auto& t : c.triangles) AddMeshTriangle(mesh, t[0], t[1], t[2]);
  ASSERT_EQ(mesh.triangles.Count(), static_cast<int>(c.expected.size()));

  ResetProgress();
  ::testing::internal::CaptureStderr();
  UnifyMesh(mesh, settings);
  const std::string err = ::testing::internal::GetCapturedStderr();

  for (size_t t = 0; t < c.expected.size(); ++t)
    EXPECT_EQ(mesh.triangles.Vertices(static_cast<int>(t)), c.expected[t]) << "triangle " << t;
  EXPECT_EQ(err, "Unifying mesh started ...      \n" + c.progress + "Unifying mesh ended ...      \n");
}

INSTANTIATE_TEST_SUITE_P(Meshes, UnifyByHand, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnifyCase>& info) { return std::string(info.param.name); });

// A flat strip of 64 triangles, every one clockwise seen from above:
//
//   t0 ---- t1 ---- t2 ---- ...      t_k = (k, -1, 0), b_k = (k, 0, 0)
//   |  \ T1 | \ T3  |              T(2k) = b_k b_k+1 t_k, T(2k+1) = b_k+1 t_k+1 t_k
//   | T0 \  | T2 \  |
//   b0 ---- b1 ---- b2 ---- ...
//
// Every centroid lies at z = 0, so T0 is the seed; it flips, and then each
// next triangle in turn. Edges: T0 adds 3, every later triangle 2, so 129 in
// all. T(j) is reached across edge 1 (j = 1), 3 (j = 2), then 4k + 2 for
// j = 2k + 1 and 4k + 3 for j = 2k + 2.
TEST(UnifyByHand, LongStripFlipsEveryTriangleInTurn) {
  constexpr int kTriangles = 64;
  Settings settings;
  InitSettings(settings);
  settings.inputFile = {1, "x.raw"};
  FinishSettings(settings);
  settings.unifyMesh.value = 1;
  settings.verbose.value = 1;

  auto b = [](int k) { return Vec3{double(k), 0, 0}; };
  auto t = [](int k) { return Vec3{double(k), -1, 0}; };
  std::vector<std::array<Vec3, 3>> strip;
  for (int j = 0; j < kTriangles; ++j) {
    int k = j / 2;
    if (j % 2 == 0)
      strip.push_back({b(k), b(k + 1), t(k)});
    else
      strip.push_back({b(k + 1), t(k + 1), t(k)});
  }
  ObjectMesh mesh(kTriangles);
  for (const auto& corners : strip) AddMeshTriangle(mesh, corners[0], corners[1], corners[2]);
  ASSERT_EQ(mesh.triangles.Count(), kTriangles);
  ASSERT_EQ(mesh.edges.Count(), 129);

  // Vertices numbered by first appearance; the expected triple of each
  // triangle is its corners with the first two swapped.
  std::vector<Vec3> seen;
  auto index = [&](const Vec3& p) {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].x == p.x && seen[i].y == p.y) return static_cast<int>(i);
    seen.push_back(p);
    return static_cast<int>(seen.size() - 1);
  };
  std::vector<IndexTriple> expected;
  for (const auto& corners : strip) {
    IndexTriple read{index(corners[0]), index(corners[1]), index(corners[2])};
    expected.push_back({read[1], read[0], read[2]});
  }

  // One line for the seed and one after each of the 63 triangles oriented
  // after it: k of 63 steps is 100 k / 63 percent, never an integer for
  // 0 < k < 63 and at least one more for each k, so every line prints.
  std::string progress;
  for (int k = 0; k < kTriangles; ++k) progress += std::to_string(100 * k / (kTriangles - 1)) + "%   \r";

  ResetProgress();
  ::testing::internal::CaptureStderr();
  UnifyMesh(mesh, settings);
  const std::string err = ::testing::internal::GetCapturedStderr();
  for (int j = 0; j < kTriangles; ++j) EXPECT_EQ(mesh.triangles.Vertices(j), expected[j]) << "triangle " << j;
  EXPECT_EQ(err, "Unifying mesh started ...      \n" + progress + "Unifying mesh ended ...      \n");
}

}  // namespace
}  // namespace zorvex
