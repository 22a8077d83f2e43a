/*
 * Writes each object as a Polyray definition of a sum of objects, one per triangle. A triangle
 * becomes a flat "polygon 3" of its points when there is no smoother or its corner normals agree.
 * Otherwise it becomes a "patch" that lists each point with its normal.
 */
#include "formats/scene/polyray_writer.h"

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/scene/corner_list.h"

namespace zorvex {

void PolyrayWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  double smoothAngle = settings.smoothAngle.value;
  out_.Text("define ").Text(SanitizedName(object.entry)).Text(" object\n{\n");
  int count = triangles.Count();
  std::optional<NormalSmoother> smoother = CornerSmoother(vertices, triangles, smoothAngle);
  for (int i = 0; i < count; ++i) {
    if (verbose) ShowProgress(i, count);
    const IndexTriple& t = triangles.Vertices(i);
    Vec3 normals[3];
    bool smooth = SmoothCorners(smoother, i, normals);
    // The first member has no "+"; each later one is joined with "+" so the members add into one
    // object.
    out_.Text(i == 0 ? "\t  " : "\t+ ");
    out_.Text(smooth ? "object { patch " : "object { polygon 3, ");
    WriteCornerList(out_, vertices, t, smooth ? normals : nullptr);
    out_.Text("}\n");
  }
  out_.Text("}\n\n");
}

}  // namespace zorvex
