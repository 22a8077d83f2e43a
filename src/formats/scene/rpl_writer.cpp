#include "formats/scene/rpl_writer.h"

#include "app/console.h"

namespace zorvex {

bool RplWriter::Open(const std::string& path) {
  path_ = path;
  if (!out_.Open(path)) return false;
  out_.Text(
      "3 R3VERSION 12 R3REVISION\n"
      "\n"
      "2 ( subtype )\n"
      "\"RPL_IMPORT\" ( name )\n"
      "0 ( flags )\n"
      "\"CEND\"\n"
      "C_LEVEL O_CURRENT DROP\n"
      "\n");
  return true;
}

void RplWriter::WriteObject(ObjectData& object, const Settings& settings) {
  if (!out_.IsOpen()) return;
  bool verbose = settings.verbose.value != 0;
  if (verbose) Error("Writing %s started ...\n", path_.c_str());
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
    out_.Int(t[0]).Char(' ').Int(t[1]).Char(' ').Int(t[2]).Text("\n0 0 0 0\n0\n");
  }
  out_.Int(triangleCount).Text("\n0\n0\n0 0 0 0\n\"");
  out_.Text(SanitizedName(object.entry)).Text("\"\n0\n\"CEND\"\nC_TRISET DROP\n\n\n");
  if (verbose) Error("Writing %s finished       \n", path_.c_str());
}

bool RplWriter::Close() { return out_.Close(); }

}  // namespace zorvex
