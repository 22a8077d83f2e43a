/*
 * Tests mesh intake, smoothed normals, feature-edge reduction and unification on small meshes
 * built in code. The unification checks go from single steps (the seed flip, OrientNeighbour,
 * MedianIntersection) to a comparison of UnifyMesh against ReferenceUnify, a restarting edge scan,
 * on random grids fed identically into two meshes. The last test checks the exact progress text
 * that UnifyMesh writes to stderr. Every test that needs settings takes them from Defaults and
 * then overrides single values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/command_line.h"
#include "core/console.h"
#include "process/edge_reduction.h"
#include "process/intake.h"
#include "process/normals.h"
#include "process/unify.h"

namespace zorvex {
namespace {

// Builds settings the way the command line would: InitSettings, an input file, then
// FinishSettings.
Settings Defaults() {
  Settings s;
  InitSettings(s);
  s.inputFile = {1, "x.raw"};
  FinishSettings(s);
  return s;
}

// A closed unit cube of 12 triangles, every face wound the same way.
void AddCube(ObjectMesh& mesh, bool flipOne = false) {
  const Vec3 c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each quad q is split into (q0,q1,q2) and (q0,q2,q3), so both halves share the quad's winding;
  // flipOne swaps the first two corners of the very first triangle only, reversing that one face.
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  bool first = true;
  for (const auto& q : quads) {
    if (flipOne && first)
      AddMeshTriangle(mesh, c[q[1]], c[q[0]], c[q[2]]);
    else
      AddMeshTriangle(mesh, c[q[0]], c[q[1]], c[q[2]]);
    first = false;
    AddMeshTriangle(mesh, c[q[0]], c[q[2]], c[q[3]]);
  }
}

TEST(Intake, SharedCornersShareVerticesAndEdges) {
  ObjectMesh mesh(4);
  AddMeshTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddMeshTriangle(mesh, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  // Trace: triangle 0 adds e0 01, e1 12, e2 20; triangle 1 (v1,v3,v2) adds e3 13 and e4 32, and
  // its v2v1 side reuses e1, so e1 holds both triangles.
  EXPECT_EQ(mesh.vertices.Count(), 4);
  EXPECT_EQ(mesh.edges.Count(), 5);
  EXPECT_EQ(mesh.triangles.Edges(0), (IndexTriple{0, 1, 2}));
  EXPECT_EQ(mesh.triangles.Edges(1), (IndexTriple{3, 4, 1}));
  EXPECT_EQ(mesh.edges.Triangles(1), (IndexPair{0, 1}));
}

TEST(Intake, RepeatedTriangleTakesBothSlotsOfItsEdges) {
  ObjectMesh mesh(4);
  AddMeshTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddMeshTriangle(mesh, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  // The first face again, with the opposite winding.
  EXPECT_EQ(AddMeshTriangle(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}), 0);
  EXPECT_EQ(mesh.triangles.Count(), 2);
  EXPECT_EQ(mesh.triangles.Vertices(0), (IndexTriple{0, 1, 2}));
  // The edge triple follows the repeated reading (v2v1 is e1, v1v0 e0, v0v2 e2), while the vertex
  // triple keeps the first reading.
  EXPECT_EQ(mesh.triangles.Edges(0), (IndexTriple{1, 0, 2}));
  EXPECT_EQ(mesh.edges.Triangles(1), (IndexPair{0, 0}));  // neighbour 1 is lost there
  EXPECT_EQ(mesh.edges.Triangles(0), (IndexPair{0, 0}));
}

TEST(SmoothedNormals, CreaseStaysSharpBelowTheAngle) {
  ObjectMesh mesh(2);
  // Two faces meeting at a right angle along the x axis.
  AddMeshTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddMeshTriangle(mesh, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
  Vec3 out[3];
  SmoothedNormals(mesh.vertices, mesh.triangles, mesh.triangles.Vertices(0), out, 70);
  for (const Vec3& n : out) EXPECT_TRUE(Vec3Equal(n, {0, 0, -1}));
  // At 100 degrees the right angle counts as smooth, so corners 0 and 1 on the shared edge take
  // the normalized sum of (0,0,-1) and the other face's (0,-1,0).
  SmoothedNormals(mesh.vertices, mesh.triangles, mesh.triangles.Vertices(0), out, 100);
  double h = 1 / std::sqrt(2.0);
  EXPECT_TRUE(Vec3Equal(out[0], {0, -h, -h}));
  EXPECT_TRUE(Vec3Equal(out[1], {0, -h, -h}));
  EXPECT_TRUE(Vec3Equal(out[2], {0, 0, -1}));  // only the own face there
  // With an angle of 0 every corner gets a zero vector, even from its own face.
  SmoothedNormals(mesh.vertices, mesh.triangles, mesh.triangles.Vertices(0), out, 0);
  for (const Vec3& n : out) EXPECT_TRUE(Vec3Equal(n, {0, 0, 0}));
}

TEST(ReduceEdges, CubeKeepsItsTwelveEdges) {
  struct Case {
    double angle;
    int vertices, edges;
  } cases[] = {{1.0, 8, 12}, {0.0, 8, 18}, {-5.0, 8, 18}, {90.0, 8, 12}, {90.0001, 0, 0}, {std::nan(""), 0, 0}};
  for (const Case& c : cases) {
    ObjectMesh mesh(12);
    AddCube(mesh);
    Settings s = Defaults();
    s.edgeAngle.value = c.angle;
    FeatureEdges features(12);
    ReduceEdges(mesh, features, s);
    EXPECT_EQ(features.vertices.Count(), c.vertices) << c.angle;
    EXPECT_EQ(features.edges.Count(), c.edges) << c.angle;
    int marked = 0;
    // Marks left on the mesh edges must match the count of kept feature edges.
    for (int e = 0; e < mesh.edges.Count(); ++e) marked += mesh.edges.IsMarked(e);
    EXPECT_EQ(marked, c.edges) << c.angle;
  }
}

// A lone triangle has only border edges, and they are kept even at 179 degrees.
TEST(ReduceEdges, BorderEdgesAlwaysCount) {
  ObjectMesh mesh(1);
  AddMeshTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Settings s = Defaults();
  s.edgeAngle.value = 179;
  FeatureEdges features(1);
  ReduceEdges(mesh, features, s);
  EXPECT_EQ(features.vertices.Count(), 3);
  EXPECT_EQ(features.edges.Count(), 3);
}

TEST(Unify, LoneTriangleFacesUp) {
  ObjectMesh mesh(1);
  AddMeshTriangle(mesh, {0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  UnifyMesh(mesh, Defaults());
  EXPECT_EQ(mesh.triangles.Vertices(0), (IndexTriple{1, 0, 2}));
}

TEST(Unify, OrientNeighbourFlipsOnlyWhenBothRunTheSameWay) {
  struct Case {
    IndexTriple tri, expected;
  } cases[] = {{{1, 2, 3}, {2, 1, 3}}, {{2, 1, 3}, {2, 1, 3}}, {{3, 2, 1}, {3, 2, 1}}};
  for (const Case& c : cases) {
    ObjectMesh mesh(4);
    // Corners at (i, i*i, 0) are distinct, and no three of them are collinear.
    for (int i = 0; i < 4; ++i) mesh.vertices.FindOrAdd({double(i), double(i * i), 0});
    int ref = mesh.triangles.FindOrAdd(0, 1, 2);
    int tri = mesh.triangles.FindOrAdd(c.tri[0], c.tri[1], c.tri[2]);
    OrientNeighbour(mesh, 1, ref, tri);
    EXPECT_EQ(mesh.triangles.Vertices(tri), c.expected);
  }
}

TEST(Unify, ReferencePointIsTheCentroidUnlessTheMediansCannotMeet) {
  CornerTriple flat{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  Vec3 d{9, 9, 9};
  ASSERT_EQ(MedianIntersection(flat, d), 1);
  EXPECT_NEAR(d.x, 1.0 / 3, 1e-12);
  EXPECT_NEAR(d.y, 1.0 / 3, 1e-12);
  EXPECT_EQ(d.z, 0.0);
  // This triangle stands in the vertical plane x = y, so the call returns 0 and d keeps its 9s.
  CornerTriple vertical{{0, 0, 0}, {1, 1, 0}, {0, 0, 1}};
  d = {9, 9, 9};
  EXPECT_EQ(MedianIntersection(vertical, d), 0);
  EXPECT_EQ(d.x, 9.0);
}

// The edge scan as it is defined: after each orientation, start again at edge 0.
void ReferenceUnify(ObjectMesh& mesh, int seed) {
  // Oriented triangles are marked, starting from the seed; edges with a -1 slot are skipped, and
  // triangles never reached keep their reading.
  std::vector<int> marks(mesh.triangles.Count(), 0);
  marks[seed] = 1;
  for (int i = 0; i < mesh.edges.Count();) {
    IndexPair s = mesh.edges.Triangles(i);
    int v = mesh.edges.Vertices(i)[0];
    if (s[0] != -1 && s[1] != -1) {
      if (!marks[s[0]] && marks[s[1]]) {
        OrientNeighbour(mesh, v, s[1], s[0]);
        marks[s[0]] = 1;
        // Restarting at edge 0 lets earlier edges whose triangle just became marked be seen; the
        // loop ends after a full pass with no edge that has exactly one marked side.
        i = 0;
        continue;
      }
      if (!marks[s[1]] && marks[s[0]]) {
        OrientNeighbour(mesh, v, s[0], s[1]);
        marks[s[1]] = 1;
        i = 0;
        continue;
      }
    }
    ++i;
  }
}

TEST(Unify, AgreesWithTheRestartingScanOnRandomMeshes) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    // A grid of random windings with a few triangles dropped and some added
    // across (edges of three triangles).
    int n = 3 + static_cast<int>(random() % 6);
    ObjectMesh a(static_cast<uint32_t>(2 * n * n)), b(static_cast<uint32_t>(2 * n * n));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Heights come from the same formula of the grid position, so corners shared by
        // neighbouring cells coincide exactly.
        Vec3 p00{double(x), double(y), double((x * 7 + y * 3) % 5) * 0.1};
        Vec3 p10{double(x + 1), double(y), double(((x + 1) * 7 + y * 3) % 5) * 0.1};
        Vec3 p01{double(x), double(y + 1), double((x * 7 + (y + 1) * 3) % 5) * 0.1};
        Vec3 p11{double(x + 1), double(y + 1), double(((x + 1) * 7 + (y + 1) * 3) % 5) * 0.1};
        for (int k = 0; k < 2; ++k) {
          // Roughly one triangle in 10 is dropped, half are reversed, and one in 15 gains a copy
          // raised by 3 over its first two corners, giving edges with three triangles.
          if (random() % 10 == 0) continue;
          Vec3 q0 = k ? p10 : p00, q1 = k ? p11 : p10, q2 = p01;
          if (random() % 2) std::swap(q0, q1);
          for (ObjectMesh* m : {&a, &b}) AddMeshTriangle(*m, q0, q1, q2);
          if (random() % 15 == 0)
            for (ObjectMesh* m : {&a, &b}) AddMeshTriangle(*m, q0, q1, {q2.x, q2.y, q2.z + 3});
        }
      }
    if (a.triangles.Count() == 0) continue;
    UnifyMesh(a, Defaults());
    // Reproduce the seed and its flip, then the restarting scan.
    int seed = 0;
    bool found = false;
    double best = 0;
    // The seed has the highest centroid z among triangles whose medians meet; the strict > keeps
    // the first on ties, and seed stays 0 when none qualify.
    for (int t = 0; t < b.triangles.Count(); ++t) {
      CornerTriple c;
      b.vertices.Corners(b.triangles.Vertices(t).data(), c);
      Vec3 p;
      if (MedianIntersection(c, p) && (!found || p.z > best)) {
        seed = t;
        best = p.z;
        found = true;
      }
    }
    CornerTriple c;
    b.vertices.Corners(b.triangles.Vertices(seed).data(), c);
    Vec3 normal;
    TriangleNormal(c, normal);
    // A seed whose normal points up (z > 0) is flipped before the scan.
    if (normal.z > 0) b.triangles.Flip(seed);
    ReferenceUnify(b, seed);
    for (int t = 0; t < a.triangles.Count(); ++t)
      ASSERT_EQ(a.triangles.Vertices(t), b.triangles.Vertices(t)) << "round " << round << " triangle " << t;
  }
}

// A bumpy grid of 2 n^2 triangles with alternating windings.
void AddGrid(ObjectMesh& mesh, int n) {
  // Corner heights use the same bump formula as the random grid.
  auto at = [](int x, int y) { return Vec3{double(x), double(y), double((x * 7 + y * 3) % 5) * 0.1}; };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The first triangle of each cell alternates its winding with the parity of x + y.
      if ((x + y) % 2)
        AddMeshTriangle(mesh, at(x, y), at(x + 1, y), at(x, y + 1));
      else
        AddMeshTriangle(mesh, at(x + 1, y), at(x, y), at(x, y + 1));
      AddMeshTriangle(mesh, at(x + 1, y), at(x + 1, y + 1), at(x, y + 1));
    }
}

TEST(Unify, ProgressCountsOrientedTrianglesOnce) {
  // A flat grid of 200 triangles, all reachable from the seed: one
  // line for the seed, then one per percentage as the other 199 are
  // oriented (k of 199 steps), so at most one line per percent however
  // often the next triangle is searched for.
  ObjectMesh mesh(200);
  AddGrid(mesh, 10);
  // All 200 triangles are distinct, so none was merged on intake.
  ASSERT_EQ(mesh.triangles.Count(), 200);
  Settings s = Defaults();
  s.verbose.value = 1;
  // Clears progress state before capturing, so the printed lines depend only on this run.
  ResetProgress();
  ::testing::internal::CaptureStderr();
  UnifyMesh(mesh, s);
  std::string got = ::testing::internal::GetCapturedStderr();

  std::string expected = "Unifying mesh started ...      \n0%   \r";
  int last = 0;
  for (int k = 1; k < 200; ++k) {
    int percent = 100 * k / 199;  // never an integer ratio below k = 199
    // A 0 prints each time it comes up, as at k = 1 where 100/199 truncates to 0, so 0% appears
    // twice; k = 2 gives 1 and prints, k = 3 gives 1 again and is skipped.
    if (percent == 0 || percent != last) expected += std::to_string(percent) + "%   \r";
    last = percent;
  }
  expected += "Unifying mesh ended ...      \n";
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace zorvex
