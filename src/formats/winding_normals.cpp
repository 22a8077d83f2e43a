#include "formats/winding_normals.h"

#include "process/normals.h"

namespace zorvex {

namespace {

// Adding +0.0 turns the -0.0 of a reversed zero component back into 0.0,
// which "%lf" would otherwise print as "-0.000000".
Vec3 Reversed(const Vec3& v) { return {-v.x + 0.0, -v.y + 0.0, -v.z + 0.0}; }

}  // namespace

Vec3 WindingFaceNormal(const VertexTable& vertices, const IndexTriple& corners) {
  CornerTriple points;
  vertices.Corners(corners.data(), points);
  Vec3 n;
  TriangleNormal(points, n);
  return Reversed(n);
}

void WindingCornerNormals(const VertexTable& vertices, const TriangleTable& triangles, const IndexTriple& corners,
                          double smoothAngle, Vec3 out[3]) {
  if (smoothAngle <= 0) {
    out[0] = out[1] = out[2] = WindingFaceNormal(vertices, corners);
    return;
  }
  SmoothedNormals(vertices, triangles, corners, out, smoothAngle);
  for (int k = 0; k < 3; ++k) out[k] = Reversed(out[k]);
}

}  // namespace zorvex
