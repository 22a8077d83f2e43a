#include "formats/obj/obj_writer.h"

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/winding_normals.h"

namespace zorvex {

void ObjWriter::WriteHeader() { out_.Text("# Written by zorvex\n"); }

void ObjWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int vertexCount = vertices.Count();
  int count = triangles.Count();

  out_.Text("o ").Text(SanitizedName(object.entry)).Text("\n");
  for (int v = 0; v < vertexCount; ++v) {
    out_.Text("v ");
    WriteVec3(out_, vertices.At(v), 0);
    out_.Text("\n");
  }

  // Every "vn" stands before the first face, so the normals are numbered in a
  // first pass.
  normals_.Clear();
  cornerNormals_.resize(static_cast<size_t>(count) * 3);
  const WindingCornerNormals cornerNormals(vertices, triangles, settings.smoothAngle.value,
                                           SmoothingGroupsToHonour(object.appearance, settings));
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    Vec3 n[3];
    cornerNormals.Corners(t, n);
    for (int k = 0; k < 3; ++k) cornerNormals_[static_cast<size_t>(t) * 3 + k] = normals_.Number(n[k]);
  }
  for (const Vec3& n : normals_.Normals()) {
    out_.Text("vn ");
    WriteVec3(out_, n, 0);
    out_.Text("\n");
  }

  for (int t = 0; t < count; ++t) {
    const IndexTriple& corners = triangles.Vertices(t);
    out_.Text("f");
    for (int k = 0; k < 3; ++k) {
      out_.Char(' ').Int(verticesWritten_ + corners[k] + 1).Text("//");
      out_.Int(normalsWritten_ + cornerNormals_[static_cast<size_t>(t) * 3 + k] + 1);
    }
    out_.Text("\n");
  }
  verticesWritten_ += vertexCount;
  normalsWritten_ += static_cast<int64_t>(normals_.Normals().size());
}

}  // namespace zorvex
