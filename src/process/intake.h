// Triangle intake: corners in, linked vertex, triangle and edge tables out.
#pragma once

#include <cstdint>
#include <memory>

#include "mesh/appearance.h"
#include "mesh/edge_table.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"

namespace zorvex {

struct ObjectMesh {
  explicit ObjectMesh(uint32_t sizeHint) : vertices(sizeHint), triangles(sizeHint), edges(sizeHint) {}
  VertexTable vertices;
  TriangleTable triangles;
  EdgeTable edges;
  // What the triangles wear; the geometry stages leave it alone.
  ObjectAppearance appearance;
};

// Adds one accepted triangle (already scaled and tested); returns its
// triangle index, which is an earlier one when the triangle repeats.
int AddMeshTriangle(ObjectMesh& mesh, const Vec3& p0, const Vec3& p1, const Vec3& p2);

}  // namespace zorvex
