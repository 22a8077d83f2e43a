/*
 * Writes a Real3D postfix script with a fixed header once. For each object it writes the vertex
 * coordinates, then their count, then every triangle's three indices followed by fixed zero
 * fields. It ends the object with the triangle count, the cleaned name in quotes and C_TRISET
 * DROP, which builds the set from what was pushed before.
 */
#include "formats/scene/rpl_writer.h"

#include "core/console.h"
#include "formats/object_name.h"

namespace zorvex {

void RplWriter::WriteHeader() {
  out_.Text(
      "3 R3VERSION 12 R3REVISION\n"
      "\n"
      "2 ( subtype )\n"
      "\"RPL_IMPORT\" ( name )\n"
      "0 ( flags )\n"
      "\"CEND\"\n"
      "C_LEVEL O_CURRENT DROP\n"
      "\n");
}

void RplWriter::WriteBody(ObjectData& object, const Settings&, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int vertexCount = vertices.Count();
  for (int i = 0; i < vertexCount; ++i) {
    if (verbose) ShowProgress(i, vertexCount);
    const Vec3& p = vertices.At(i);
    out_.Fixed6(p.x).Char(' ').Fixed6(p.y).Char(' ').Fixed6(p.z).Text("\n");
  }
  out_.Int(vertexCount).Text("\n");
  int triangleCount = triangles.Count();
  for (int i = 0; i < triangleCount; ++i) {
    if (verbose) ShowProgress(i, triangleCount);
    const IndexTriple& t = triangles.Vertices(i);
    // Indices go out as stored in the triangle table, so they refer to this object's vertices
    // written above.
    out_.Int(t[0]).Char(' ').Int(t[1]).Char(' ').Int(t[2]).Text("\n0 0 0 0\n0\n");
  }
  out_.Int(triangleCount).Text("\n0\n0\n0 0 0 0\n\"");
  out_.Text(SanitizedName(object.entry)).Text("\"\n0\n\"CEND\"\nC_TRISET DROP\n\n\n");
}

}  // namespace zorvex
