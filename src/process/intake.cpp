#include "process/intake.h"

namespace zorvex {

int AddMeshTriangle(ObjectMesh& mesh, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  int a = mesh.vertices.FindOrAdd(p0);
  int b = mesh.vertices.FindOrAdd(p1);
  int c = mesh.vertices.FindOrAdd(p2);
  int edgesBefore = mesh.edges.Count();
  int e0 = mesh.edges.FindOrAdd(a, b);
  int e1 = mesh.edges.FindOrAdd(b, c);
  int e2 = mesh.edges.FindOrAdd(c, a);
  // A stored triangle has all three edges stored, so a new edge means a new
  // triangle. The tables are independent: the order of the lookups changes
  // no index.
  int t = mesh.edges.Count() > edgesBefore ? mesh.triangles.AddNew(a, b, c) : mesh.triangles.FindOrAdd(a, b, c);
  mesh.vertices.AddTriangle(t, a);
  mesh.vertices.AddTriangle(t, b);
  mesh.vertices.AddTriangle(t, c);
  // The per-vertex edge lists are read by nothing, so they are not kept.
  mesh.triangles.SetEdges(e0, e1, e2, t);
  mesh.edges.AddTriangle(t, e0);
  mesh.edges.AddTriangle(t, e1);
  mesh.edges.AddTriangle(t, e2);
  return t;
}

}  // namespace zorvex
