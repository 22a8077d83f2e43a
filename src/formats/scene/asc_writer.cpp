/*
 * Writes one object as a 3D Studio ASCII named tri-mesh: a header with the vertex and face counts,
 * each vertex with six-decimal coordinates, then each face with its three vertex indices. Each
 * face also gets an AB/BC/CA flag, taken from whether the edge table marks that edge, and
 * smoothing group 1.
 */
#include "formats/scene/asc_writer.h"

#include "core/console.h"
#include "formats/object_name.h"

namespace zorvex {

void AscWriter::WriteBody(ObjectData& object, const Settings&, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  EdgeTable& edges = object.edges;
  int vertexCount = vertices.Count();
  int triangleCount = triangles.Count();
  out_.Text("Named object: \"").Text(SanitizedName(object.entry)).Text("\"\n");
  out_.Text("Tri-mesh, Vertices: ").Int(vertexCount).Text("  Faces: ").Int(triangleCount).Text("\n");
  out_.Text("Vertex list:\n");
  for (int i = 0; i < vertexCount; ++i) {
    if (verbose) ShowProgress(i, vertexCount);
    const Vec3& p = vertices.At(i);
    out_.Text("Vertex ").Int(i).Text(":  X: ").Fixed6(p.x).Text(" Y: ").Fixed6(p.y).Text(" Z: ").Fixed6(p.z).Text("\n");
  }
  out_.Text("Face list:\n");
  for (int i = 0; i < triangleCount; ++i) {
    if (verbose) ShowProgress(i, triangleCount);
    const IndexTriple& t = triangles.Vertices(i);
    out_.Text("Face ").Int(i).Text(": A:").Int(t[0]).Text(" B:").Int(t[1]).Text(" C:").Int(t[2]).Text(" ");
    // Edge k runs from corner k to corner (k + 1) % 3, so k = 2 pairs C with A and gets the label
    // "CA:".
    static constexpr const char* kLabels[3] = {"AB:", "BC:", "CA:"};
    for (int k = 0; k < 3; ++k) {
      // Every edge of a stored triangle is already in the table, so this
      // only looks it up.
      int e = edges.FindOrAdd(t[k], t[(k + 1) % 3]);
      // A marked edge writes 1 and an unmarked one 0; a negative edge number also writes 0, so it
      // shows as invisible rather than failing.
      out_.Text(kLabels[k]).Int(e >= 0 ? edges.IsMarked(e) : 0).Text(k < 2 ? " " : "\n");
    }
    // Every face is put in smoothing group 1, whatever the settings say.
    out_.Text("Smoothing: 1\n");
  }
  out_.Text("\n\n");
}

}  // namespace zorvex
