#include "process/normals.h"

namespace zorvex {

namespace {

void NormalOf(const VertexTable& vertices, const IndexTriple& triple, Vec3& n) {
  CornerTriple corners;
  vertices.Corners(triple.data(), corners);
  TriangleNormal(corners, n);
}

}  // namespace

void SmoothedNormals(const VertexTable& vertices, const TriangleTable& triangles, const IndexTriple& triple,
                     Vec3 out[3], double angle) {
  Vec3 own;
  NormalOf(vertices, triple, own);
  for (int k = 0; k < 3; ++k) {
    out[k] = Vec3{};
    for (int32_t node = vertices.TrianglesOf(triple[k]); node >= 0; node = vertices.Node(node).next) {
      Vec3 neighbour;
      NormalOf(vertices, triangles.Vertices(vertices.Node(node).value), neighbour);
      if (Vec3Angle(own, neighbour) < angle) Vec3Add(out[k], out[k], neighbour);
    }
    Vec3Normalize(out[k]);
  }
}

}  // namespace zorvex
