// The triangle items shared by the POV-Ray and Polyray includes: points and
// directions written "< x,y,z >", and the flat-or-smooth corner lists.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/text_output.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"
#include "process/normals.h"

namespace zorvex {

// "< " x "," y "," z " >".
void WriteAngleVector(OutputFile& out, const Vec3& v);

// The smoothed corner normals of triangle t, when it is to be written smooth;
// false for a flat one (no smoothing, or three corner normals within 1e-06).
// The triangle normals of the object are computed once: CornerSmoother is
// empty when the angle is not positive. With smoothing groups (see
// SmoothingGroupsToHonour) the groups decide instead of the angle.
std::optional<NormalSmoother> CornerSmoother(const VertexTable& vertices, const TriangleTable& triangles,
                                             double smoothAngle, const std::vector<uint32_t>* groups = nullptr);
bool SmoothCorners(const std::optional<NormalSmoother>& smoother, int t, Vec3 normals[3]);

// The corners, each followed by its normal when normals is given, joined by ", ".
void WriteCornerList(OutputFile& out, const VertexTable& vertices, const IndexTriple& corners, const Vec3* normals);

}  // namespace zorvex
