/*
 * Gives the writers normals for the right-hand-rule formats by negating the mesh tables' normals.
 * Without smoothing, the negated face normal serves at all three corners; with smoothing, the
 * NormalSmoother's corner normals are negated one by one.
 */
#include "formats/winding_normals.h"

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

WindingCornerNormals::WindingCornerNormals(const VertexTable& vertices, const TriangleTable& triangles,
                                           double smoothAngle, const std::vector<uint32_t>* groups)
    : vertices_(vertices), triangles_(triangles) {
  // Smoothing groups take precedence over the angle. With neither, smoother_ stays empty and
  // Corners uses face normals.
  if (groups) smoother_.emplace(vertices, triangles, *groups);
  else if (smoothAngle > 0) smoother_.emplace(vertices, triangles, smoothAngle);
}

void WindingCornerNormals::Corners(int t, Vec3 out[3]) const {
  if (!smoother_) {
    // The face normal is computed anew on each call.
    out[0] = out[1] = out[2] = WindingFaceNormal(vertices_, triangles_.Vertices(t));
    return;
  }
  smoother_->Corners(t, out);
  for (int k = 0; k < 3; ++k) out[k] = Reversed(out[k]);
}

}  // namespace zorvex
