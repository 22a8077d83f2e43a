/*
 * Builds the optional corner smoother, decides for each triangle whether it needs distinct corner
 * normals, and writes a triangle's corners, with or without those normals, as one list. A writer
 * makes the smoother once per object, then calls SmoothCorners and WriteCornerList for each
 * triangle.
 */
#include "formats/scene/corner_list.h"

#include "process/normals.h"

namespace zorvex {

void WriteAngleVector(OutputFile& out, const Vec3& v) {
  out.Text("< ");
  WriteVec3(out, v, 1);
  out.Text(" >");
}

std::optional<NormalSmoother> CornerSmoother(const VertexTable& vertices, const TriangleTable& triangles,
                                             double smoothAngle, const std::vector<uint32_t>* groups) {
  // Groups take precedence: when given, the angle is ignored, even a non-positive one.
  if (groups) return std::optional<NormalSmoother>(std::in_place, vertices, triangles, *groups);
  if (smoothAngle <= 0) return std::nullopt;
  return std::optional<NormalSmoother>(std::in_place, vertices, triangles, smoothAngle);
}

bool SmoothCorners(const std::optional<NormalSmoother>& smoother, int t, Vec3 normals[3]) {
  if (!smoother) return false;
  smoother->Corners(t, normals);
  // The normals array is filled either way, but three equal normals report the triangle as flat.
  return !(Vec3Equal(normals[0], normals[1]) && Vec3Equal(normals[1], normals[2]));
}

void WriteCornerList(OutputFile& out, const VertexTable& vertices, const IndexTriple& corners, const Vec3* normals) {
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out.Text(", ");
    WriteAngleVector(out, vertices.At(corners[k]));
    // With normals, each point is followed by its own normal, giving six items instead of three.
    if (normals) {
      out.Text(", ");
      WriteAngleVector(out, normals[k]);
    }
  }
}

}  // namespace zorvex
