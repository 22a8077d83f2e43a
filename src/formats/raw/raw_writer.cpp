/*
 * Writes one object as RAW text: its name on a line, then one line per triangle holding its three
 * corner points. When the output type is smooth RAW and the angle is positive, each line also
 * carries three corner normals, read from a NormalSmoother built once for the object.
 */
#include "formats/raw/raw_writer.h"

#include <optional>

#include "core/console.h"
#include "formats/object_name.h"
#include "process/normals.h"

namespace zorvex {

void RawWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  out_.Text(SanitizedName(object.entry)).Text("\n");
  // Both conditions are needed: with a zero or negative angle, type 1 writes plain nine-number
  // lines.
  bool smooth = settings.outputType.value == kOutputSmoothRaw && settings.smoothAngle.value > 0;
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int count = triangles.Count();
  std::optional<NormalSmoother> smoother;
  // Built once before the loop, and only when smoothing, so flat output never constructs it.
  if (smooth) smoother.emplace(vertices, triangles, settings.smoothAngle.value);
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    WriteVec3(out_, vertices.At(corners[0]), 0);
    out_.Char(' ');
    WriteVec3(out_, vertices.At(corners[1]), 0);
    out_.Char(' ');
    WriteVec3(out_, vertices.At(corners[2]), 0);
    if (smooth) {
      Vec3 normals[3];
      // The three normals follow the points, giving eighteen numbers on the line.
      smoother->Corners(t, normals);
      for (const Vec3& n : normals) {
        out_.Char(' ');
        WriteVec3(out_, n, 0);
      }
    }
    out_.Text("\n");
  }
}

}  // namespace zorvex
