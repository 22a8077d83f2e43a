#include "formats/scene/pov_writer.h"

#include "app/console.h"
#include "formats/scene/corner_list.h"
#include "formats/scene/pov_names.h"

namespace zorvex {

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
    bool smooth = SmoothCorners(vertices, triangles, corners, angle, normals);
    out_.Text(smooth ? "\tsmooth_triangle { " : "\ttriangle { ");
    WriteCornerList(out_, vertices, corners, smooth ? normals : nullptr);
    out_.Text("}\n");
  }
  out_.Text("}\n\n");
  if (verbose) Error("Writing %s finished       \n", path_.c_str());
}

}  // namespace zorvex
