/*
 * Writes each object as one declared POV-Ray union named through PovName, with one element per
 * triangle. A smoother is built once per object from the smooth angle. SmoothCorners then decides
 * for each triangle whether it becomes a smooth_triangle carrying three corner normals or a plain
 * triangle.
 */
#include "formats/scene/pov_writer.h"

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/scene/corner_list.h"
#include "formats/scene/pov_names.h"

namespace zorvex {

void PovMeshWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  out_.Text("#declare ").Text(PovName(SanitizedName(object.entry))).Text(" = union\n{\n");
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  double angle = settings.smoothAngle.value;
  int count = triangles.Count();
  // Built once before the loop so every triangle of the object is judged against the same
  // smoothing data at this angle.
  std::optional<NormalSmoother> smoother = CornerSmoother(vertices, triangles, angle);
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    Vec3 normals[3];
    bool smooth = SmoothCorners(smoother, t, normals);
    out_.Text(smooth ? "\tsmooth_triangle { " : "\ttriangle { ");
    WriteCornerList(out_, vertices, corners, smooth ? normals : nullptr);
    out_.Text("}\n");
  }
  out_.Text("}\n\n");
}

}  // namespace zorvex
