// Unification on small meshes whose outcome was worked out by hand: which
// triangle is the seed, which neighbours flip, and the progress lines of the
// restarting edge scan. Vertices, triangles and edges are numbered in order
// of first appearance, edges of a triangle (a, b, c) added as ab, bc, ca.
// Progress is index / (edges - 1) * 100 truncated; 0 always shows, any other
// value only when it changed.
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
     "0%   \r50%   \r100%   \r"},

    // Two apart at the same height z = 1, both clockwise from above. The tie
    // keeps triangle 0 as the seed; it flips, the other part is never reached.
    {"TieKeepsTheFirstAndLeavesTheOtherPart",
     {{Vec3{0, 0, 1}, Vec3{0, 1, 1}, Vec3{1, 0, 1}}, {Vec3{5, 0, 1}, Vec3{5, 1, 1}, Vec3{6, 0, 1}}},
     {{1, 0, 2}, {3, 4, 5}},
     "0%   \r20%   \r40%   \r60%   \r80%   \r100%   \r"},

    //   v1 (0,1,0) ----- v3 (1,1,1)       t0 = 0 1 2  (clockwise from above)
    //      |  \     t1     |              t1 = 2 1 3  (the seed, centroid z 1/3)
    //      | t0  \         |              edges: e0 01, e1 12 (t0 t1), e2 20,
    //   v0 (0,0,0) --- v2 (1,0,0)                e3 13, e4 32
    // The seed's normal (-1,-1,1) points up: t1 flips to 1 2 3. At e1 the
    // shared vertex is 1: t1 rotated is 1 2 3, t0 rotated 1 2 0, the second
    // entries agree (both run 1 -> 2), so t0 flips to 1 0 2 and the scan
    // starts again at e0.
    {"NeighbourRunningTheSameWayFlips",
     {{Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 0, 0}}, {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 1, 1}}},
     {{1, 0, 2}, {1, 2, 3}},
     "0%   \r25%   \r0%   \r25%   \r50%   \r75%   \r100%   \r"},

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
     "0%   \r20%   \r"
     "0%   \r"
     "0%   \r20%   \r40%   \r"
     "0%   \r20%   \r40%   \r60%   \r80%   \r100%   \r"},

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
     "0%   \r0%   \r16%   \r33%   \r50%   \r66%   \r83%   \r100%   \r"},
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

}  // namespace
}  // namespace zorvex
