// Normals for the formats whose readers take a triangle's front from its
// corner order by the right-hand rule (Wavefront OBJ, STL, glTF). The mesh
// tables' own normals point along (p2 - p0) x (p1 - p0), the other way, so
// these are those normals reversed: the corners keep the order the input
// gave them, and a model whose faces turn counter-clockwise seen from
// outside keeps outward normals.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/vec3.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"
#include "process/normals.h"

namespace zorvex {

// Unit normal of the triangle by its corner order; zero when its corners
// span no area.
Vec3 WindingFaceNormal(const VertexTable& vertices, const IndexTriple& corners);

// The smoothed corner normals of an object's triangles reversed (same
// neighbours, same creases as the smoothed outputs, the triangle normals
// computed once); with a smoothing angle of 0 or less, the face normal at
// every corner. With smoothing groups (one word per triangle, see
// SmoothingGroupsToHonour) the groups decide which corners share a normal
// and the angle is not used.
class WindingCornerNormals {
 public:
  WindingCornerNormals(const VertexTable& vertices, const TriangleTable& triangles, double smoothAngle,
                       const std::vector<uint32_t>* groups = nullptr);
  void Corners(int t, Vec3 out[3]) const;

 private:
  const VertexTable& vertices_;
  const TriangleTable& triangles_;
  std::optional<NormalSmoother> smoother_;
};

}  // namespace zorvex
