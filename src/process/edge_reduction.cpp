#include "process/edge_reduction.h"

#include "core/console.h"
#include "process/normals.h"

namespace zorvex {

namespace {

void NormalOf(const ObjectMesh& mesh, int t, Vec3& n) {
  CornerTriple corners;
  mesh.vertices.Corners(mesh.triangles.Vertices(t).data(), corners);
  TriangleNormal(corners, n);
}

// The normals are formed per edge rather than kept per triangle: a cache would
// stay alive while the feature tables fill, at the object's peak of memory.
bool IsFeatureEdge(const ObjectMesh& mesh, const AngleTest& test, int e) {
  const IndexPair& slots = mesh.edges.Triangles(e);
  if (slots[0] == -1 || slots[1] == -1) return true;
  Vec3 na, nb;
  NormalOf(mesh, slots[0], na);
  NormalOf(mesh, slots[1], nb);
  return test.AtLeast(na, nb);
}

}  // namespace

void ReduceEdges(ObjectMesh& mesh, FeatureEdges& features, const Settings& settings) {
  bool verbose = settings.verbose.value;
  if (verbose) Error("Reducing Edge List started ...      \n");
  int count = mesh.edges.Count();
  double edgeAngle = settings.edgeAngle.value;
  // Not "edgeAngle > 0": a NaN angle still compares the normals (and marks
  // only the border edges).
  bool everyEdge = edgeAngle <= 0;
  AngleTest test(edgeAngle);
  for (int e = 0; e < count; ++e) {
    if (verbose) ShowProgress(static_cast<unsigned>(e), static_cast<unsigned>(count));
    if (!everyEdge && !IsFeatureEdge(mesh, test, e)) continue;
    const IndexPair& ends = mesh.edges.Vertices(e);
    int fa = features.vertices.FindOrAdd(mesh.vertices.At(ends[0]));
    int fb = features.vertices.FindOrAdd(mesh.vertices.At(ends[1]));
    features.edges.FindOrAdd(fa, fb);
    mesh.edges.Mark(e);
  }
  if (verbose) Error("Reducing Edge List finished ...      \n");
}

}  // namespace zorvex
