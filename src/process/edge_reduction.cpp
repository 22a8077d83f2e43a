#include "process/edge_reduction.h"

#include <algorithm>
#include <bit>

#include "core/console.h"
#include "process/normals.h"

namespace zorvex {

namespace {

// The normals of the triangles met lately. Edges are listed in the order
// their first triangle came, and the second is mostly a row or so of the
// surface later, so a small table keyed by the triangle's low bits finds
// most normals again; a normal per triangle would stay alive while the
// feature tables fill, at the object's peak of memory.
class RecentNormals {
 public:
  // No larger than the object, which may be one of thousands of small ones.
  explicit RecentNormals(const ObjectMesh& mesh)
      : mesh_(mesh),
        entries_(std::min(kMostEntries, std::bit_ceil(static_cast<size_t>(std::max(1, mesh.triangles.Count()))))) {}

  struct Entry {
    int32_t triangle = -1;
    Vec3 normal;
    double length = 0;
  };

  const Entry& Of(int32_t t) {
    Entry& entry = entries_[static_cast<size_t>(t) & (entries_.size() - 1)];
    if (entry.triangle == t) return entry;
    CornerTriple corners;
    mesh_.vertices.Corners(mesh_.triangles.Vertices(t).data(), corners);
    TriangleNormal(corners, entry.normal);
    entry.length = Vec3Length(entry.normal);
    entry.triangle = t;
    return entry;
  }

 private:
  static constexpr size_t kMostEntries = size_t{1} << 14;
  const ObjectMesh& mesh_;
  std::vector<Entry> entries_;
};

bool IsFeatureEdge(const ObjectMesh& mesh, RecentNormals& normals, const AngleTest& test, int e) {
  const IndexPair& slots = mesh.edges.Triangles(e);
  if (slots[0] == -1 || slots[1] == -1) return true;
  // A copy: the second lookup may take the first one's entry.
  RecentNormals::Entry a = normals.Of(slots[0]);
  const RecentNormals::Entry& b = normals.Of(slots[1]);
  return test.AtLeast(a.normal, a.length, b.normal, b.length);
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
  RecentNormals normals(mesh);
  for (int e = 0; e < count; ++e) {
    if (verbose) ShowProgress(static_cast<unsigned>(e), static_cast<unsigned>(count));
    if (!everyEdge && !IsFeatureEdge(mesh, normals, test, e)) continue;
    const IndexPair& ends = mesh.edges.Vertices(e);
    int fa = features.vertices.FindOrAdd(mesh.vertices.At(ends[0]));
    int fb = features.vertices.FindOrAdd(mesh.vertices.At(ends[1]));
    features.edges.FindOrAdd(fa, fb);
    mesh.edges.Mark(e);
  }
  if (verbose) Error("Reducing Edge List finished ...      \n");
}

}  // namespace zorvex
