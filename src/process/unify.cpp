/*
 * Gives every triangle reachable from a seed the same winding as its neighbours. SeedTriangle
 * picks the triangle whose medians cross at the highest z, or triangle 0 if no triangle has such a
 * crossing. UnifyMesh flips the seed if its normal has positive z. It then lists, per triangle,
 * the edges it shares with one other triangle, and walks outward through a min-heap of edge
 * numbers, matching each unmarked neighbour to a marked one with OrientNeighbour. Triangles not
 * linked to the seed through such edges keep their winding.
 */
#include "process/unify.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <queue>
#include <vector>

#include "core/console.h"

namespace zorvex {

namespace {

constexpr double kTolerance = 1e-09;

enum Axis { kNone, kX, kY, kZ };

// Keeps the two coordinates left once an axis is dropped; kNone and kX both give (y, z).
void PlaneCoordinates(const Vec3& v, Axis dropped, double& s, double& t) {
  switch (dropped) {
    case kY: s = v.z; t = v.x; break;
    case kZ: s = v.x; t = v.y; break;
    default: s = v.y; t = v.z; break;
  }
}

double PlaneCross(const Vec3& p, const Vec3& q, Axis dropped) {
  double ps, pt, qs, qt;
  PlaneCoordinates(p, dropped, ps, pt);
  PlaneCoordinates(q, dropped, qs, qt);
  return ps * qt - pt * qs;
}

// The last axis on which both directions are near zero wins. Otherwise the last axis whose other
// two components differ in both wins, and kX is the fallback. Example: u = (1,0,0), w = (0,1,0)
// gives kZ.
Axis DroppedAxis(const Vec3& u, const Vec3& w) {
  Axis drop = kNone;
  if (std::fabs(u.x) < kTolerance && std::fabs(w.x) < kTolerance) drop = kX;
  if (std::fabs(u.y) < kTolerance && std::fabs(w.y) < kTolerance) drop = kY;
  if (std::fabs(u.z) < kTolerance && std::fabs(w.z) < kTolerance) drop = kZ;
  if (drop != kNone) return drop;
  double dx = std::fabs(u.x - w.x), dy = std::fabs(u.y - w.y), dz = std::fabs(u.z - w.z);
  if (dy > kTolerance && dz > kTolerance) drop = kX;
  if (dz > kTolerance && dx > kTolerance) drop = kY;
  if (dx > kTolerance && dy > kTolerance) drop = kZ;
  return drop == kNone ? kX : drop;
}

void MeshTriangleCorners(const ObjectMesh& mesh, int t, CornerTriple& corners) {
  mesh.vertices.Corners(mesh.triangles.Vertices(t).data(), corners);
}

int SeedTriangle(const ObjectMesh& mesh) {
  int seed = 0;
  bool found = false;
  Vec3 best;
  int count = mesh.triangles.Count();
  for (int t = 0; t < count; ++t) {
    CornerTriple corners;
    MeshTriangleCorners(mesh, t, corners);
    Vec3 point;
    if (!MedianIntersection(corners, point)) continue;
    // The strict > keeps the lowest-numbered triangle among equal heights.
    if (!found || point.z > best.z) {
      seed = t;
      best = point;
      found = true;
    }
  }
  return seed;
}

}  // namespace

void RotateTriple(IndexTriple& t) { t = {t[1], t[2], t[0]}; }

// Rotates copies of both triples so v comes first; v must be a corner of both. Example: r =
// (v,a,b) and q = (v,a,c) share corner a at index 1, so both run the shared edge the same way and
// tri is flipped.
void OrientNeighbour(ObjectMesh& mesh, int v, int ref, int tri) {
  IndexTriple r = mesh.triangles.Vertices(ref);
  IndexTriple q = mesh.triangles.Vertices(tri);
  for (IndexTriple* triple : {&r, &q}) {
    if ((*triple)[1] == v) RotateTriple(*triple);
    if ((*triple)[2] == v) {
      RotateTriple(*triple);
      RotateTriple(*triple);
    }
  }
  if (r[1] == q[1] || r[2] == q[2]) mesh.triangles.Flip(tri);
}

// Solves a + lambda*d1 = e + mu*d2 in the chosen plane by Cramer's rule with 2D cross products. It
// returns 1 and the point only for a crossing strictly inside both segments. Parallel or
// antiparallel segments give 0.
int SegmentIntersection(const Vec3& a, const Vec3& b, const Vec3& e, const Vec3& f, Vec3& d) {
  Vec3 u, w, wBack;
  Vec3Sub(u, b, a);
  Vec3Sub(w, f, e);
  Vec3Normalize(u);
  Vec3Normalize(w);
  Vec3Scale(wBack, w, -1);
  if (Vec3Equal(u, w) || Vec3Equal(u, wBack)) return 0;
  Axis dropped = DroppedAxis(u, w);
  Vec3 d1, d2, ea;
  Vec3Sub(d1, b, a);
  Vec3Sub(d2, f, e);
  double den = PlaneCross(d1, d2, dropped);
  if (std::fabs(den) < kTolerance) return 0;
  Vec3Sub(ea, e, a);
  double lambda = PlaneCross(ea, d2, dropped) / den;
  double mu = PlaneCross(ea, d1, dropped) / den;
  // End points do not count as crossings.
  if (std::fabs(mu - 1) < kTolerance) mu = 2;
  if (std::fabs(lambda - 1) < kTolerance) lambda = 2;
  if (std::fabs(mu) < kTolerance) mu = -1;
  if (std::fabs(lambda) < kTolerance) lambda = -1;
  // Parameters within kTolerance of 0 or 1 were moved to -1 or 2, so they fail here.
  if (!(mu > 0 && mu < 1 && lambda > 0 && lambda < 1)) return 0;
  d = {a.x + lambda * d1.x, a.y + lambda * d1.y, a.z + lambda * d1.z};
  return 1;
}

// Crosses the median from p[2] with the median from p[1]. In a nondegenerate triangle they meet at
// the centroid, at lambda = 2/3. Degenerate triangles give 0, and SeedTriangle skips them.
int MedianIntersection(const CornerTriple& p, Vec3& d) {
  Vec3 m01, m02;
  Vec3Add(m01, p[0], p[1]);
  Vec3Scale(m01, m01, 0.5);
  Vec3Add(m02, p[0], p[2]);
  Vec3Scale(m02, m02, 0.5);
  return SegmentIntersection(p[2], m01, p[1], m02, d);
}

void UnifyMesh(ObjectMesh& mesh, const Settings& settings) {
  int triangleCount = mesh.triangles.Count();
  if (triangleCount == 0) return;
  int seed = SeedTriangle(mesh);
  CornerTriple corners;
  MeshTriangleCorners(mesh, seed, corners);
  Vec3 normal;
  TriangleNormal(corners, normal);
  if (normal.z > 0) mesh.triangles.Flip(seed);

  bool verbose = settings.verbose.value;
  const EdgeTable& edges = mesh.edges;
  int edgeCount = edges.Count();
  std::vector<char> marks;
  // Edges of each triangle that can carry the orientation, as one flat array:
  // edgeList[edgeStart[t] .. edgeStart[t + 1]).
  std::vector<int> edgeStart, edgeList;
  // Leaves out boundary edges (a negative slot) and edges whose two slots name the same triangle.
  auto carries = [&](const IndexPair& slots) { return slots[0] >= 0 && slots[1] >= 0 && slots[0] != slots[1]; };
  try {
    marks.assign(static_cast<size_t>(triangleCount), 0);
    edgeStart.assign(static_cast<size_t>(triangleCount) + 1, 0);
    for (int e = 0; e < edgeCount; ++e) {
      const IndexPair& slots = edges.Triangles(e);
      if (!carries(slots)) continue;
      // Counts go one slot past each triangle, so the prefix sum makes edgeStart[t] its start.
      // Example: counts 2, 1, 3 give edgeStart 0, 2, 3, 6.
      ++edgeStart[slots[0] + 1];
      ++edgeStart[slots[1] + 1];
    }
    for (int t = 0; t < triangleCount; ++t) edgeStart[t + 1] += edgeStart[t];
    edgeList.resize(static_cast<size_t>(edgeStart[triangleCount]));
    // One write cursor per triangle, so each range holds its edges in increasing edge order.
    std::vector<int> fill(edgeStart.begin(), edgeStart.end() - 1);
    for (int e = 0; e < edgeCount; ++e) {
      const IndexPair& slots = edges.Triangles(e);
      if (!carries(slots)) continue;
      edgeList[fill[slots[0]]++] = e;
      edgeList[fill[slots[1]]++] = e;
    }
  } catch (const std::bad_alloc&) {
    Error("Malloc Error Unify\n");
    std::exit(1);
  }
  // Marking the seed first keeps the walk from ever flipping it.
  marks[seed] = 1;
  if (verbose) Error("Unifying mesh started ...      \n");
  // Progress counts oriented triangles, the seed first. (It once followed
  // an edge scan that restarted after every orientation, so each step
  // printed the percentages again from 0: console output quadratic in the
  // model's size.)
  const unsigned total = static_cast<unsigned>(triangleCount);
  unsigned oriented = 0;
  if (verbose) ShowProgress(oriented, total);

  // The next triangle oriented is always the one across the lowest-numbered
  // edge between an oriented and an unoriented triangle: a min-heap of the
  // edges of oriented triangles finds it without rescanning from edge 0.
  std::priority_queue<int, std::vector<int>, std::greater<int>> frontier;
  auto pushEdgesOf = [&](int t) {
    for (int i = edgeStart[t]; i < edgeStart[t + 1]; ++i) frontier.push(edgeList[i]);
  };
  pushEdgesOf(seed);
  while (!frontier.empty()) {
    int e = frontier.top();
    frontier.pop();
    const IndexPair& slots = edges.Triangles(e);
    int ref, tri;
    // An edge counts only when exactly one side is oriented. It is pushed once from each side, and
    // the second pop finds both sides marked.
    if (!marks[slots[0]] && marks[slots[1]]) {
      ref = slots[1];
      tri = slots[0];
    } else if (!marks[slots[1]] && marks[slots[0]]) {
      ref = slots[0];
      tri = slots[1];
    } else {
      continue;
    }
    // Vertex 0 of the edge is a corner of both triangles, as OrientNeighbour needs.
    OrientNeighbour(mesh, edges.Vertices(e)[0], ref, tri);
    marks[tri] = 1;
    if (verbose) ShowProgress(++oriented, total);
    pushEdgesOf(tri);
  }
  if (verbose) Error("Unifying mesh ended ...      \n");
}

}  // namespace zorvex
