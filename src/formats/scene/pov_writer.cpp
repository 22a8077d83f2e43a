#include "formats/scene/pov_writer.h"

#include "app/console.h"
#include "formats/scene/pov_names.h"
#include "process/normals.h"

namespace zorvex {

namespace {

void WritePoint(OutputFile& out, const Vec3& v) {
  out.Text("< ");
  WriteVec3(out, v, 1);
  out.Text(" >");
}

}  // namespace

bool PovMeshWriter::Open(const std::string& path) {
  path_ = path;
  return out_.Open(path);
}

void PovMeshWriter::WriteObject(ObjectData& object, const Settings& settings) {
  if (!out_.IsOpen()) return;
  bool verbose = settings.verbose.value;
  if (verbose) Error("Writing %s started ...\n", path_.c_str());
  out_.Text("#declare ").Text(PovName(SanitizedName(object.entry))).Text(" = union\n{\n");
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  double angle = settings.smoothAngle.value;
  int count = triangles.Count();
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    Vec3 normals[3];
    bool flat = true;
    if (angle > 0) {
      SmoothedNormals(vertices, triangles, corners, normals, angle);
      flat = Vec3Equal(normals[0], normals[1]) && Vec3Equal(normals[1], normals[2]);
    }
    out_.Text(flat ? "\ttriangle { " : "\tsmooth_triangle { ");
    // Points (and normals) stand between "< " and " >", joined by ", ".
    for (int k = 0; k < 3; ++k) {
      if (k > 0) out_.Text(", ");
      WritePoint(out_, vertices.At(corners[k]));
      if (!flat) {
        out_.Text(", ");
        WritePoint(out_, normals[k]);
      }
    }
    out_.Text("}\n");
  }
  out_.Text("}\n\n");
  if (verbose) Error("Writing %s finished       \n", path_.c_str());
}

}  // namespace zorvex
