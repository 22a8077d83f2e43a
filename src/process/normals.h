// Smoothed corner normals of one triangle.
#pragma once

#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"

namespace zorvex {

// out[k]: normalised sum of the normals of the triangles around corner k whose
// normal lies strictly within angle degrees of this triangle's own normal.
void SmoothedNormals(const VertexTable& vertices, const TriangleTable& triangles, const IndexTriple& triple,
                     Vec3 out[3], double angle);

}  // namespace zorvex
